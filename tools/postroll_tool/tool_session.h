// What the commands that work on a list share: the list and listing options
// (--list, --order, --scope), the data directory's lock, and the list opened
// What the commands that work on a list share: the list and listing options
// (--list, --order, --scope), the data directory's lock, and the list opened
// as POSTROLL opens it, with no screen. Defined beside the exchange commands,
// which had them first.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "records/record_state.h"
#include "shell/session_state.h"

namespace tool {

inline constexpr int kFailed = 1;
inline constexpr int kUsage = 2;

struct Options {
  std::optional<std::string> file;  // import's FILE
  std::optional<std::string> list;
  records::IndexOrder order = records::IndexOrder::kName;
  char scope = 'A';
  std::string scope_value;
};

// What POSTROLL keeps in memory while it runs, here for one command.
shell::SessionState& Session();

// "postroll-tool COMMAND: message" on standard error; false.
bool Fail(const char* command, const std::string& message);

// --list NAME always; --order and --scope when takes_listing; one FILE when
// takes_file. Anything else is named as unexpected: false.
bool ParseOptions(const char* command, std::span<char*> args, bool takes_file, bool takes_listing,
                  Options& options);

// The data directory's lock, held until the command ends.
bool TakeDataDirectory(const char* command);

// Opens the current list, or the one --list names.
bool OpenList(const char* command, const Options& options);

}  // namespace tool
