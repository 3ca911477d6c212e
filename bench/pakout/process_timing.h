// Timing a program as a process, for the benchmarks that set PAKOUT beside
// 7-Zip: one run with its output thrown away, and the median and best of
// several.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace bench {

// Runs the program with its arguments in dir, its input and output
// /dev/null; the exit code, or -1.
int RunQuietly(const std::vector<std::string>& args, const std::filesystem::path& dir);

struct Timing {
  double median_ms = 0;
  double best_ms = 0;
};

// Runs the command runs times in dir (emptied first when fresh is set);
// a run that does not end with 0 ends the benchmark.
Timing TimeRuns(const std::vector<std::string>& args, const std::filesystem::path& dir, int runs,
                bool fresh);

}  // namespace bench
