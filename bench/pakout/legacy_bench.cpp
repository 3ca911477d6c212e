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
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/pakout/process_timing.h"

namespace fs = std::filesystem;

namespace {}  // namespace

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
      bench::Timing p = bench::TimeRuns({pakout, archive}, out, runs, true);
      bench::Timing z = bench::TimeRuns({"7zz", "x", "-y", archive}, out, runs, true);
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
    if (bench::RunQuietly({"7zz", "t", entry.path().string()}, out) == 0)
      readable.push_back(entry.path());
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
      ours += bench::TimeRuns({pakout, v.ours, archive.string()}, out, 3, false).best_ms;
      theirs += bench::TimeRuns({"7zz", v.theirs, archive.string()}, out, 3, false).best_ms;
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
