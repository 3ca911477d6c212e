// Processes started with posix_spawn, timed on the steady clock.
#include "bench/pakout/process_timing.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

// Starts a command as a child process, waits for it, and turns repeated runs into a median and a
// best time. TimeRuns reads the clock on both sides of each RunQuietly call, so a time covers
// process start, the run and the wait. The child gets this process's environment through environ.
extern char** environ;

namespace bench {

int RunQuietly(const std::vector<std::string>& args, const std::filesystem::path& dir) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  // The child changes directory before the program is loaded, so relative paths in args resolve
  // against dir.
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

Timing TimeRuns(const std::vector<std::string>& args, const std::filesystem::path& dir, int runs,
                bool fresh) {
  std::vector<double> ms;
  for (int i = 0; i < runs; ++i) {
    // Emptying stays outside the timed span, and the last run's output is left in dir for the
    // caller to measure.
    if (fresh) {
      std::filesystem::remove_all(dir);
      std::filesystem::create_directories(dir);
    }
    auto start = std::chrono::steady_clock::now();
    int code = RunQuietly(args, dir);
    auto end = std::chrono::steady_clock::now();
    if (code != 0) {
      std::fprintf(stderr, "%s %s ... exit code %d\n", args[0].c_str(), args.back().c_str(), code);
      std::exit(1);
    }
    ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
  }
  std::sort(ms.begin(), ms.end());
  // Index size / 2 is the middle of an odd count (7 of 15) and the upper middle of an even one (2
  // of 4); runs must be at least 1.
  return {ms[ms.size() / 2], ms.front()};
}

}  // namespace bench
