// POSTROLL's command line: --help and --version answer on standard output
// with exit 0 and never touch the directory; any other argument keeps the
// usage error.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/tool_run.h"

namespace {

TEST(CommandLineTest, HelpVersionAndAnythingElse) {
  const std::string dir =
      (std::filesystem::temp_directory_path() / ("cmdline-" + std::to_string(::getpid()))).string();
  std::filesystem::create_directories(dir);
  struct Case {
    const char* arguments;
    int code;
    const char* starts;
    bool with_errors;
  };
  const Case cases[] = {
      {"--help", 0, "usage: postroll\n", false},
      {"--version", 0, "postroll 1.01\n", false},
      {"--frobnicate", 2, "usage: ", true},
      {"--help extra", 2, "usage: ", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    tool_run::Outcome out = tool_run::RunCommand(
        "cd '" + dir + "' && " + POSTROLL_BINARY + " " + c.arguments, c.with_errors);
    EXPECT_EQ(out.code, c.code) << out.output;
    EXPECT_EQ(out.output.rfind(c.starts, 0), 0u) << out.output;
  }
  EXPECT_TRUE(std::filesystem::is_empty(dir));  // no lock, no list made
  std::filesystem::remove_all(dir);
}

}  // namespace
