// Archives of the later methods and features, made in the test from known
// files by other archivers: Python's zipfile (deflate, bzip2, LZMA, data
// descriptors written to a stream that cannot seek, ZIP64 throughout), by
// hand where it cannot (data descriptors without their signature), and by
// 7-Zip where neither can (deflate64, the traditional encryption). Every
// member extracts byte for byte as its source file; a wrong password leaves
// nothing; the password question does not echo on a terminal.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>

#include "pakout/file_services.h"
#include "pakout/pakout_run.h"
#include "pakout/zip_cipher.h"
#include "tests/pakout/zip_builder.h"

namespace pakout_test {
namespace {

namespace fs = std::filesystem;

// The files every archive holds, by name in the archive.
const char* const kSources[] = {"text.txt", "random.bin", "empty.dat", "runs.dat", "sub/notes.txt"};

// Writes the archives into the current directory from the sources in src/.
const char* const kPythonScript = R"PY(
import io, os, struct, zipfile, zlib

SOURCES = ["text.txt", "random.bin", "empty.dat", "runs.dat", "sub/notes.txt"]
def data(name):
    with open(os.path.join("src", name), "rb") as f:
        return f.read()

def plain(path, method):
    with zipfile.ZipFile(path, "w", method) as z:
        for n in SOURCES:
            z.writestr(n, data(n))

plain("deflate.zip", zipfile.ZIP_DEFLATED)
plain("bzip2.zip", zipfile.ZIP_BZIP2)
plain("lzma.zip", zipfile.ZIP_LZMA)

class Unseekable(io.RawIOBase):
    """A pipe: zipfile then writes data descriptors."""
    def __init__(self, f): self.f = f
    def writable(self): return True
    def write(self, b): return self.f.write(b)

def streamed(path, zip64):
    with open(path, "wb") as f:
        with zipfile.ZipFile(Unseekable(f), "w") as z:
            for i, n in enumerate(SOURCES):
                info = zipfile.ZipInfo(n, (2024, 5, 17, 10, 20, 30))
                info.compress_type = [zipfile.ZIP_DEFLATED, zipfile.ZIP_BZIP2,
                                      zipfile.ZIP_LZMA, zipfile.ZIP_STORED][i % 4]
                with z.open(info, "w", force_zip64=zip64) as w:
                    w.write(data(n))

streamed("stream.zip", False)
streamed("stream64.zip", True)

# ZIP64 everywhere: local and central fields, and the ZIP64 end records.
zipfile.ZIP64_LIMIT = 0
zipfile.ZIP_FILECOUNT_LIMIT = 0
with zipfile.ZipFile("zip64.zip", "w", zipfile.ZIP_DEFLATED) as z:
    for n in SOURCES:
        with z.open(n, "w", force_zip64=True) as w:
            w.write(data(n))

# By hand: deflated members whose data descriptor has no signature, once
# with a central directory and once without one.
def by_hand(path, with_directory):
    out = bytearray()
    directory = bytearray()
    for n in SOURCES:
        d = data(n)
        c = zlib.compressobj(9, zlib.DEFLATED, -15)
        packed = c.compress(d) + c.flush()
        crc = zlib.crc32(d)
        offset = len(out)
        name = n.encode()
        out += struct.pack("<IHHHHHIIIHH", 0x04034B50, 20, 8, 8, 0x5294, 0x58B1,
                           0, 0, 0, len(name), 0) + name + packed
        out += struct.pack("<III", crc, len(packed), len(d))
        directory += struct.pack("<IHHHHHHIIIHHHHHII", 0x02014B50, 20, 20, 8, 8, 0x5294,
                                 0x58B1, crc, len(packed), len(d), len(name), 0, 0, 0, 0,
                                 0, offset) + name
    if with_directory:
        start = len(out)
        out += directory
        out += struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, len(SOURCES), len(SOURCES),
                           len(directory), start, 0)
    with open(path, "wb") as f:
        f.write(out)

by_hand("nosig.zip", True)
by_hand("nosig-stream.zip", False)
)PY";

class PakoutMadeArchives : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = fs::temp_directory_path() / ("pakout-made-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "src" / "sub");
    std::mt19937 rng(11);
    auto write = [](const fs::path& p, const Bytes& b) {
      std::ofstream(p, std::ios::binary)
          .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    };
    Bytes text, random(100000), runs;
    const char* words[] = {"mailing ", "list ", "label ", "ZIP code ", "record\r\n", "Acme "};
    while (text.size() < 300000) {
      for (const char* c = words[rng() % 6]; *c; ++c) text.push_back(static_cast<uint8_t>(*c));
    }
    for (uint8_t& b : random) b = static_cast<uint8_t>(rng());
    while (runs.size() < 200000) runs.insert(runs.end(), rng() % 5000, static_cast<uint8_t>(rng()));
    write(dir_ / "src" / "text.txt", text);
    write(dir_ / "src" / "random.bin", random);
    write(dir_ / "src" / "empty.dat", {});
    write(dir_ / "src" / "runs.dat", runs);
    write(dir_ / "src" / "sub" / "notes.txt", BytesOf("notes of the sub-directory\r\n"));

    std::ofstream(dir_ / "make.py") << kPythonScript;
    const std::string cd = "cd '" + dir_.string() + "' && ";
    ASSERT_EQ(std::system((cd + "/usr/bin/python3 make.py").c_str()), 0);
    // 7-Zip, from inside src/ so that the names are as above.
    const std::string files = " text.txt random.bin empty.dat runs.dat sub/notes.txt >/dev/null";
    for (const char* args :
         {"-mm=Deflate64 ../deflate64.zip", "-mm=BZip2 ../7z-bzip2.zip", "-mm=LZMA ../7z-lzma.zip",
          "-mem=ZipCrypto -psecret -mm=Deflate ../crypt.zip",
          "-mem=ZipCrypto -psecret -mm=Copy ../crypt-stored.zip",
          "-mem=AES256 -psecret -mm=Deflate ../aes.zip"}) {
      std::string command = cd + "cd src && 7zz a -tzip " + args + files;
      ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
  }
  static void TearDownTestSuite() { fs::remove_all(dir_); }

  void SetUp() override { old_ = fs::current_path(); }
  void TearDown() override { fs::current_path(old_); }

  // Extracts the archive into an empty directory that becomes the current
  // one; the exit code.
  int Extract(const std::string& archive, std::vector<std::string> options = {},
              const pakout::PasswordQuestion& ask = nullptr) {
    fs::current_path(dir_);
    fs::remove_all(dir_ / "out");
    fs::create_directories(dir_ / "out");
    fs::current_path(dir_ / "out");
    options.push_back((dir_ / archive).string());
    pakout::HostFileServices files;
    pakout::CapturedMessages screen;
    int code = pakout::RunPakOut(options, files, screen, ask);
    screen_ = screen.text();
    return code;
  }

  static Bytes Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  void ExpectEveryFileExtracted(const std::string& what) {
    for (const char* name : kSources) {
      ASSERT_TRUE(fs::exists(dir_ / "out" / name)) << what << ": " << name << "\n" << screen_;
      EXPECT_TRUE(Read(dir_ / "out" / name) == Read(dir_ / "src" / name)) << what << ": " << name;
    }
  }

  static fs::path dir_;
  fs::path old_;
  std::string screen_;
};

fs::path PakoutMadeArchives::dir_;

TEST_F(PakoutMadeArchives, EveryMemberMatchesItsSource) {
  struct Case {
    const char* archive;
    const char* label;  // of the text member's line
  } cases[] = {
      {"deflate.zip", " Inflate: text.txt ..."},    {"bzip2.zip", " Bunzip2: text.txt ..."},
      {"lzma.zip", "  UnLZMA: text.txt ..."},       {"stream.zip", " Inflate: text.txt ..."},
      {"stream64.zip", " Inflate: text.txt ..."},   {"zip64.zip", " Inflate: text.txt ..."},
      {"nosig.zip", " Inflate: text.txt ..."},      {"nosig-stream.zip", " Inflate: text.txt ..."},
      {"deflate64.zip", "Inflate64: text.txt ..."}, {"7z-bzip2.zip", " Bunzip2: text.txt ..."},
      {"7z-lzma.zip", "  UnLZMA: text.txt ..."},
  };
  for (const Case& c : cases) {
    // Written to a stream, this one has no central directory nor end record:
    // every member extracts, and the line after them says members may be
    // missing.
    const bool no_end = std::string(c.archive) == "nosig-stream.zip";
    EXPECT_EQ(Extract(c.archive), no_end ? pakout::kExitNotAll : pakout::kExitAllExtracted)
        << c.archive << "\n"
        << screen_;
    if (no_end) {
      EXPECT_NE(screen_.find("ends before its end record"), std::string::npos) << screen_;
    }
    EXPECT_NE(screen_.find(c.label), std::string::npos) << c.archive << "\n" << screen_;
    EXPECT_EQ(screen_.find("damaged"), std::string::npos) << c.archive << "\n" << screen_;
    ExpectEveryFileExtracted(c.archive);
  }
}

TEST_F(PakoutMadeArchives, WhatTheLocalHeaderSaysWinsOverTheDirectory) {
  // Members after the first are decoded ahead from what the central directory
  // says; where a local header says otherwise, the walk decodes the member
  // from the local header.
  Bytes zip = Read(dir_ / "deflate.zip");
  const std::string text(zip.begin(), zip.end());
  size_t entry = text.find(std::string("PK\x01\x02", 4));
  entry = text.find(std::string("PK\x01\x02", 4), entry + 4);  // random.bin's
  ASSERT_NE(entry, std::string::npos);
  zip[entry + 24] ^= 0x10;  // its uncompressed size, 4 KB less or more
  std::ofstream(dir_ / "other-sizes.zip", std::ios::binary)
      .write(reinterpret_cast<const char*>(zip.data()), static_cast<std::streamsize>(zip.size()));
  EXPECT_EQ(Extract("other-sizes.zip"), pakout::kExitAllExtracted) << screen_;
  ExpectEveryFileExtracted("other sizes in the directory");
}

TEST_F(PakoutMadeArchives, EncryptedMembersWithThePassword) {
  std::ofstream(dir_ / "right.txt") << "secret\n";
  std::ofstream(dir_ / "wrong.txt") << "Secret\r\n";
  for (const char* archive : {"crypt.zip", "crypt-stored.zip"}) {
    SCOPED_TRACE(archive);
    EXPECT_EQ(Extract(archive, {"--password-file", (dir_ / "right.txt").string()}),
              pakout::kExitAllExtracted)
        << screen_;
    ExpectEveryFileExtracted(archive);

    // The question is asked once, at the first encrypted member.
    int asked = 0;
    auto ask = [&](const std::string&) -> std::optional<std::string> {
      ++asked;
      return "secret";
    };
    EXPECT_EQ(Extract(archive, {}, ask), pakout::kExitAllExtracted) << screen_;
    EXPECT_EQ(asked, 1);
    ExpectEveryFileExtracted(archive);

    // A wrong password: nothing is written, and each encrypted member says so.
    EXPECT_EQ(Extract(archive, {"--password-file", (dir_ / "wrong.txt").string()}),
              pakout::kExitNotAll);
    // A member that takes a while draws more dots of progress first.
    const size_t line_at = screen_.find("text.txt ...");
    ASSERT_NE(line_at, std::string::npos) << screen_;
    const std::string line = screen_.substr(line_at, screen_.find("\r\n", line_at) - line_at);
    EXPECT_TRUE(line.ends_with("...  wrong password: not extracted.")) << screen_;
    EXPECT_FALSE(fs::exists(dir_ / "out" / "text.txt"));
    EXPECT_FALSE(fs::exists(dir_ / "out" / "random.bin"));

    // An empty answer, or no terminal: the encrypted members are skipped.
    for (std::optional<std::string> answer :
         {std::optional<std::string>(""), std::optional<std::string>()}) {
      EXPECT_EQ(Extract(archive, {}, [&](const std::string&) { return answer; }),
                pakout::kExitNotAll);
      EXPECT_NE(screen_.find(" Skipped: text.txt ... encrypted; a password is needed.\r\n"),
                std::string::npos)
          << screen_;
      EXPECT_FALSE(fs::exists(dir_ / "out" / "text.txt"));
    }
  }
  // A wrong password whose check byte passes by chance (1 in 256) for
  // text.txt and for no other member (the archive's encryption headers are
  // new on every run): the CRC finds it, and nothing of the member stays.
  const Bytes zip = Read(dir_ / "crypt-stored.zip");
  auto u16 = [&](size_t at) { return static_cast<size_t>(zip[at] | zip[at + 1] << 8); };
  auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
  struct Opening {
    std::string name;
    size_t data;    // the 12 bytes of its encryption header
    uint8_t check;  // the byte they must end with
  };
  std::vector<Opening> openings;
  const size_t end = zip.size() - 22;  // the end record, no comment
  ASSERT_EQ(u32(end), 0x06054B50u);
  for (size_t entry = u32(end + 16), n = u16(end + 10); n > 0; --n) {
    const size_t local = u32(entry + 42);
    ASSERT_EQ(zip[local + 6] & 1, 1) << "encrypted";
    const bool descriptor = zip[local + 6] & 8;  // then the check is the time's high byte
    openings.push_back({std::string(zip.begin() + static_cast<long>(entry + 46),
                                    zip.begin() + static_cast<long>(entry + 46 + u16(entry + 28))),
                        local + 30 + u16(local + 26) + u16(local + 28),
                        zip[descriptor ? local + 11 : local + 17]});
    entry += 46 + u16(entry + 28) + u16(entry + 30) + u16(entry + 32);
  }
  auto passes = [&](const std::string& password, const Opening& o) {
    Bytes header(zip.begin() + static_cast<long>(o.data),
                 zip.begin() + static_cast<long>(o.data) + 12);
    return pakout::ZipCipher(password).OpenHeader(header.data(), o.check);
  };
  std::string lucky;
  for (int i = 0; lucky.empty(); ++i) {
    const std::string candidate = "wrong" + std::to_string(i);
    bool only_text = true;
    for (const Opening& o : openings) only_text &= passes(candidate, o) == (o.name == "text.txt");
    if (only_text) lucky = candidate;
  }
  std::ofstream(dir_ / "lucky.txt") << lucky << "\n";
  EXPECT_EQ(Extract("crypt-stored.zip", {"--password-file", (dir_ / "lucky.txt").string()}),
            pakout::kExitNotAll);
  EXPECT_NE(screen_.find(" Extract: text.txt ..."), std::string::npos) << screen_;
  EXPECT_NE(screen_.find("  wrong password: not extracted.\r\n"), std::string::npos) << screen_;
  EXPECT_EQ(screen_.find("CRC"), std::string::npos) << screen_;
  EXPECT_TRUE(fs::is_empty(dir_ / "out")) << "nothing left behind, no temporary file either";

  // AES is named and skipped, password or not.
  EXPECT_EQ(Extract("aes.zip", {"--password-file", (dir_ / "right.txt").string()}),
            pakout::kExitNotAll);
  EXPECT_NE(screen_.find(" Skipped: text.txt ... AES encryption (method 99) is not supported.\r\n"),
            std::string::npos)
      << screen_;
  EXPECT_FALSE(fs::exists(dir_ / "out" / "text.txt"));
  // A password file that cannot be read ends the run before the archive.
  EXPECT_EQ(Extract("crypt.zip", {"--password-file", (dir_ / "none.txt").string()}),
            pakout::kExitCannotStart);
  EXPECT_EQ(screen_, "Can't read the password file: " + (dir_ / "none.txt").string() + "\r\n");
}

TEST_F(PakoutMadeArchives, AnEncryptedMemberRefusedAfterItsPasswordCheckKeepsTheWalkInStep) {
  // sub/ is a symbolic link: sub/notes.txt is refused after its password was
  // checked, and the members after it still extract.
  fs::remove_all(dir_ / "out");
  fs::create_directories(dir_ / "out");
  fs::create_directories(dir_ / "elsewhere");
  fs::create_directory_symlink(dir_ / "elsewhere", dir_ / "out" / "sub");
  fs::current_path(dir_ / "out");
  std::ofstream(dir_ / "right.txt") << "secret\n";
  pakout::HostFileServices files;
  pakout::CapturedMessages screen;
  EXPECT_EQ(pakout::RunPakOut(
                {"--password-file", (dir_ / "right.txt").string(), (dir_ / "crypt.zip").string()},
                files, screen),
            pakout::kExitNotAll);
  EXPECT_NE(
      screen.text().find(" Skipped: sub/notes.txt ... the name passes through a symbolic link."),
      std::string::npos)
      << screen.text();
  EXPECT_TRUE(fs::is_empty(dir_ / "elsewhere"));
  for (const char* name : {"text.txt", "random.bin", "empty.dat", "runs.dat"}) {
    EXPECT_TRUE(Read(dir_ / "out" / name) == Read(dir_ / "src" / name)) << name << "\n"
                                                                        << screen.text();
  }
  EXPECT_EQ(screen.text().find("Invalid"), std::string::npos) << screen.text();
}

TEST_F(PakoutMadeArchives, NoPasswordIsAnArgumentAndOptionsMayFollowTheArchive) {
  for (std::vector<std::string> args :
       {std::vector<std::string>{"--password", "secret"},
        std::vector<std::string>{"--password=secret"}, std::vector<std::string>{"-P", "secret"},
        std::vector<std::string>{"--password-file"}}) {
    EXPECT_EQ(Extract("crypt.zip", args), pakout::kExitCannotStart) << args[0];
    EXPECT_NE(screen_.find("Usage:"), std::string::npos) << args[0];
    EXPECT_FALSE(fs::exists(dir_ / "out" / "text.txt"));
  }
  // After the archive name an option is still an option.
  fs::remove_all(dir_ / "out");
  fs::create_directories(dir_ / "out");
  fs::current_path(dir_ / "out");
  std::ofstream(dir_ / "right.txt") << "secret\n";
  pakout::HostFileServices files;
  pakout::CapturedMessages screen;
  EXPECT_EQ(pakout::RunPakOut(
                {(dir_ / "crypt.zip").string(), "--password-file", (dir_ / "right.txt").string()},
                files, screen),
            pakout::kExitAllExtracted)
      << screen.text();
  EXPECT_TRUE(Read(dir_ / "out" / "text.txt") == Read(dir_ / "src" / "text.txt"));
}

// Runs PAKOUT on a pseudo-terminal in dir, answering its question with
// answer; everything the terminal showed, and the exit code.
std::pair<std::string, int> RunOnTerminal(const fs::path& dir, const std::string& archive,
                                          const std::string& answer) {
  int master = -1;
  pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    execl(PAKOUT_PROGRAM, PAKOUT_PROGRAM, archive.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  std::string shown;
  bool answered = false;
  char buffer[4096];
  for (;;) {
    pollfd p = {master, POLLIN, 0};
    if (poll(&p, 1, 30000) <= 0) {
      ADD_FAILURE() << "no end after 30 s:\n" << shown;
      kill(pid, SIGKILL);
      break;
    }
    ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) break;  // EIO once the program has ended
    shown.append(buffer, static_cast<size_t>(n));
    if (!answered && shown.find("Password for") != std::string::npos &&
        shown.find(": ", shown.find("Password for")) != std::string::npos) {
      std::string line = answer + "\n";
      EXPECT_EQ(write(master, line.data(), line.size()), static_cast<ssize_t>(line.size()));
      answered = true;
    }
  }
  close(master);
  int status = 0;
  waitpid(pid, &status, 0);
  return {shown, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

TEST_F(PakoutMadeArchives, TheQuestionOnATerminalDoesNotEcho) {
  fs::remove_all(dir_ / "out");
  fs::create_directories(dir_ / "out");
  auto [shown, code] = RunOnTerminal(dir_ / "out", (dir_ / "crypt.zip").string(), "secret");
  EXPECT_EQ(code, pakout::kExitAllExtracted) << shown;
  EXPECT_EQ(shown.find("secret"), std::string::npos) << "the answer is not shown:\n" << shown;
  size_t first = shown.find("Password for");
  ASSERT_NE(first, std::string::npos) << shown;
  EXPECT_EQ(shown.find("Password for", first + 1), std::string::npos) << "asked once:\n" << shown;
  ExpectEveryFileExtracted("on a terminal");

  fs::remove_all(dir_ / "out");
  fs::create_directories(dir_ / "out");
  std::tie(shown, code) = RunOnTerminal(dir_ / "out", (dir_ / "crypt.zip").string(), "");
  EXPECT_EQ(code, pakout::kExitNotAll) << shown;
  EXPECT_NE(shown.find("encrypted; a password is needed."), std::string::npos) << shown;
  EXPECT_FALSE(fs::exists(dir_ / "out" / "text.txt"));
}

// Runs PAKOUT on a pseudo-terminal in dir and, once its question shows,
// does act (types a key, sends a signal); the signal that ended it (0 when
// it exited) and whether the terminal echoes again afterwards.
std::pair<int, bool> EndTheQuestion(const fs::path& dir, const std::string& archive,
                                    const std::function<void(int master, pid_t pid)>& act) {
  int master = -1;
  pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    execl(PAKOUT_PROGRAM, PAKOUT_PROGRAM, archive.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  std::string shown;
  bool acted = false;
  char buffer[4096];
  for (;;) {
    pollfd p = {master, POLLIN, 0};
    if (poll(&p, 1, 30000) <= 0) {
      ADD_FAILURE() << "no end after 30 s:\n" << shown;
      kill(pid, SIGKILL);
      break;
    }
    ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) break;
    shown.append(buffer, static_cast<size_t>(n));
    if (!acted && shown.find("(empty to skip): ") != std::string::npos) {
      act(master, pid);
      acted = true;
    }
  }
  int status = 0;
  waitpid(pid, &status, 0);
  termios mode{};
  const bool echoes = tcgetattr(master, &mode) == 0 && (mode.c_lflag & ECHO);
  close(master);
  EXPECT_TRUE(acted) << shown;
  return {WIFSIGNALED(status) ? WTERMSIG(status) : 0, echoes};
}

TEST_F(PakoutMadeArchives, ASignalAtTheQuestionLeavesTheTerminalEchoing) {
  struct Case {
    const char* what;
    std::function<void(int, pid_t)> act;
    int signal_number;
  } cases[] = {
      {"Ctrl-C", [](int master, pid_t) { EXPECT_EQ(write(master, "\x03", 1), 1); }, SIGINT},
      {"Ctrl-\\", [](int master, pid_t) { EXPECT_EQ(write(master, "\x1C", 1), 1); }, SIGQUIT},
      {"SIGTERM", [](int, pid_t pid) { kill(pid, SIGTERM); }, SIGTERM},
      {"SIGHUP", [](int, pid_t pid) { kill(pid, SIGHUP); }, SIGHUP},
  };
  for (const Case& c : cases) {
    fs::remove_all(dir_ / "out");
    fs::create_directories(dir_ / "out");
    auto [signal_number, echoes] =
        EndTheQuestion(dir_ / "out", (dir_ / "crypt.zip").string(), c.act);
    EXPECT_EQ(signal_number, c.signal_number) << c.what << ": the signal still ends the program";
    EXPECT_TRUE(echoes) << c.what;
  }
}

TEST_F(PakoutMadeArchives, DamagedDeflateStreamsStopTheirMembersOnly) {
  Bytes zip = Read(dir_ / "deflate.zip");
  // The text member comes first; damage the middle of its data.
  const size_t data_start = 30 + std::string("text.txt").size();
  const size_t csize = zip[18] | zip[19] << 8 | zip[20] << 16 | static_cast<size_t>(zip[21]) << 24;
  for (size_t i = data_start + csize / 2; i < data_start + csize / 2 + 64; ++i) zip[i] ^= 0x5A;
  // And runs.dat, a later member, which is decoded ahead of the walk.
  const std::string text(zip.begin(), zip.end());
  const size_t runs = text.find("runs.dat") + 8;
  ASSERT_LT(runs, text.find(std::string("PK\x01\x02", 4)));
  for (size_t i = runs + 300; i < runs + 340; ++i) zip[i] ^= 0xA5;
  std::ofstream(dir_ / "bad-deflate.zip", std::ios::binary)
      .write(reinterpret_cast<const char*>(zip.data()), static_cast<std::streamsize>(zip.size()));
  EXPECT_EQ(Extract("bad-deflate.zip"), pakout::kExitNotAll);
  EXPECT_NE(screen_.find(" Inflate: text.txt ..."), std::string::npos) << screen_;
  EXPECT_NE(screen_.find("damaged"), std::string::npos) << screen_;
  EXPECT_NE(screen_.find(" Inflate: runs.dat ..."), std::string::npos) << screen_;
  EXPECT_NE(screen_.find("damaged", screen_.find("runs.dat")), std::string::npos) << screen_;
  for (const char* name : {"random.bin", "empty.dat", "sub/notes.txt"}) {
    EXPECT_TRUE(Read(dir_ / "out" / name) == Read(dir_ / "src" / name)) << name << "\n" << screen_;
  }
}

}  // namespace
}  // namespace pakout_test
