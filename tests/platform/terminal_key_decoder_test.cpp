// The terminal's key stream: curses key codes, characters and escape
// sequences turned into PC key bytes.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#define NCURSES_NOMACROS
#include <ncursesw/curses.h>

#include "platform/console.h"
#include "platform/key_decoder.h"

namespace {

// One item of what wget_wch delivers.
struct Input {
  // Decides whether value goes to FeedKeyCode or FeedChar; the two number ranges overlap, so the
  // value alone cannot tell.
  bool is_key_code;
  int value;
  bool idle_after = false;  // nothing more is waiting after this item
};
Input Char(char32_t ch) {
  return {false, static_cast<int>(ch), false};
}
Input Key(int code) {
  return {true, code, false};
}
// Takes its item by value, so marking the pause leaves the caller's copy as it was.
Input Idle(Input in) {
  in.idle_after = true;
  return in;
}

// Runs the items through a fresh decoder, so nothing pending leaks from one case into the next,
// and returns the PC bytes in the order they are popped. Keys are collected only after the last
// item, so the decoder has to queue them.
std::vector<int> Decode(const std::vector<Input>& inputs, bool text_entry = false) {
  con::KeyDecoder decoder;
  decoder.SetTextEntry(text_entry);
  for (const Input& in : inputs) {
    if (in.is_key_code) {
      decoder.FeedKeyCode(in.value);
    } else {
      decoder.FeedChar(static_cast<char32_t>(in.value));
    }
    // A pause settles what is pending: a lone Esc becomes a key and an unfinished sequence is
    // dropped.
    if (in.idle_after) decoder.Idle();
  }
  // The end of the input counts as a pause too; an Esc in last place is settled here.
  decoder.Idle();
  std::vector<int> out;
  while (decoder.HasKey()) out.push_back(decoder.PopKey());
  return out;
}

// An extended key arrives as two bytes, 0 and then the scan code: F1 is 0, 3Bh.
std::vector<int> Ext(int scan_code) {
  return {0, scan_code};
}

struct Case {
  const char* name;
  std::vector<Input> inputs;
  std::vector<int> keys;
};

TEST(KeyDecoderTest, KeysAsThePcDeliversThem) {
  using namespace con::scan;
  // These run with text entry off. NUL comes out as 0, 3 because a 0 announces a scan code to the
  // reader; a lone 0 would make it take the next key for one.
  const Case cases[] = {
      {"F1", {Key(KEY_F(1))}, Ext(kF1)},
      {"F2", {Key(KEY_F(2))}, Ext(kF2)},
      {"F7", {Key(KEY_F(7))}, Ext(kF7)},
      {"F10", {Key(KEY_F(10))}, Ext(kF10)},
      {"Home", {Key(KEY_HOME)}, Ext(kHome)},
      {"keypad Home", {Key(KEY_A1)}, Ext(kHome)},
      {"End", {Key(KEY_END)}, Ext(kEnd)},
      {"keypad End", {Key(KEY_C1)}, Ext(kEnd)},
      {"PgUp", {Key(KEY_PPAGE)}, Ext(kPgUp)},
      {"PgDn", {Key(KEY_NPAGE)}, Ext(kPgDn)},
      {"Up", {Key(KEY_UP)}, Ext(kUp)},
      {"Down", {Key(KEY_DOWN)}, Ext(kDown)},
      {"Left", {Key(KEY_LEFT)}, Ext(kLeft)},
      {"Right", {Key(KEY_RIGHT)}, Ext(kRight)},
      {"Ins", {Key(KEY_IC)}, Ext(kIns)},
      {"Del", {Key(KEY_DC)}, Ext(kDel)},
      {"Shift+Tab", {Key(KEY_BTAB)}, Ext(kShiftTab)},
      {"Backspace as DEL", {Char(0x7F)}, {0x08}},
      {"Backspace as BS", {Char(0x08)}, {0x08}},
      {"Backspace as key code", {Key(KEY_BACKSPACE)}, {0x08}},
      {"Enter", {Char('\r')}, {0x0D}},
      {"keypad Enter", {Key(KEY_ENTER)}, {0x0D}},
      {"Tab", {Char('\t')}, {0x09}},
      {"Ctrl+S and Ctrl+Q", {Char(0x13), Char(0x11)}, {0x13, 0x11}},
      {"Ctrl+C and Ctrl+Z", {Char(0x03), Char(0x1A)}, {0x03, 0x1A}},
      {"NUL is never a lone 0", {Char(0)}, Ext(0x03)},
      {"letters", {Char('a'), Char('Z'), Char('"')}, {'a', 'Z', '"'}},
      {"accents become CP437",
       {Char(U'é'), Char(U'ü'), Char(U'ñ'), Char(U'Ç')},
       {0x82, 0x81, 0xA4, 0x80}},
      {"characters CP437 lacks are dropped",
       {Char(U'€'), Char(U'ő'), Char(0x1F600), Char('x')},
       {'x'}},
      {"C1 controls are dropped", {Char(0x85), Char('y')}, {'y'}},
      {"keys the PC lacks are dropped", {Key(KEY_F(20)), Key(KEY_B2), Char('z')}, {'z'}},
  };
  for (const Case& c : cases) EXPECT_EQ(Decode(c.inputs), c.keys) << c.name;
}

// Whatever the program's locale: the test runs in the C locale, where iconv
// alone would answer "?" for every one of these.
TEST(KeyDecoderTest, LettersAFieldCannotHoldAreTransliteratedOnlyInAField) {
  const std::string kShowsNothing{'\0', static_cast<char>(con::scan::kTypedOnly)};
  struct LetterCase {
    const char* name;
    char32_t typed;
    std::string in_field;  // the keys while a field is edited (CP437 bytes)
    std::string at_menu;   // and at a menu
  };
  const LetterCase cases[] = {
      {"O with stroke", U'Ø', "O", ""},
      {"a with tilde", U'ã', "a", ""},
      {"l with stroke", U'ł', "l", ""},
      {"capital O acute", U'Ó', "O", ""},
      {"eth", U'ð', "d", ""},
      {"e with circumflex and tilde", U'ễ', "e", ""},
      {"euro sign", U'€', "EUR", ""},
      {"sharp s is E1h, which a field refuses", U'ß', "ss", "\xE1"},
      {"e acute stays CP437", U'é', "\x82", "\x82"},
      {"n tilde stays CP437", U'ñ', "\xA4", "\xA4"},
      // No byte for the field: the extended key that only carries the letter.
      {"nothing to transliterate to", U'中', kShowsNothing, ""},
      {"an emoji", char32_t{0x1F600}, kShowsNothing, ""},
  };
  for (const LetterCase& c : cases) {
    auto bytes = [](const std::string& s) {
      std::vector<int> out;
      for (char ch : s) out.push_back(static_cast<uint8_t>(ch));
      return out;
    };
    EXPECT_EQ(Decode({Char(c.typed)}, true), bytes(c.in_field)) << c.name << " in a field";
    EXPECT_EQ(Decode({Char(c.typed)}, false), bytes(c.at_menu)) << c.name << " at a menu";
  }
  // Typed ASCII and control keys are the same in a field.
  EXPECT_EQ(Decode({Char('O'), Char(0x7F), Key(KEY_F(1))}, true),
            (std::vector<int>{'O', 0x08, 0, 0x3B}));
}

TEST(KeyDecoderTest, EscapeIsAKeyOnlyWhenNothingFollowsAtOnce) {
  // Each case shows where a sequence ends by what survives it. In Esc [ 1 ; 5 P k the P is the
  // final byte, so only k comes through. In Esc [ 2 Enter the control byte ends the sequence and
  // is still delivered. After Esc [ and a pause, A is an ordinary letter, though read without the
  // pause it would have been the final byte of the sequence.
  const Case cases[] = {
      {"lone Esc", {Char(0x1B)}, {0x1B}},
      {"Esc, pause, a letter", {Idle(Char(0x1B)), Char('a')}, {0x1B, 'a'}},
      {"Esc twice, read together", {Char(0x1B), Char(0x1B)}, {0x1B, 0x1B}},
      {"Alt+letter is dropped", {Char(0x1B), Char('x'), Char('y')}, {'y'}},
      {"Alt+extended key is dropped",
       {Char(0x1B), Key(KEY_UP), Key(KEY_DOWN)},
       Ext(con::scan::kDown)},
      {"unknown CSI sequence is dropped whole",
       {Char(0x1B), Char('['), Char('1'), Char(';'), Char('5'), Char('P'), Char('k')},
       {'k'}},
      {"unknown SS3 sequence is dropped whole",
       {Char(0x1B), Char('O'), Char('x'), Char('k')},
       {'k'}},
      {"a broken sequence ends at a control byte",
       {Char(0x1B), Char('['), Char('2'), Char('\r')},
       {0x0D}},
      {"a sequence cut off by a pause is dropped", {Char(0x1B), Idle(Char('[')), Char('A')}, {'A'}},
      {"a key code ends a sequence", {Char(0x1B), Char('['), Key(KEY_F(1))}, Ext(con::scan::kF1)},
  };
  for (const Case& c : cases) EXPECT_EQ(Decode(c.inputs), c.keys) << c.name;
}

// Walks the decoder's own table, so an entry added there is checked without a change here.
TEST(KeyDecoderTest, ExtraSequencesAreDistinctAndNameKeysThePcHas) {
  std::set<std::string> seen;
  for (const con::KeySequence& key : con::ExtraKeySequences()) {
    std::string sequence = key.sequence;
    // insert reports false for a sequence already seen; a duplicate would leave two entries
    // claiming the same input. The message leaves out the leading Esc, which a terminal would act
    // on.
    EXPECT_TRUE(seen.insert(sequence).second) << "twice: " << sequence.substr(1);
    // Two bytes would be Esc and one character, which is how Alt+letter arrives.
    ASSERT_GE(sequence.size(), 3u);
    EXPECT_EQ(sequence[0], '\033');
    // The curses code must lead on to a PC scan code, or the sequence would be recognised and
    // yield no key.
    EXPECT_GE(con::ScanCodeForCursesKey(key.curses_code), 0) << sequence.substr(1);
  }
  // The sequences tmux sends under TERM=xterm-256color that its terminfo
  // entry lacks.
  EXPECT_TRUE(seen.count("\033[1~"));
  EXPECT_TRUE(seen.count("\033[4~"));
}

}  // namespace

namespace {

// Text between ESC [200~ and ESC [201~ is pasted: each of its keys says so,
// the marks themselves are no keys, and what is typed after is typed.
TEST(KeyDecoderTest, BracketedPasteMarksItsKeys) {
  con::KeyDecoder decoder;
  auto feed = [&](std::u32string_view text) {
    for (char32_t ch : text) decoder.FeedChar(ch);
  };
  feed(U"a\x1B[200~bc\r\x1B[201~d");
  decoder.Idle();
  std::vector<std::pair<int, bool>> keys;
  while (decoder.HasKey()) {
    int key = decoder.PopKey();
    keys.push_back({key, decoder.LastKeyPasted()});
  }
  const std::vector<std::pair<int, bool>> expected = {
      {'a', false}, {'b', true}, {'c', true}, {'\r', true}, {'d', false}};
  EXPECT_EQ(keys, expected);
  // Other sequences with parameters are dropped whole, as before.
  feed(U"\x1B[1;5Ax\x1B[2004~y");
  decoder.Idle();
  std::vector<int> rest;
  while (decoder.HasKey()) rest.push_back(decoder.PopKey());
  EXPECT_EQ(rest, (std::vector<int>{'x', 'y'}));
  EXPECT_FALSE(decoder.LastKeyPasted());
}

// In a field, each key of a transliterated letter carries the letter as
// typed: the first key the letter, the keys after it nothing; a letter the
// field holds, and every key outside a field, carries none. A letter with no
// transliteration is an extended key that carries it and shows nothing.
TEST(KeyDecoderTest, TransliteratedKeysCarryTheLetterAsTyped) {
  using Typed = std::optional<std::string>;
  con::KeyDecoder decoder;
  decoder.SetTextEntry(true);
  for (char32_t ch : {U'\u0141', U'\u00DF', U'\u00E9', U'a', U'\u5C71'}) decoder.FeedChar(ch);
  decoder.SetTextEntry(false);
  decoder.FeedChar(U'\u00E9');
  std::vector<std::pair<int, Typed>> keys;
  while (decoder.HasKey()) {
    int key = decoder.PopKey();
    keys.emplace_back(key, decoder.LastTyped());
  }
  const std::vector<std::pair<int, Typed>> expected = {
      {'L', "\xC5\x81"},
      {'s', "\xC3\x9F"},
      {'s', ""},
      {0x82, std::nullopt},
      {'a', std::nullopt},
      {0, std::nullopt},
      {con::scan::kTypedOnly, "\xE5\xB1\xB1"},
      {0x82, std::nullopt},
  };
  EXPECT_EQ(keys, expected);
}

}  // namespace
