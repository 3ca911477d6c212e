// Files the programs write anew and paths the user names: a link or a hard
// link at the name is never written through, a failure keeps the old file
// and leaves no temporary file, a device or FIFO is written into and stays
// what it was, and a path that cannot take output is refused with why.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/named_target.h"
#include "platform/replacing_file.h"
#include "platform/text_file.h"
#include "tests/support/faulty_files.h"

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void Put(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

class WrittenFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("written-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "out");
    Put(dir_ / "victim", "precious\n");
  }
  void TearDown() override {
    textfile::SetRuntimeEnding(nullptr);
    fs::remove_all(dir_);
  }
  // Names in out/ that end in ".tmp".
  std::vector<std::string> Temporaries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_ / "out")) {
      if (e.path().extension() == ".tmp") names.push_back(e.path().filename());
    }
    return names;
  }
  std::string Out(const char* name) const { return (dir_ / "out" / name).string(); }
  fs::path dir_;
};

// What lies at the name before the file is written anew, and how each
// writer meets it: the victim a link leads to is never touched.
TEST_F(WrittenFilesTest, AFileWrittenAnewNeverGoesThroughWhatHasItsName) {
  enum class At { kNothing, kFile, kLink, kDanglingLink, kHardLink };
  const At cases[] = {At::kNothing, At::kFile, At::kLink, At::kDanglingLink, At::kHardLink};
  for (At at : cases) {
    for (bool text_writer : {true, false}) {
      SCOPED_TRACE(::testing::Message()
                   << "case " << static_cast<int>(at) << " text writer " << text_writer);
      const std::string name = Out("X.ASC");
      fs::remove(name);
      if (at == At::kFile) Put(name, "old\n");
      if (at == At::kLink) fs::create_symlink(dir_ / "victim", name);
      if (at == At::kDanglingLink) fs::create_symlink(dir_ / "gone", name);
      if (at == At::kHardLink) fs::create_hard_link(dir_ / "victim", name);
      if (text_writer) {
        textfile::TextWriter w;
        w.Create(name, "Test");
        w.Write("new\r\n");
        w.Close();
      } else {
        platform::ReplacingFile f;
        std::string why;
        ASSERT_TRUE(f.Open(name, &why)) << why;
        f.Write("new\r\n", 5);
        ASSERT_TRUE(f.Commit(&why)) << why;
      }
      EXPECT_FALSE(fs::is_symlink(name));
      EXPECT_EQ(Read(name), "new\r\n");
      EXPECT_EQ(Read(dir_ / "victim"), "precious\n");
      EXPECT_FALSE(fs::exists(dir_ / "gone"));
      EXPECT_TRUE(Temporaries().empty());
    }
  }
}

// A write that fails (a full disk, a failing rename) keeps the old file
// whole, removes the new one, and tells the program's ending what and why.
TEST_F(WrittenFilesTest, AFailedWriteKeepsTheOldFile) {
  struct Stop {
    uint16_t code;
    std::string place, path;
    int host_errno;
  };
  textfile::SetRuntimeEnding([](const textfile::RuntimeFailure& f) {
    throw Stop{f.code, std::string(f.place), std::string(f.path), f.host_errno};
  });
  const dos_test::FileOp ops[] = {dos_test::FileOp::kWrite, dos_test::FileOp::kCommit,
                                  dos_test::FileOp::kRename, dos_test::FileOp::kCreate};
  for (dos_test::FileOp op : ops) {
    SCOPED_TRACE(static_cast<int>(op));
    const std::string name = Out("X.CSV");
    Put(name, "the last export\n");
    dos_test::FaultyFiles faults;
    faults.Inject(op, dos::kDiskWriteError);
    try {
      textfile::TextWriter w;
      w.Create(name, "ExportContacts");
      w.Write(std::string(20000, 'x'));  // past the buffer: reaches the file
      w.Close();
      ADD_FAILURE() << "no runtime error";
    } catch (const Stop& stop) {
      EXPECT_EQ(stop.code, dos::kDiskWriteError);
      EXPECT_EQ(stop.place, "ExportContacts");
      EXPECT_EQ(stop.path, name);
    }
    EXPECT_EQ(Read(name), "the last export\n");
    EXPECT_TRUE(Temporaries().empty());
  }
}

// A path the user names: what it is decides how it is written.
TEST_F(WrittenFilesTest, NamedPathsAreWrittenAsOtherToolsWriteThem) {
  const std::string file = Out("file.csv"), link = Out("link.csv"), dangling = Out("dangling"),
                    fifo = Out("fifo"), device = Out("null"), sock = Out("sock");
  Put(file, "old\n");
  fs::create_symlink(dir_ / "victim", link);
  fs::create_symlink(dir_ / "nowhere", dangling);
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const bool have_device = ::mknod(device.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;
  int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", sock.c_str());
  const bool have_socket = ::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;

  struct Case {
    std::string path;
    bool accepted;
    dos::TargetKind kind;
    std::string resolved_or_why;
  };
  std::vector<Case> cases = {
      {file, true, dos::TargetKind::kReplace, file},
      {Out("new.csv"), true, dos::TargetKind::kReplace, Out("new.csv")},
      {link, true, dos::TargetKind::kReplace, fs::canonical(dir_ / "victim").string()},
      {fifo, true, dos::TargetKind::kWriteInto, fifo},
      {"-", true, dos::TargetKind::kStandardOutput, "-"},
      {(dir_ / "out").string(), false, {}, "it is a directory"},
      {dangling, false, {}, "it is a link that leads nowhere"},
      {(dir_ / "missing" / "d" / "x.csv").string(), false, {}, "does not exist"},
  };
  if (have_device) cases.push_back({device, true, dos::TargetKind::kWriteInto, device});
  if (have_socket) cases.push_back({sock, false, {}, "it is a socket"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    dos::NamedTarget target;
    std::string why;
    ASSERT_EQ(dos::ResolveNamedTarget(c.path, target, why), c.accepted) << why;
    if (c.accepted) {
      EXPECT_EQ(target.kind, c.kind);
      EXPECT_EQ(target.path, c.resolved_or_why);
    } else {
      EXPECT_NE(why.find(c.resolved_or_why), std::string::npos) << why;
    }
  }
  ::close(s);

  // Written through: the link's target is replaced and the link stays; the
  // FIFO and the device are written into and stay what they were.
  std::string why;
  {
    textfile::TextWriter w;
    ASSERT_TRUE(w.CreateNamed(link, "Test", why)) << why;
    w.Write("through the link\n");
    w.Close();
  }
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(Read(dir_ / "victim"), "through the link\n");
  std::string got;
  std::thread reader([&] { got = Read(fifo); });
  {
    textfile::TextWriter w;
    ASSERT_TRUE(w.CreateNamed(fifo, "Test", why)) << why;
    w.Write("into the pipe\n");
    w.Close();
  }
  reader.join();
  EXPECT_EQ(got, "into the pipe\n");
  EXPECT_TRUE(fs::is_fifo(fifo));
  if (have_device) {
    platform::ReplacingFile f;
    ASSERT_TRUE(f.OpenNamed(device, &why)) << why;
    f.Write("gone\n", 5);
    ASSERT_TRUE(f.Commit(&why)) << why;
    EXPECT_TRUE(fs::is_character_file(device));
  }
  EXPECT_TRUE(Temporaries().empty());
}

}  // namespace
