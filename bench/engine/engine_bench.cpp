// The engine benchmark: the same workload on our engine, on SQLite and on
// LMDB for each record count, each side in a child process of its own so that
// its peak memory can be told apart. Prints one line per phase and count:
// "phase N ours_per_s sqlite_per_s lmdb_per_s ratio_sqlite ratio_lmdb", then
// the peak resident sizes of the three.
// Usage: engine_bench [N ...]   (default 10000 100000 1000000); the files go
// to $POSTROLL_BENCH_DIR (default /tmp) and are removed afterwards. For
// profiling one side, POSTROLL_BENCH_ONLY=ours (or sqlite, or lmdb) skips
// the others.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "workload.h"

namespace {

struct SideResult {
  bench::PhaseRates rates;
  long peak_kb = 0;
};

enum class Side { kOurs, kSqlite, kLmdb };
const char* const kSideNames[] = {"ours", "sqlite", "lmdb"};

// Runs one side in a child and collects its rates and peak resident size.
SideResult RunSide(Side side, uint64_t n, const std::filesystem::path& root) {
  const char* name = kSideNames[static_cast<int>(side)];
  const std::filesystem::path dir = root / ("postroll-bench-" + std::to_string(::getpid()) + "-" +
                                            name + "-" + std::to_string(n));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  int fds[2];
  if (::pipe(fds) != 0) std::exit(1);
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    const bench::PhaseRates rates = side == Side::kOurs     ? bench::RunOurs(n, dir)
                                    : side == Side::kSqlite ? bench::RunSqlite(n, dir)
                                                            : bench::RunLmdb(n, dir);
    const ssize_t written = ::write(fds[1], &rates, sizeof rates);
    ::_exit(written == static_cast<ssize_t>(sizeof rates) ? 0 : 1);
  }
  ::close(fds[1]);
  SideResult result;
  const ssize_t got = ::read(fds[0], &result.rates, sizeof result.rates);
  ::close(fds[0]);
  int status = 0;
  struct rusage usage {};
  ::wait4(pid, &status, 0, &usage);
  std::filesystem::remove_all(dir);
  if (got != static_cast<ssize_t>(sizeof result.rates) || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s side failed at N=%llu\n", name, static_cast<unsigned long long>(n));
    std::exit(1);
  }
  result.peak_kb = usage.ru_maxrss;
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<uint64_t> counts;
  for (int i = 1; i < argc; ++i) counts.push_back(std::strtoull(argv[i], nullptr, 10));
  if (counts.empty()) counts = {10000, 100000, 1000000};
  const char* root = std::getenv("POSTROLL_BENCH_DIR");
  const std::filesystem::path dir = root && *root ? root : "/tmp";

  std::printf("phase N ours_per_s sqlite_per_s lmdb_per_s ratio_sqlite ratio_lmdb\n");
  std::fflush(stdout);
  const char* only_env = std::getenv("POSTROLL_BENCH_ONLY");
  const std::string only = only_env ? only_env : "";
  for (uint64_t n : counts) {
    auto run = [&](Side side) {
      return only.empty() || only == kSideNames[static_cast<int>(side)] ? RunSide(side, n, dir)
                                                                        : SideResult{};
    };
    const SideResult ours = run(Side::kOurs);
    const SideResult sqlite = run(Side::kSqlite);
    const SideResult lmdb = run(Side::kLmdb);
    for (int p = 0; p < bench::kPhaseCount; ++p) {
      const double a = ours.rates.per_s[p], b = sqlite.rates.per_s[p], c = lmdb.rates.per_s[p];
      std::printf("%s %llu %.0f %.0f %.0f %.2f %.2f\n", bench::kPhaseNames[p],
                  static_cast<unsigned long long>(n), a, b, c, b > 0 ? a / b : 0.0,
                  c > 0 ? a / c : 0.0);
    }
    std::printf("peak_rss_kb %llu ours %ld sqlite %ld lmdb %ld\n",
                static_cast<unsigned long long>(n), ours.peak_kb, sqlite.peak_kb, lmdb.peak_kb);
    std::fflush(stdout);
  }
  return 0;
}
