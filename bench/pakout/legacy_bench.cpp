// Times the PAKOUT program against 7-Zip on the legacy methods of the shared
// corpus, both as processes, in one run:
//  - extraction (`pakout ARCHIVE` against `7zz x`) of the implode and shrink
//    archives, the median and best wall time of each, the medians summed per
//    method; goal: PAKOUT at most 0.7 x 7-Zip's time;
//  - listing (`pakout --list` against `7zz l`) and testing (`pakout --test`
//    against `7zz t`) of every archive of the corpus that 7-Zip reads (its
//    `7zz t` ends with 0), each archive's best of three, summed; goals: at
//    most 1.0 x for listing, 0.7 x for testing.
// 7-Zip reads shrink and implode, not reduce; the archives it cannot read are
// left out of both sides.
//
//   legacy_bench PAKOUT_PROGRAM CORPUS_DIR [--runs N]
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

// Runs the program with its arguments in dir, its output to /dev/null; the
// exit code, or -1.
int Run(const std::vector<std::string>& args, const fs::path& dir) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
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

struct Timing {
  double median_ms = 0;
  double best_ms = 0;
};

// Runs the command runs times in dir (emptied first when fresh is set).
Timing Time(const std::vector<std::string>& args, const fs::path& dir, int runs, bool fresh) {
  std::vector<double> ms;
  for (int i = 0; i < runs; ++i) {
    if (fresh) {
      fs::remove_all(dir);
      fs::create_directories(dir);
    }
    auto start = std::chrono::steady_clock::now();
    int code = Run(args, dir);
    auto end = std::chrono::steady_clock::now();
    if (code != 0) {
      std::fprintf(stderr, "%s %s ... exit code %d\n", args[0].c_str(), args.back().c_str(), code);
      std::exit(1);
    }
    ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
  }
  std::sort(ms.begin(), ms.end());
  return {ms[ms.size() / 2], ms.front()};
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 15;
  std::vector<std::string> plain;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else {
      plain.push_back(argv[i]);
    }
  }
  if (plain.size() != 2) {
    std::fprintf(stderr, "usage: %s PAKOUT_PROGRAM CORPUS_DIR [--runs N]\n", argv[0]);
    return 2;
  }
  const std::string pakout = fs::absolute(plain[0]).string();
  const fs::path corpus = fs::absolute(plain[1]);
  const fs::path work = fs::temp_directory_path() / ("pakout-legacy-" + std::to_string(::getpid()));
  const fs::path out = work / "out";
  fs::create_directories(out);
  bool met = true;

  struct Extraction {
    const char* method;
    std::vector<const char*> archives;
  } extractions[] = {
      {"implode",
       {"dfz_PKZ110EI.ZIP", "abb_Implode.zip", "mos_MOSSRC1.ZIP", "acc_moby-imploded.zip"}},
      {"shrink", {"dfz_PKZ110ES.ZIP", "abb_Shrink.zip", "shc_Zip.shrink.zip"}},
  };
  std::printf("PAKOUT against 7-Zip on the legacy methods, each a process; %d runs each\n\n", runs);
  std::printf("extraction into an empty directory (pakout ARCHIVE, 7zz x -y ARCHIVE)\n");
  std::printf("%-8s %-24s %9s %11s %11s %8s %9s %11s\n", "method", "archive", "KB", "PAKOUT med",
              "7-Zip med", "x 7-Zip", "PAKOUT", "7-Zip best");
  for (const Extraction& e : extractions) {
    double ours = 0, theirs = 0;
    for (const char* name : e.archives) {
      const std::string archive = (corpus / name).string();
      Timing p = Time({pakout, archive}, out, runs, true);
      Timing z = Time({"7zz", "x", "-y", archive}, out, runs, true);
      ours += p.median_ms;
      theirs += z.median_ms;
      std::printf("%-8s %-24s %9.0f %11.2f %11.2f %8.2f %9.2f %11.2f\n", e.method, name,
                  static_cast<double>(fs::file_size(archive)) / 1024.0, p.median_ms, z.median_ms,
                  p.median_ms / z.median_ms, p.best_ms, z.best_ms);
    }
    const double ratio = ours / theirs;
    if (ratio > 0.7) met = false;
    std::printf("%-8s %-24s %9s %11.2f %11.2f %8.2f   goal 0.70: %s\n", e.method,
                "(medians summed)", "", ours, theirs, ratio, ratio <= 0.7 ? "met" : "NOT met");
  }

  // The archives 7-Zip reads.
  std::vector<fs::path> readable;
  for (const auto& entry : fs::directory_iterator(corpus)) {
    if (!entry.is_regular_file()) continue;
    const std::string ext = entry.path().extension().string();
    if (ext != ".zip" && ext != ".ZIP" && ext != ".EXE") continue;
    if (Run({"7zz", "t", entry.path().string()}, out) == 0) readable.push_back(entry.path());
  }
  std::sort(readable.begin(), readable.end());
  struct Verb {
    const char* what;
    const char* ours;
    const char* theirs;
    double goal;
  } verbs[] = {{"listing", "--list", "l", 1.0}, {"testing", "--test", "t", 0.7}};
  std::printf(
      "\nlisting and testing, the %zu corpus archives 7-Zip reads, each one's best of 3, "
      "summed\n",
      readable.size());
  std::printf("%-8s %-22s %12s %12s %8s\n", "verb", "commands", "PAKOUT ms", "7-Zip ms", "x 7-Zip");
  for (const Verb& v : verbs) {
    double ours = 0, theirs = 0;
    for (const fs::path& archive : readable) {
      ours += Time({pakout, v.ours, archive.string()}, out, 3, false).best_ms;
      theirs += Time({"7zz", v.theirs, archive.string()}, out, 3, false).best_ms;
    }
    const double ratio = ours / theirs;
    if (ratio > v.goal) met = false;
    std::printf("%-8s %-22s %12.2f %12.2f %8.2f   goal %.2f: %s\n", v.what,
                (std::string("pakout ") + v.ours + ", 7zz " + v.theirs).c_str(), ours, theirs,
                ratio, v.goal, ratio <= v.goal ? "met" : "NOT met");
  }
  std::printf("\nevery goal: %s\n", met ? "met" : "NOT met");
  fs::remove_all(work);
  return 0;
}
