// PAKOUT's command line: pakout [OPTIONS] ARCHIVE[.zip] [MEMBER...]. Options
// may stand anywhere before "--", which ends them; the first other argument
// is the archive, the rest are member patterns.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "pakout/walk_settings.h"

namespace pakout {

struct Options {
  Action action = Action::kExtract;
  bool json = false;                         // --json, with --list only
  bool keep_existing = false;                // -n; -o sets it back (the last one holds)
  std::optional<std::string> directory;      // -d DIR
  std::optional<std::string> password_file;  // --password-file FILE
  std::string archive;
  std::vector<std::string> members;
};

struct ParsedCommandLine {
  enum class Outcome {
    kRun,
    kHelp,        // --help: the usage on standard output, exit 0
    kVersion,     // --version
    kUsageError,  // exit 2 with the usage; error names the fault, or is empty
  };
  Outcome outcome = Outcome::kRun;
  Options options;
  std::string error;
};

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// The usage text, one line each, and the version line.
std::vector<std::string> UsageLines();
inline constexpr const char* kVersionLine = "PAKOUT 1.01";

}  // namespace pakout
