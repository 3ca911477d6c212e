// postroll-tool with records' second halves, run as the program people
// script: export --scope email=V by the whole address, case aside; the
// duplicates listing joining records with one address; check and reindex
// on a list with halves and an e-mail index.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "jobs/list_check.h"
#include "store/list_files.h"
#include "store/record_writes.h"
#include "tests/support/output_fixture.h"
#include "tests/support/tool_run.h"

namespace {

using tool_run::Outcome;

Outcome Tool(const std::string& arguments) {
  return tool_run::RunCommand(std::string(POSTROLL_TOOL_BINARY) + " " + arguments);
}

class SecondHalfToolTest : public output_tests::OutputTest {
 protected:
  void SetUp() override {
    OutputTest::SetUp();
    struct Seeded {
      const char* last;
      const char* first;
      const char* email;
    };
    // A 50-byte address: longer than the scope value's 15 places and the
    // index's 40 bytes.
    const Seeded seeded[] = {
        {"Lee", "Ann", "Ann.Lee@Example.org"},
        {"Abel", "Bob", "bob@example.org"},
        {"Ng", "Zoe", "ANN.LEE@EXAMPLE.ORG"},  // Ann's address in capitals
        {"Cole", "Cy", "cy.cole.of.the.long.address.department@example.org"},
        {"Dunn", "Di", ""},
    };
    for (const Seeded& s : seeded) {
      records::RecordState state;
      state.record = journey::MakeRecord({.last = s.last, .first = s.first});
      state.half.email = s.email;
      ASSERT_TRUE(store::AddRecord(session_->store.list, state));
    }
    store::CloseListFiles(session_->store.list);  // the tool works on the files alone
  }
  // The first names of the ASCII export, in order.
  std::vector<std::string> Exported() {
    const std::string file = ReadFile("ASCII/POSTROLL.ASC");
    std::vector<std::string> names;
    for (size_t at = 0; (at = file.find('"', at)) != std::string::npos;) {
      const size_t end = file.find('"', at + 1);
      names.push_back(file.substr(at + 1, end - at - 1));
      at = file.find('\n', end);
      if (at == std::string::npos) break;
    }
    return names;
  }
};

TEST_F(SecondHalfToolTest, ExportByTheWholeAddressCaseAside) {
  struct Case {
    std::string scope;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"email=ann.lee@example.org", {"Ann", "Zoe"}},
      {"email=BOB@EXAMPLE.ORG", {"Bob"}},
      {"email=cy.cole.of.the.long.address.department@example.org", {"Cy"}},
      {"email=cy.cole.of.the.long.address.department@example.or", {}},  // the whole of it
      {"email=ann.lee@example", {}},
      {"email=nobody@example.org", {}},
  };
  for (const Case& c : cases) {
    const Outcome out = Tool("export --scope " + c.scope);
    EXPECT_EQ(out.code, 0) << c.scope << ": " << out.output;
    EXPECT_EQ(Exported(), c.names) << c.scope;
  }
  const Outcome empty = Tool("export --scope email=");
  EXPECT_EQ(empty.code, 2) << empty.output;
  EXPECT_EQ(empty.output.rfind("postroll-tool export: an email scope needs an address", 0), 0u)
      << empty.output;
}

TEST_F(SecondHalfToolTest, DuplicatesJoinRecordsWithOneAddress) {
  const Outcome d = Tool("duplicates");
  EXPECT_EQ(d.code, 0) << d.output;
  EXPECT_EQ(d.output,
            "Lee, Ann; Ann.Lee@Example.org; started 19910305\n"
            "Ng, Zoe; ANN.LEE@EXAMPLE.ORG; started 19910305\n");
}

TEST_F(SecondHalfToolTest, CheckAndReindexKeepAListWithHalvesSound) {
  EXPECT_TRUE(toolcheck::CheckDirectory(dir_.string()).empty());
  std::filesystem::remove(dir_ / "POSTROLL/POSTROLL.EMX");
  const Outcome r = Tool("reindex");
  EXPECT_EQ(r.code, 0) << r.output;
  EXPECT_TRUE(std::filesystem::exists(dir_ / "POSTROLL/POSTROLL.EMX"));
  const Outcome check = Tool("check");
  EXPECT_EQ(check.code, 0) << check.output;
  EXPECT_TRUE(toolcheck::CheckDirectory(dir_.string()).empty());
  // The halves went through the rebuild.
  EXPECT_EQ(Tool("export --scope email=bob@example.org").code, 0);
  EXPECT_EQ(Exported(), std::vector<std::string>{"Bob"});
}

}  // namespace
