// Times PAKOUT on archives made to stress the file work rather than the
// decoders: members far down one directory path, directory entries nested one
// below the other, and many members of one name, each replacing the one before.
// One run of each, into an empty directory; the exit code is shown beside the
// time.
//
//   pakout_cost_bench [WORK_DIR] [SCALE_PERCENT] [CASE]
//
// CASE, when given, runs only the cases whose name holds it.
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/pakout/stored_zip_writer.h"
#include "pakout/file_services.h"
#include "pakout/message_out.h"
#include "pakout/pakout_run.h"

namespace fs = std::filesystem;
using pakout_bench::StoredFile;

namespace {

std::string Path(int levels) {
  std::string path;
  for (int i = 0; i < levels; ++i) path += "d/";
  return path;
}

// members members, each levels directories deep, in the same directory.
std::vector<StoredFile> DeepMembers(int members, int levels) {
  std::vector<StoredFile> files;
  const std::string dir = Path(levels);
  for (int i = 0; i < members; ++i) files.push_back({dir + "f" + std::to_string(i), {'x'}});
  return files;
}

// Directory entries d/, d/d/, d/d/d/ ...
std::vector<StoredFile> NestedDirectories(int count) {
  std::vector<StoredFile> files;
  for (int i = 1; i <= count; ++i) files.push_back({Path(i), {}});
  return files;
}

std::vector<StoredFile> OneName(int members) {
  std::vector<StoredFile> files;
  for (int i = 0; i < members; ++i) {
    std::string text = "version " + std::to_string(i) + "\n";
    files.push_back({"NOTES.TXT", std::vector<uint8_t>(text.begin(), text.end())});
  }
  return files;
}

void Run(const char* what, const std::vector<StoredFile>& files, const fs::path& work) {
  const fs::path archive = work / "COST.ZIP";
  const auto zip = pakout_bench::WriteStoredZip(files);
  std::ofstream(archive, std::ios::binary)
      .write(reinterpret_cast<const char*>(zip.data()), static_cast<std::streamsize>(zip.size()));
  const fs::path dir = work / "run";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path old = fs::current_path();
  fs::current_path(dir);
  pakout::HostFileServices host;
  pakout::CapturedMessages screen;
  auto start = std::chrono::steady_clock::now();
  int code = pakout::RunPakOut({archive.string()}, host, screen);
  auto end = std::chrono::steady_clock::now();
  fs::current_path(old);
  double seconds = std::chrono::duration<double>(end - start).count();
  std::printf("%-44s %8zu %9.1f %10.3f %5d\n", what, files.size(),
              static_cast<double>(zip.size()) / 1e3, seconds, code);
  std::fflush(stdout);
  std::error_code ignored;
  fs::remove_all(dir, ignored);
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path work =
      argc > 1 && argv[1][0] != '\0'
          ? fs::absolute(argv[1])
          : fs::temp_directory_path() / ("pakout-cost-" + std::to_string(::getpid()));
  const int scale = argc > 2 ? std::max(1, std::atoi(argv[2])) : 100;
  auto scaled = [&](int n) { return std::max(1, n * scale / 100); };
  fs::create_directories(work);
  std::printf("PAKOUT on archives that stress the file work, one run each (scale %d%%)\n\n", scale);
  std::printf("%-44s %8s %9s %10s %5s\n", "case", "members", "zip KB", "seconds", "exit");
  const std::string only = argc > 3 ? argv[3] : "";
  auto wanted = [&](const char* what) { return std::string(what).find(only) != std::string::npos; };
  const char* deep = "members 2,040 directories deep";
  const char* nested = "directory entries nested one in the next";
  const char* one_name = "members of one name, each replacing the last";
  if (wanted(deep)) Run(deep, DeepMembers(scaled(200), 2040), work);
  if (wanted(nested)) Run(nested, NestedDirectories(scaled(2049)), work);
  if (wanted(one_name)) Run(one_name, OneName(scaled(100000)), work);
  struct rusage usage;
  ::getrusage(RUSAGE_SELF, &usage);
  std::printf("\npeak memory of the benchmark process: %ld KB\n", usage.ru_maxrss);
  fs::remove_all(work);
  return 0;
}
