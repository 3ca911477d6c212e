// Times PAKOUT extracting the legacy-method archives of the test corpus and a
// stored archive of the same files (the cost of the file work alone), and
// prints MB/s of output for each with the ratio of its time to the stored one.
//
//   pakout_bench CORPUS_DIR [WORK_DIR] [RUNS]
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/pakout/stored_zip_writer.h"
#include "pakout/file_services.h"
#include "pakout/message_out.h"
#include "pakout/pakout_run.h"

namespace fs = std::filesystem;

namespace {

// Archives with the same file_set must hold the same files, since they share one stored baseline
// and one byte count.
struct Case {
  const char* archive;
  const char* method;
  const char* file_set;  // the stored baseline of the same files
};

// The first archive of each set is the one extracted to make the baseline: dfz_PKZ110EI.ZIP for
// dfz, abb_Reduce1.zip for abb.
constexpr Case kCases[] = {
    {"dfz_PKZ110EI.ZIP", "implode", "dfz"},
    {"dfz_PKZ110ES.ZIP", "shrink", "dfz"},
    {"dfz_PKZ80B4.ZIP", "reduce 4", "dfz"},
    {"abb_Reduce1.zip", "reduce 1", "abb"},
};

// Extracts archive into dir (made empty first); the exit code.
int Extract(const fs::path& archive, const fs::path& dir) {
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::path old = fs::current_path();
  fs::current_path(dir);
  pakout::HostFileServices files;
  pakout::CapturedMessages screen;
  int code = pakout::RunPakOut({archive.string()}, files, screen);
  fs::current_path(old);
  return code;
}

struct Timing {
  double median_ms = 0;
  double best_ms = 0;
};

// Needs at least one run, which main ensures. An exit code other than 0 ends the benchmark with
// PAKOUT's messages, so failed runs never enter the figures.
Timing Time(const fs::path& archive, const fs::path& dir, int runs) {
  std::vector<double> ms;
  for (int i = 0; i < runs; ++i) {
    // Emptying the directory and setting up the objects happen before the clock starts; only the
    // extraction itself is timed.
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::path old = fs::current_path();
    fs::current_path(dir);
    pakout::HostFileServices files;
    pakout::CapturedMessages screen;
    auto start = std::chrono::steady_clock::now();
    int code = pakout::RunPakOut({archive.string()}, files, screen);
    auto end = std::chrono::steady_clock::now();
    fs::current_path(old);
    if (code != 0) {
      std::fprintf(stderr, "%s: exit code %d\n%s", archive.c_str(), code, screen.text().c_str());
      std::exit(1);
    }
    ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
  }
  std::sort(ms.begin(), ms.end());
  // With 15 runs the median is ms[7], the eighth fastest. With an even number it is the upper of
  // the two middle values, ms[2] for 4 runs.
  return {ms[ms.size() / 2], ms.front()};
}

// Takes only the regular files directly in dir and stores them under their bare names.
std::vector<pakout_bench::StoredFile> ReadFiles(const fs::path& dir) {
  std::vector<pakout_bench::StoredFile> files;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    files.push_back({entry.path().filename().string(),
                     std::vector<uint8_t>((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>())});
  }
  // The order in which a directory lists its files is unspecified; sorting gives the stored
  // archive a fixed order of members.
  std::sort(files.begin(), files.end(),
            [](const auto& a, const auto& b) { return a.name < b.name; });
  return files;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s CORPUS_DIR [WORK_DIR] [RUNS]\n", argv[0]);
    return 2;
  }
  const fs::path corpus = fs::absolute(argv[1]);
  // An empty WORK_DIR argument also selects the temporary directory, so RUNS can be given without
  // naming one. The process id keeps runs at the same time apart.
  const fs::path work =
      argc > 2 && argv[2][0] != '\0'
          ? fs::absolute(argv[2])
          : fs::temp_directory_path() / ("pakout-bench-" + std::to_string(::getpid()));
  const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 15;
  fs::create_directories(work);

  // The stored baselines, made from what PAKOUT extracts.
  struct Baseline {
    std::string set;
    fs::path archive;
    uint64_t bytes = 0;
    Timing timing;
  };
  std::vector<Baseline> baselines;
  for (const Case& c : kCases) {
    // One baseline per set: the second and third dfz archives are skipped here.
    bool have = std::any_of(baselines.begin(), baselines.end(),
                            [&](const Baseline& b) { return b.set == c.file_set; });
    if (have) continue;
    fs::path ref = work / (std::string("ref-") + c.file_set);
    if (Extract(corpus / c.archive, ref) != 0) {
      std::fprintf(stderr, "%s did not extract cleanly\n", c.archive);
      return 1;
    }
    auto files = ReadFiles(ref);
    Baseline b;
    b.set = c.file_set;
    b.archive = work / (std::string("STORED-") + c.file_set + ".ZIP");
    // The size of the extracted files, not of the archive, so that MB/s means output for each
    // method.
    for (const auto& f : files) b.bytes += f.data.size();
    auto zip = pakout_bench::WriteStoredZip(files);
    // The stream is a temporary, closed at the end of this statement, so the archive is complete
    // on disk before it is timed.
    std::ofstream(b.archive, std::ios::binary)
        .write(reinterpret_cast<const char*>(zip.data()), static_cast<std::streamsize>(zip.size()));
    baselines.push_back(b);
  }

  const fs::path run_dir = work / "run";
  std::printf(
      "PAKOUT extraction into an empty directory, %d runs each: the median and the best run\n"
      "(MB = 10^6 bytes of output; x stored = time over the stored archive's time)\n\n",
      runs);
  std::printf("%-18s %-8s %9s %9s %8s %9s %8s %8s\n", "archive", "method", "output MB", "median ms",
              "MB/s", "x stored", "best ms", "x stored");
  // For 3 MB in a median of 20 ms it prints 150.0 MB/s. The two x stored columns compare median
  // with median and best with best.
  auto row = [](const std::string& name, const char* method, uint64_t bytes, const Timing& t,
                const Timing& stored) {
    double mb = static_cast<double>(bytes) / 1e6;
    std::printf("%-18s %-8s %9.3f %9.2f %8.1f %9.2f %8.2f %8.2f\n", name.c_str(), method, mb,
                t.median_ms, mb / (t.median_ms / 1000.0), t.median_ms / stored.median_ms, t.best_ms,
                t.best_ms / stored.best_ms);
  };
  // The baselines are timed before the methods, because each row below divides by them. Their own
  // rows show 1.00.
  for (Baseline& b : baselines) {
    b.timing = Time(b.archive, run_dir, runs);
    row(b.archive.filename().string(), "stored", b.bytes, b.timing, b.timing);
  }
  bool within = true;
  for (const Case& c : kCases) {
    // The search cannot fail, since the first loop made a baseline for each set in kCases.
    const Baseline& b = *std::find_if(baselines.begin(), baselines.end(),
                                      [&](const Baseline& x) { return x.set == c.file_set; });
    Timing t = Time(corpus / c.archive, run_dir, runs);
    // Exactly three times still meets the goal: against 4 ms stored, 12 ms passes and 12.1 ms does
    // not. One method over the limit decides the verdict for all.
    if (t.median_ms > 3.0 * b.timing.median_ms) within = false;
    row(c.archive, c.method, b.bytes, t, b.timing);
  }
  std::printf("\ngoal, every method within 3x of stored (medians): %s\n",
              within ? "met" : "NOT met");
  struct rusage usage;
  ::getrusage(RUSAGE_SELF, &usage);
  // The peak covers the whole process up to here, including the files read in for the baselines,
  // and belongs to no single method.
  std::printf("peak memory of the benchmark process: %ld KB\n", usage.ru_maxrss);
  fs::remove_all(work);
  return 0;
}
