// What the commands that work on a list share: the list and listing options
// (--list, --order, --scope), the data directory's lock, and the list opened
// as POSTROLL opens it, with no screen. Defined beside the exchange commands,
// which had them first.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "jobs/listing_choices.h"
#include "record_data/record_state.h"
#include "record_data/today.h"
#include "store/store_state.h"

namespace tool {

inline constexpr int kFailed = 1;
inline constexpr int kUsage = 2;

// Which options a command takes beside --list.
enum Takes : unsigned {
  kTakesFile = 1,     // import's FILE
  kTakesListing = 2,  // --order, --scope
  kTakesFormat = 4,   // --format
  kTakesImport = 8,   // --skip-duplicates
  kTakesExport = 16,  // --out, --bom, --raw
};

enum class Format { kAscii, kCsv, kVcard };

struct Options {
  std::optional<std::string> file;  // import's FILE
  std::optional<std::string> list;
  records::IndexOrder order = records::IndexOrder::kName;
  char scope = 'A';
  std::string scope_value;
  std::optional<Format> format;
  bool skip_duplicates = false;
  std::optional<std::string> out;
  bool bom = false;
  bool raw = false;  // CSV values without the apostrophe before formulas
};

// What a command keeps in memory while it runs: the parts of POSTROLL's
// session state that the jobs use, and no screen.
struct ToolState {
  store::StoreState store;         // current list, catalog
  records::RecordState record;     // record buffer, current DataRef, keys, order
  output::ListingChoices listing;  // scope, scope value
  records::Today today;            // the dates a command stamps on records

  ToolState() = default;
  ToolState(const ToolState&) = delete;  // the engine knows the blocks by address
  ToolState& operator=(const ToolState&) = delete;
};

ToolState& Session();

// "postroll-tool COMMAND: message" on standard error; false.
bool Fail(const char* command, const std::string& message);

// --list NAME always, and the options that takes names (a bit set of
// Takes). Anything else is named as unexpected: false.
bool ParseOptions(const char* command, std::span<char*> args, unsigned takes, Options& options);

// The data directory's lock, held until the command ends.
bool TakeDataDirectory(const char* command);

// Opens the current list, or the one --list names.
bool OpenList(const char* command, const Options& options);

}  // namespace tool
