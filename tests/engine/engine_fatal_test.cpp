// The fatal stop: the VACCESS.ERR log byte for byte with one, two and three
// names in the operation trace, the handler the program installed (a
// test's own), the stop without a log file, and start-up without memory for
// the page stack. POSTROLL's error box is tested with the screens.
#include "engine_fixture.h"

namespace engine_test {
namespace {

using engine::KeyIndex;
using engine::RecordFile;

// Provokes fatal stops and compares what they leave behind: the log file, its lines and the report
// given to the handler. Most tests stop in a child process and then read VACCESS.ERR from the
// directory both processes share. One test installs a handler that throws, so the stop comes back
// to the test itself and the report can be examined. Faults are injected just before the call
// meant to fail, because an earlier file operation of the same kind would use them up.
class EngineFatalTest : public EngineTest {};

TEST_F(EngineFatalTest, OneNameLogByteForByte) {
  RecordFile file;
  engine::MakeFile(file, "POSTROLL\\X.DAT", 54);
  EXPECT_FALSE(engine::EngineOk());  // no such directory yet
  // With the directory in place the same name works, so the backslash is taken as a path
  // separator.
  std::filesystem::create_directory("POSTROLL");
  engine::MakeFile(file, "POSTROLL\\X.DAT", 54);
  engine::CloseFile(file);
  // A slot of 20 bytes fits in the 54-byte file, so the header can be read and the stop is about
  // the differing size.
  EXPECT_ENGINE_FATAL(engine::OpenFile(file, "POSTROLL\\X.DAT", 20));
  // Comparing the whole text also proves that the last line ends in CR LF. The fixture's clock of
  // 09:05:03 on 7 March prints without leading zeros and with the month first.
  EXPECT_EQ(FileText("VACCESS.ERR"),
            "Vesta Access Fatal Error generated at  9:5:3 3/7/1992\r\n"
            "\r\n"
            "Error 1003: Data File created with different record size\r\n"
            "\r\n"
            "File: POSTROLL\\X.DAT\r\n"
            "Record: 0\r\n"
            "\r\n"
            "Error occured in procedure/function OpenFile\r\n");
}

TEST_F(EngineFatalTest, TwoNamesGiveNoCallerLine) {
  KeyIndex index;
  engine::MakeIndex(index, "T.IDX", 10, 1);
  KeyString key = Key("ALPHA");
  engine::AddKey(index, 5, key);
  engine::CloseIndex(index);  // the next NextKey has to read the root page
  engine::OpenIndex(index, "T.IDX", 10, 1);
  EXPECT_ENGINE_FATAL({
    faults_.Inject(dos_test::FileOp::kRead, 100);
    engine::DataRef ref;
    engine::NextKey(index, ref, key);
  });
  EXPECT_EQ(LogLines(), (std::vector<std::string>{
                            "Vesta Access Fatal Error generated at  9:5:3 3/7/1992",
                            "",
                            "Error 100: Disk read error",
                            "",
                            "File: T.IDX",
                            "Record: 1",
                            "",
                            "Error occured in procedure/function GetRec",
                        }));
}

TEST_F(EngineFatalTest, ThreeNamesNameTheCallersOperation) {
  KeyIndex index;
  engine::MakeIndex(index, "T.IDX", 10, 1);
  KeyString key = Key("ALPHA");
  engine::AddKey(index, 5, key);
  // The first write is the page going back, the second the header of CloseFile.
  EXPECT_ENGINE_FATAL({
    faults_.Inject(dos_test::FileOp::kWrite, 101, 1);
    engine::CloseIndex(index);
  });
  EXPECT_EQ(LogLines(), (std::vector<std::string>{
                            "Vesta Access Fatal Error generated at  9:5:3 3/7/1992",
                            "",
                            "Error 101: Disk write error",
                            "",
                            "File: T.IDX",
                            "Record: 0",
                            "",
                            "Error occured in procedure/function PutRec",
                            "As a result from a call to CloseIndex",
                        }));
}

TEST_F(EngineFatalTest, TheLogIsNeverWrittenThroughALink) {
  std::ofstream("victim") << "precious";
  std::filesystem::create_symlink("victim", "VACCESS.ERR");
  RecordFile file;
  engine::MakeFile(file, "T.DAT", 54);
  engine::CloseFile(file);
  EXPECT_ENGINE_FATAL(engine::OpenFile(file, "T.DAT", 40));
  EXPECT_EQ(FileText("victim"), "precious");
  // The link itself has to be gone, replaced by a regular file with the log, while the file it
  // pointed to keeps its text.
  EXPECT_FALSE(std::filesystem::is_symlink("VACCESS.ERR"));
  EXPECT_NE(FileText("VACCESS.ERR").find("Error 1003"), std::string::npos);
}

TEST_F(EngineFatalTest, StartUpWithoutMemoryLogsNoFile) {
  EXPECT_ENGINE_FATAL(engine::EngineStartUp(66579));
  // No file is involved at this point, so the "File:" and "Record:" lines are left out and the log
  // has six lines instead of eight. The operation name is empty, but its line is still written.
  EXPECT_EQ(LogLines(), (std::vector<std::string>{
                            "Vesta Access Fatal Error generated at  9:5:3 3/7/1992",
                            "",
                            "Error 1005: Not enough memory for page stack",
                            "",
                            "",
                            "Error occured in procedure/function ",
                        }));
}

TEST_F(EngineFatalTest, ACodeWithoutTextEndsItsLineAfterTheNumber) {
  RecordFile file;
  engine::MakeFile(file, "T.DAT", 54);
  EXPECT_ENGINE_FATAL({
    faults_.Inject(dos_test::FileOp::kWrite, 77);
    engine::CloseFile(file);
  });
  EXPECT_EQ(LogErrorLine(), "Error 77");
}

// A handler that throws takes the stop in the test's own process: it is told
// what the box would show, after the log is on disk.
TEST_F(EngineFatalTest, TheInstalledHandlerIsToldAfterTheLog) {
  // Text and name are copied into strings while the handler runs, so the checks after the catch do
  // not depend on what the report refers to.
  struct Stopped {
    engine::FatalReport report;
    std::string text, file, log;
  };
  // Throwing leaves the engine call and lands in the loop below. The log is read here, inside the
  // handler, to prove that it was complete before the handler was called.
  engine::SetFatalHandler([](const engine::FatalReport& report) {
    throw Stopped{report, std::string(report.text), std::string(report.file_name),
                  report.logged ? FileText("VACCESS.ERR") : std::string()};
  });
  struct Case {
    const char* what;
    std::function<void()> stop;
    // The expected text starts with the code and lacks the word "Error", which the log puts in
    // front of it.
    std::string text, file;
    int32_t record;
    bool logged;
  };
  const Case cases[] = {
      {"record size",
       [] {
         RecordFile file;
         engine::MakeFile(file, "T.DAT", 54);
         engine::CloseFile(file);
         engine::OpenFile(file, "T.DAT", 40);
       },
       "1003: Data File created with different record size", "T.DAT", 0, true},
      {"read error in a slot",
       [this] {
         RecordFile file;
         engine::MakeFile(file, "R.DAT", 20);
         char rec[20] = {};
         engine::DataRef ref = 0;
         engine::AddRec(file, ref, rec);
         faults_.Inject(dos_test::FileOp::kRead, 100);
         engine::GetRec(file, ref, rec);
       },
       "100: Disk read error", "R.DAT", 1, true},
      {"a code without text, no log",
       [this] {
         // The earlier cases left a log, which must go before a directory can take its name. This
         // case has to stay last, because the directory would keep any later one from logging.
         std::filesystem::remove("VACCESS.ERR");
         std::filesystem::create_directory("VACCESS.ERR");  // cannot be created as a file
         RecordFile file;
         engine::MakeFile(file, "W.DAT", 54);
         faults_.Inject(dos_test::FileOp::kWrite, 77);
         engine::CloseFile(file);
       },
       "77", "W.DAT", 0, false},
  };
  for (const Case& c : cases) {
    try {
      c.stop();
      // Reached when the stop did not throw, which would otherwise pass unnoticed.
      ADD_FAILURE() << c.what << ": no fatal stop";
    } catch (const Stopped& s) {
      EXPECT_EQ(s.text, c.text) << c.what;
      EXPECT_EQ(s.file, c.file) << c.what;
      EXPECT_EQ(s.report.record, c.record) << c.what;
      EXPECT_EQ(s.report.logged, c.logged) << c.what;
      if (c.logged) {
        // The CR LF in the search text makes sure that nothing follows the error text on its line.
        EXPECT_NE(s.log.find("Error " + c.text + "\r\n"), std::string::npos) << c.what;
      }
    }
    // The throw cut an engine call short, so the engine is started afresh before the next case.
    engine::EngineStartUp();
  }
  EXPECT_TRUE(shown_.empty());  // the fixture's handler was replaced by the test's
}

TEST(ErrorTextTest, CodesAndTexts) {
  EXPECT_EQ(engine::ErrorText(2), "File not found");
  EXPECT_EQ(engine::ErrorText(103), "File not open");
  EXPECT_EQ(engine::ErrorText(204), "Invalid pointer operation");
  EXPECT_EQ(engine::ErrorText(1004), "Index File created with different key or page size");
  // An unknown code gives an empty text, not an error; the log line then ends after the number.
  EXPECT_EQ(engine::ErrorText(7), "");
  EXPECT_EQ(engine::ErrorText(1008), "");
  // The damage texts fit the box after "1006: " (columns 14 to 73).
  EXPECT_LE(engine::ErrorText(engine::kIndexDamaged).size(), 60u);
  EXPECT_LE(engine::ErrorText(engine::kDataFileDamaged).size(), 60u);
}

}  // namespace
}  // namespace engine_test
