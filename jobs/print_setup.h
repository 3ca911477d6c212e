// Where labels go, as the user chose it on the print set-up screen or on
// postroll-tool's command line: LPT1 (the default) or a label sheet, sent to
// a print queue or only written to a file, with the start position, the
// offset and the outline. Kept under the "labels." keys of the settings file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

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
};

// The largest offset either way, in millimetres.
inline constexpr double kLargestOffset = 50;

// A setting that cannot be read (hand-edited) keeps its default.
PrintSetup ReadPrintSetup(const platform::Settings& settings);
void WritePrintSetup(const PrintSetup& setup, platform::Settings& settings);

// "X,Y" in millimetres ("1.5,-2"; "0" alone is "0,0"), each within the
// largest offset; nothing for text that is not one.
std::optional<std::pair<double, double>> ParseOffset(std::string_view text);
// The offset as ParseOffset reads it, without needless digits: "1.5,-2".
std::string FormatOffset(double x, double y);
// A start position: 1 to 999; nothing for anything else.
std::optional<int> ParseStart(std::string_view text);

}  // namespace output
