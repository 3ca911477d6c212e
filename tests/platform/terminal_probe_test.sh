#!/usr/bin/env bash
# Drives terminal_probe on a real terminal: a private tmux server at 80x25
# sends keys and mouse reports and reads the screen; the probe logs what the
# terminal console decoded. Usage: terminal_probe_test.sh PROBE SCENARIO
#   xterm   TERM=xterm-256color: keys, SGR mouse, colours, bell, resize, SIGTERM
#   tmux    TERM=tmux-256color without any locale set: keys, X10 mouse, normal exit
#   hangup  NO_COLOR (monochrome), then the tmux server goes away: SIGHUP
#   eof     as hangup but with SIGHUP ignored: the end of input alone ends it
#   crash   the probe aborts: the terminal is restored all the same
set -u
probe=$1
scenario=$2
if ! command -v tmux >/dev/null 2>&1; then
  echo "SKIP: tmux is not installed; the terminal console is not tested on a real terminal"
  exit 77
fi

dir=$(mktemp -d)
sock="postroll-probe-$$-$scenario"
unset TMUX
T() { tmux -u -L "$sock" -f /dev/null "$@"; }
socket=
cleanup() {
  T kill-server >/dev/null 2>&1
  [ -n "$socket" ] && rm -f "$socket"  # the server leaves it behind
  rm -rf "$dir"
}
trap cleanup EXIT

fail() {
  echo "FAIL ($scenario): $*"
  echo "--- probe log:"
  cat "$dir/log" 2>/dev/null
  echo "--- probe's standard error:"
  cat "$dir/stderr" 2>/dev/null
  echo "--- screen:"
  T capture-pane -p 2>/dev/null
  exit 1
}

# Polls until a command succeeds; generous, so that a loaded machine passes.
poll() {
  local what=$1
  shift
  for ((i = 0; i < 1500; i++)); do
    "$@" && return 0
    sleep 0.02
  done
  fail "timed out waiting for $what"
}

lines_seen=0
log_has_line() { [ "$({ wc -l <"$dir/log"; } 2>/dev/null || echo 0)" -ge "$1" ]; }
# The next line the probe logs must be exactly $1.
expect() {
  lines_seen=$((lines_seen + 1))
  poll "log line $lines_seen ($1)" log_has_line "$lines_seen"
  local got
  got=$(sed -n "${lines_seen}p" "$dir/log")
  [ "$got" = "$1" ] || fail "log line $lines_seen is '$got', expected '$1'"
}
# Sends keys (tmux send-keys arguments) and expects one log line.
key() {
  local want=$1
  shift
  T send-keys "$@"
  expect "$want"
}
screen_has() { T capture-pane -p | grep -qF -- "$1"; }
bells() { tr -cd '\007' <"$dir/out" | wc -c; }
rang() { [ "$(bells)" -ge 1 ]; }

start() {  # start TERM [environment assignments...]
  local term=$1
  shift
  cat >"$dir/run.sh" <<EOF
trap : HUP
$(if [ "$scenario" = eof ]; then echo "trap '' HUP"; fi)
stty -g >"$dir/stty0"
env $* TERM=$term "$probe" "$dir/log" 2>"$dir/stderr"
echo \$? >"$dir/rc"
stty -g >"$dir/stty1" 2>/dev/null
read -r _  # keeps the pane open for the checks on its modes
EOF
  T new-session -d -x 80 -y 25 "bash $dir/run.sh" || fail "tmux did not start"
  socket=$(T display-message -p '#{socket_path}')
  T pipe-pane -o "cat >>$dir/out"
  lines_seen=1
  poll "the probe to start" log_has_line 1
  ready=$(head -1 "$dir/log")
  pid=$(sed -n 's/^ready pid=\([0-9]*\) .*/\1/p' "$dir/log")
  [ -n "$pid" ] || fail "first log line is '$ready'"
  poll "the first screen" screen_has "╚═════"
}

check_box() {
  local screen
  screen=$(T capture-pane -p)
  local first
  first=$(sed -n 1p <<<"$screen")
  [ "$first" = "╔$(printf '═%.0s' {1..38})╗" ] || fail "row 1 is '$first'"
  grep -qF "║ PROBE café ü ñ ∙ ░▒▓ ─│              ║" <<<"$screen" || fail "CP437 row not shown"
  [ "$(sed -n 5p <<<"$screen")" = "╚$(printf '═%.0s' {1..38})╝" ] || fail "row 5 is wrong"
  [ "$(sed -n 25p <<<"$screen")" = "bottom row" ] || fail "row 25 is wrong"
}

check_keys() {
  key "key 00 3B" F1
  key "key 00 3C" F2
  key "key 00 44" F10
  key "key 00 49" PPage
  key "key 00 51" NPage
  key "key 00 47" Home
  key "key 00 4F" End
  key "key 00 48" Up
  key "key 00 50" Down
  key "key 00 4B" Left
  key "key 00 4D" Right
  key "key 00 52" IC
  key "key 00 53" DC
  key "key 00 0F" BTab
  key "key 1B" Escape
  key "key 13" C-s
  key "key 11" C-q
  key "key 03" C-c
  key "key 1A" C-z
  key "key 08" BSpace
  key "key 0D" Enter
  key "key 82" -l "é"
  key "key 81" -l "ü"
  key "key A4" -l "ñ"
  key "key 78" -l "€x"  # no CP437 byte for the euro sign: dropped
}

# Mouse reports for a 0-based cell: SGR (ESC [<b;x;yM, m on release) or X10
# (ESC [M and three bytes of 32 + value; button 3 is a release).
hex() { printf '%s' "$1" | od -An -tx1 | tr -s ' \n' ' '; }
sgr() { T send-keys -H $(hex $'\e'"[<$1;$(($2 + 1));$(($3 + 1))$4"); }
x10() { T send-keys -H 1b 5b 4d $(printf '%x %x %x' $((32 + $1)) $((33 + $2)) $((33 + $3))); }

check_mouse_sgr() {
  sgr 0 30 9 m  # a release with no press: nothing changes
  key "key 78" x
  sgr 0 10 5 M
  expect "mouse 1 80 40"
  sgr 0 10 5 m
  expect "mouse 0 80 40"
  sgr 2 20 7 M
  expect "mouse 2 160 56"
  sgr 2 20 7 m
  expect "mouse 0 160 56"
  # Press and release sent together still read as one press.
  T send-keys -H $(hex $'\e[<0;5;3M\e[<0;5;3m')
  expect "mouse 1 32 16"
  expect "mouse 0 32 16"
}

check_mouse_x10() {
  x10 3 30 9  # a release with no press: nothing changes
  key "key 78" x
  x10 0 10 5
  expect "mouse 1 80 40"
  x10 3 10 5
  expect "mouse 0 80 40"
  x10 2 20 7
  expect "mouse 2 160 56"
  x10 3 20 7  # the release names no button: both are up
  expect "mouse 0 160 56"
}

probe_ended() { [ -s "$dir/rc" ]; }
expect_exit() {
  poll "the probe to end" probe_ended
  [ "$(cat "$dir/rc")" = "$1" ] || fail "exit code $(cat "$dir/rc"), expected $1"
}
check_restored() {
  poll "the shell after the probe" test -e "$dir/stty1"
  cmp -s "$dir/stty0" "$dir/stty1" || fail "terminal modes not restored"
  local modes
  modes=$(T display-message -p 'alt=#{alternate_on} mouse=#{mouse_any_flag} cursor=#{cursor_flag}')
  [ "$modes" = "alt=0 mouse=0 cursor=1" ] || fail "pane not back to normal: $modes"
}

case $scenario in
  xterm)
    start xterm-256color LC_ALL=C.UTF-8
    [ "$ready" = "ready pid=$pid video=3 mouse=FF" ] || fail "first log line is '$ready'"
    check_box
    # Light red (bright colour 9) frame; blinking attention text.
    T capture-pane -p -e | head -1 | grep -qF $'\e[91m' || fail "no bright foreground"
    T capture-pane -p -e | sed -n 3p | grep -qF $'\e[5m' || fail "no blink"
    check_keys
    check_mouse_sgr
    key "key 63" c  # a 1 ms click: silent
    key "key 74" t  # a 200 ms tone: the bell (counted at the end)
    poll "the bell" rang
    T resize-window -x 60 -y 20
    poll "the too-small message" screen_has "at least 80 columns and 25"
    T send-keys a  # typed while the screen cannot be shown: dropped
    T resize-window -x 90 -y 30  # larger: the screen stays at the top left
    poll "the screen after the resize" screen_has "╚═════"
    sgr 0 85 5 M  # beside the screen: no button goes down
    key "key 62" b
    sgr 0 85 5 m
    check_box
    kill -TERM "$pid"
    expect "hangup 15"
    expect_exit 143
    check_restored
    [ "$(bells)" -eq 1 ] || fail "$(bells) bells, expected 1 (the click must be silent)"
    ;;
  tmux)
    start tmux-256color -u LANG -u LC_ALL -u LC_CTYPE
    check_box
    check_keys
    check_mouse_x10
    key "key 71" q
    expect_exit 0
    check_restored
    ;;
  hangup | eof)
    start tmux-256color NO_COLOR=1 LC_ALL=C.UTF-8
    [ "$ready" = "ready pid=$pid video=7 mouse=FF" ] || fail "first log line is '$ready'"
    check_box
    T capture-pane -p -e | sed -n 3p | grep -qE $'\e\\[([0-9]+;)*7m' || fail "no reverse video"
    key "key 00 3B" F1
    T kill-server
    expect "hangup 1"
    expect_exit 129
    ;;
  crash)
    start xterm-256color LC_ALL=C.UTF-8
    check_box
    key "key 6B" k
    expect_exit 134
    check_restored
    ;;
  *)
    echo "unknown scenario $scenario"
    exit 2
    ;;
esac
[ "$scenario" = crash ] || [ ! -s "$dir/stderr" ] || fail "the probe wrote to standard error"
echo "PASS ($scenario)"
