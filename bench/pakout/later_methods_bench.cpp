// Times the PAKOUT program against 7-Zip (`7zz x`) on archives of the later
// methods: deflate, deflate64, bzip2 and LZMA, each made by 7-Zip from the
// same files (those of the legacy test archives, a few MB). Both run as
// processes into an empty directory; the table gives the median and the best
// wall time of each, and PAKOUT's time over 7-Zip's.
//
//   later_methods_bench PAKOUT_PROGRAM SOURCE_ARCHIVE... [--runs N]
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

namespace {

uint64_t TreeBytes(const fs::path& dir) {
  uint64_t total = 0;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    if (e.is_regular_file()) total += e.file_size();
  }
  return total;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> sources;
  int runs = 15;
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else {
      sources.push_back(fs::absolute(argv[i]).string());
    }
  }
  if (argc < 3 || sources.empty()) {
    std::fprintf(stderr, "usage: %s PAKOUT_PROGRAM SOURCE_ARCHIVE... [--runs N]\n", argv[0]);
    return 2;
  }
  const std::string pakout = fs::absolute(argv[1]).string();
  const fs::path work = fs::temp_directory_path() / ("pakout-later-" + std::to_string(::getpid()));
  const fs::path files = work / "files";
  fs::create_directories(files);
  // The files, as PAKOUT extracts them from the legacy archives.
  for (const std::string& s : sources) {
    if (bench::RunQuietly({pakout, s}, files) != 0) {
      std::fprintf(stderr, "%s did not extract cleanly\n", s.c_str());
      return 1;
    }
  }
  const uint64_t bytes = TreeBytes(files);

  struct Method {
    const char* name;
    const char* option;  // 7-Zip's
  } methods[] = {{"deflate", "-mm=Deflate"},
                 {"deflate64", "-mm=Deflate64"},
                 {"bzip2", "-mm=BZip2"},
                 {"LZMA", "-mm=LZMA"}};

  std::printf(
      "PAKOUT against 7-Zip (7zz x), each a process extracting into an empty directory,\n"
      "%d runs each; %zu files, %.3f MB of output (MB = 10^6 bytes)\n\n",
      runs, static_cast<size_t>(std::distance(fs::directory_iterator(files), {})),
      static_cast<double>(bytes) / 1e6);
  std::printf("%-10s %9s %11s %11s %9s %9s %11s %9s\n", "method", "archive", "PAKOUT med",
              "7-Zip med", "x 7-Zip", "PAKOUT", "7-Zip best", "x 7-Zip");
  std::printf("%-10s %9s %11s %11s %9s %9s %11s %9s\n", "", "KB", "ms", "ms", "(median)", "best ms",
              "ms", "(best)");
  bool met = true;
  const fs::path run_dir = work / "run";
  for (const Method& m : methods) {
    const fs::path archive = work / (std::string(m.name) + ".zip");
    if (bench::RunQuietly({"7zz", "a", "-tzip", m.option, archive.string(), "."}, files) != 0) {
      std::fprintf(stderr, "7zz could not make %s\n", archive.c_str());
      return 1;
    }
    // Each extracts once and must give the same bytes.
    bench::Timing p = bench::TimeRuns({pakout, archive.string()}, run_dir, runs, true);
    if (TreeBytes(run_dir) != bytes) {
      std::fprintf(stderr, "PAKOUT's output of %s differs in size\n", archive.c_str());
      return 1;
    }
    bench::Timing z = bench::TimeRuns({"7zz", "x", "-y", archive.string()}, run_dir, runs, true);
    const double ratio = p.median_ms / z.median_ms;
    if (ratio > 1.0) met = false;
    std::printf("%-10s %9.0f %11.2f %11.2f %9.2f %9.2f %11.2f %9.2f\n", m.name,
                static_cast<double>(fs::file_size(archive)) / 1024.0, p.median_ms, z.median_ms,
                ratio, p.best_ms, z.best_ms, p.best_ms / z.best_ms);
  }
  std::printf("\ngoal, PAKOUT's median wall time at most 1.0 x 7-Zip's on each method: %s\n",
              met ? "met" : "NOT met");
  fs::remove_all(work);
  return 0;
}
