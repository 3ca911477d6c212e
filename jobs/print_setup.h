// Where labels go and what E writes, as the user chose them on the print set-up
// screen or on postroll-tool's command line; and the one table of those
// choices (settings key, screen row and letter, flag) that all three read.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "jobs/contact_export.h"
#include "platform/settings_file.h"

namespace output {

struct PrintSetup {
  bool sheet = false;      // false: continuous labels on LPT1
  std::string sheet_name;  // "BRAND PART" of the label-sheet database
  bool to_queue = true;    // false: the PDF is written and not printed
  std::string queue;       // empty: the default destination
  int start = 1;           // the first label used on the first sheet
  double offset_x = 0;     // millimetres, positive to the right
  double offset_y = 0;     // millimetres, positive down
  bool outline = false;
  ExportFormat export_format = ExportFormat::kAscii;  // what the E command writes

  bool operator==(const PrintSetup&) const = default;
};

// The choices of the set-up, one for each key it keeps in the settings file.
enum class SetupOption {
  kPrinter,
  kSheet,
  kQueue,
  kSend,
  kStart,
  kOffset,
  kOutline,
  kExportFormat
};
inline constexpr size_t kSetupOptionCount = 8;

// A flag of postroll-tool labels for an option. One with a meaning takes no
// value and stands for that text of the option in the settings file
// (--outline is labels.outline=yes); one without takes that text as its value.
struct SetupFlag {
  std::string_view name = {};  // empty: the option has no flag
  std::string_view means = {};
};

// An option's text in the settings file, and back. Read answers false for a
// text that is not one, and leaves the set-up as it was.
struct SettingText {
  std::string (*write)(const PrintSetup& setup);
  bool (*read)(std::string_view text, PrintSetup& setup);
};

struct SetupOptionRow {
  SetupOption option;
  std::string_view key;  // in POSTROLL.CFG
  int row;               // of its heading and value in the set-up screen's work area
  char letter;           // the set-up screen's hot letter that changes it
  SetupFlag flag;
  SettingText text;
  // Written only once it differs from what the file reads as: a file without
  // the key means the default, and stays without it until the user changes it.
  bool written_once_changed = false;
};

// Every option, in the order of the set-up screen's rows and of its key bar's
// cells (each cell's upper half, then its lower).
std::span<const SetupOptionRow> SetupOptions();
const SetupOptionRow& SetupOptionOf(SetupOption option);
// The option of a hot letter (upper case) or of a flag; nothing for none.
const SetupOptionRow* SetupOptionOfLetter(int letter);
const SetupOptionRow* SetupOptionOfFlag(std::string_view flag);

// Every option read from its key; a key missing or unreadable (hand-edited)
// keeps the option's default. A sheet printer without a sheet name is LPT1.
PrintSetup ReadPrintSetup(const platform::Settings& settings);
void WritePrintSetup(const PrintSetup& setup, platform::Settings& settings);

// The largest offset either way, in millimetres.
inline constexpr double kLargestOffset = 50;

// "X,Y" in millimetres ("1.5,-2"; "0" alone is "0,0"), each within the
// largest offset; nothing for text that is not one.
std::optional<std::pair<double, double>> ParseOffset(std::string_view text);
// The offset as ParseOffset reads it, without needless digits: "1.5,-2".
std::string FormatOffset(double x, double y);
// A start position: 1 to 999; nothing for anything else.
std::optional<int> ParseStart(std::string_view text);

}  // namespace output
