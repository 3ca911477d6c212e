// The real archives of the legacy ZIP corpus: every member of every archive
// outside damaged/ extracts with the length and CRC-32 its header gives;
// encrypted members are refused, later methods reported and skipped. The
// damaged archives end without harm, and the members known intact match.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "pakout/file_services.h"
#include "pakout/pakout_run.h"
#include "pakout/zip_records.h"
#include "tests/pakout/zip_builder.h"

namespace pakout_test {
namespace {

namespace fs = std::filesystem;

struct ManifestRow {
  std::string archive;
  std::string member;  // decoded as CP437, in UTF-8
  int method = 0;
  unsigned flags = 0;
  uint64_t size = 0;
  uint32_t crc = 0;
};

fs::path CorpusDir() {
  const char* source = std::getenv("POSTROLL_SOURCE_DIR");
  return fs::path(source ? source : ".") / ".." / "shared" / "testdata" / "zip";
}

// The manifest's rows by archive, in the order of the archives' local headers.
std::map<std::string, std::vector<ManifestRow>> ReadManifest(const fs::path& file) {
  std::map<std::string, std::vector<ManifestRow>> rows;
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);  // the column names
  while (std::getline(in, line)) {
    std::vector<std::string> cols;
    std::stringstream ss(line);
    for (std::string col; std::getline(ss, col, '\t');) cols.push_back(col);
    if (cols.size() < 10) continue;
    ManifestRow r;
    r.archive = cols[0];
    r.member = cols[4];
    r.method = std::stoi(cols[5]);
    r.flags = static_cast<unsigned>(std::stoul(cols[6], nullptr, 16));
    r.size = std::stoull(cols[8]);
    r.crc = static_cast<uint32_t>(std::stoul(cols[9], nullptr, 16));
    rows[r.archive].push_back(r);
  }
  return rows;
}

Bytes ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The member names as the local headers hold them (bytes, not decoded), from
// the first local header on.
std::vector<std::string> LocalNames(const Bytes& zip) {
  std::vector<std::string> names;
  const std::string signature = "PK\x03\x04";
  size_t at = std::string(zip.begin(), zip.end()).find(signature);
  constexpr size_t kHeader = pakout::kSignatureSize + pakout::local_header::kSize;
  while (at != std::string::npos && at + kHeader <= zip.size() &&
         pakout::Get32(&zip[at]) == pakout::kLocalHeaderSignature) {
    const uint8_t* fields = &zip[at + pakout::kSignatureSize];
    uint32_t csize = pakout::Get32(fields + pakout::local_header::kCompressedSize);
    size_t name_length = pakout::Get16(fields + pakout::local_header::kNameLength);
    size_t extra_length = pakout::Get16(fields + pakout::local_header::kExtraLength);
    names.emplace_back(zip.begin() + static_cast<long>(at + kHeader),
                       zip.begin() + static_cast<long>(at + kHeader + name_length));
    at += kHeader + name_length + extra_length + csize;
  }
  return names;
}

class PakoutCorpus : public ::testing::Test {
 protected:
  void SetUp() override {
    corpus_ = CorpusDir();
    if (!fs::exists(corpus_ / "MANIFEST.tsv")) {
      GTEST_SKIP() << "no corpus at " << corpus_ << " (POSTROLL_SOURCE_DIR/../shared/testdata/zip)";
    }
    manifest_ = ReadManifest(corpus_ / "MANIFEST.tsv");
    work_ = fs::temp_directory_path() / ("pakout-corpus-" + std::to_string(::getpid()));
    old_ = fs::current_path();
  }
  void TearDown() override {
    if (!work_.empty()) {
      fs::current_path(old_);
      fs::remove_all(work_);
    }
  }
  // Extracts archive into an empty directory that becomes the current one;
  // the exit code.
  int Extract(const std::string& archive) {
    fs::current_path(old_);
    fs::remove_all(work_);
    fs::create_directories(work_);
    fs::current_path(work_);
    pakout::HostFileServices files;
    pakout::CapturedMessages screen;
    int code = pakout::RunPakOut({(corpus_ / archive).string()}, files, screen);
    screen_ = screen.text();
    return code;
  }

  fs::path corpus_, work_, old_;
  std::map<std::string, std::vector<ManifestRow>> manifest_;
  std::string screen_;
};

std::string HostName(std::string name) {
  for (char& c : name) {
    if (c == '\\') c = '/';
  }
  return name;
}

// The methods PAKOUT decodes.
bool Decoded(int method) {
  return method <= 6 || method == 8 || method == 9 || method == 12 || method == 14;
}

TEST_F(PakoutCorpus, EveryMemberOutsideDamagedMatchesItsHeader) {
  int checked = 0, refused = 0, unknown = 0, directories = 0, archives = 0;
  std::map<int, int> by_method;
  for (const auto& [archive, rows] : manifest_) {
    if (archive.rfind("damaged/", 0) == 0) continue;
    SCOPED_TRACE(archive);
    ++archives;
    std::vector<std::string> names = LocalNames(ReadFile(corpus_ / archive));
    ASSERT_EQ(names.size(), rows.size());
    bool all_extractable = true;
    for (const ManifestRow& row : rows) {
      if (!Decoded(row.method) || (row.flags & 1)) all_extractable = false;
    }
    int code = Extract(archive);
    EXPECT_EQ(code, all_extractable ? pakout::kExitAllExtracted : pakout::kExitNotAll) << screen_;
    for (size_t i = 0; i < rows.size(); ++i) {
      const ManifestRow& row = rows[i];
      // Names are written in UTF-8: the manifest's CP437 reading of them.
      ASSERT_EQ(row.flags & 0x800, 0u);
      std::string name = HostName(row.member);
      SCOPED_TRACE(name);
      if (!name.empty() && name.back() == '/') {
        EXPECT_TRUE(fs::is_directory(name));
        ++directories;
      } else if (row.flags & 1) {
        EXPECT_FALSE(fs::exists(name)) << "an encrypted member is not written";
        ++refused;
      } else if (!Decoded(row.method)) {
        EXPECT_FALSE(fs::exists(name)) << "a member of an unknown method creates nothing";
        ++unknown;
      } else {
        Bytes data = ReadFile(name);
        EXPECT_EQ(data.size(), row.size);
        EXPECT_EQ(Crc32(data), row.crc);
        if (data.size() == row.size && Crc32(data) == row.crc) ++by_method[row.method];
        ++checked;
      }
    }
  }
  std::cout << archives << " archives: " << checked << " members match their CRC-32, "
            << directories << " directories made, " << refused << " encrypted refused, " << unknown
            << " of other methods skipped\n";
  std::cout << "CRC-true by method:";
  for (const auto& [method, count] : by_method) std::cout << " " << method << ": " << count;
  std::cout << "\n";
  EXPECT_GT(checked, 500);
}

TEST_F(PakoutCorpus, DamagedArchivesEndCleanly) {
  // ods_go.zip: its first six members (GO.C to GOFILER.H) are intact.
  int code = Extract("damaged/ods_go.zip");
  EXPECT_EQ(code, pakout::kExitNotAll);
  const std::vector<ManifestRow>& rows = manifest_.at("damaged/ods_go.zip");
  const char* intact[] = {"GO.C", "GO.H", "GO.PRJ", "GOCOUNT.PAS", "GOFILER.C", "GOFILER.H"};
  for (size_t i = 0; i < 6; ++i) {
    Bytes data = ReadFile(intact[i]);
    EXPECT_EQ(data.size(), rows[i].size) << intact[i];
    EXPECT_EQ(Crc32(data), rows[i].crc) << intact[i];
  }
  // ods_frac.zip: nothing is known to be intact; it must end, and say why.
  code = Extract("damaged/ods_frac.zip");
  EXPECT_EQ(code, pakout::kExitNotAll);
  EXPECT_NE(screen_.find("Invalid Zipfile Header"), std::string::npos) << screen_;
  for (const auto& entry : fs::recursive_directory_iterator(work_)) {
    EXPECT_TRUE(entry.is_regular_file() || entry.is_directory()) << entry.path();
  }
}

}  // namespace
}  // namespace pakout_test
