// The table of the print set-up's options and each option's text in the
// settings file. The words below are what POSTROLL.CFG holds, so they change
// only together with a way to read the old ones.
#include "jobs/print_setup.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <tuple>
#include <type_traits>

namespace output {
namespace {

// Reads a whole text as one finite number: " +1.5 " gives 1.5, while "1.5mm" and a text of blanks
// give nothing.
std::optional<double> Number(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  // std::from_chars takes a minus sign but no plus, so the plus is dropped first.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end test refuses trailing characters. std::from_chars also reads "inf" and "nan", and a
  // NaN would slip through the range test in ParseOffset, where each comparison with it is false.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
      !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

// Rounds to two decimals and drops what is not needed: 1.5 goes from "1.50" to "1.5", and 10 from
// "10.00" by way of "10." to "10". The point stops the loop from eating the zeros of the whole
// part.
std::string Millimetres(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  std::string s(text);
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  // A small negative value such as -0.001 prints as "-0.00" and is cut to "-0", which is written
  // as plain zero.
  return s == "-0" ? "0" : s;
}

}  // namespace

std::optional<std::pair<double, double>> ParseOffset(std::string_view text) {
  size_t comma = text.find(',');
  std::optional<double> x = Number(text.substr(0, comma));
  // The split is at the first comma. A second one stays in the text for y, where Number refuses
  // it, so "1,2,3" is no offset.
  std::optional<double> y = comma == std::string_view::npos ? x : Number(text.substr(comma + 1));
  // Without a comma y repeats x, and zero is the one number taken that way: "0" gives 0,0 but "5"
  // gives nothing.
  if (comma == std::string_view::npos && x && *x != 0) return std::nullopt;
  // The limit itself is allowed: "50,-50" passes and "50.01,0" does not.
  if (!x || !y || std::fabs(*x) > kLargestOffset || std::fabs(*y) > kLargestOffset) {
    return std::nullopt;
  }
  return std::make_pair(*x, *y);
}

std::string FormatOffset(double x, double y) {
  return Millimetres(x) + "," + Millimetres(y);
}

// Stricter than Number: neither blanks nor a plus are skipped, so "12" gives 12 and " 12" nothing.
// A number too large for int comes back as an error and is refused like 0 or 1000.
std::optional<int> ParseStart(std::string_view text) {
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 1 ||
      value > 999) {
    return std::nullopt;
  }
  return value;
}

namespace {

// The kinds of text an option has in the settings file, each over the field
// of the set-up that holds the option. Words: the value is its word's index.
template <auto kField, const auto& kWords>
constexpr SettingText Words() {
  // The field's value is used as an index without a check, so the word list needs an entry for
  // each value the field can hold. For a bool, false is the first word and true the second.
  return {[](const PrintSetup& s) { return std::string(kWords[static_cast<size_t>(s.*kField)]); },
          [](std::string_view text, PrintSetup& s) {
            // The match is exact, case included: "Yes" is not "yes" and leaves the field
            // untouched.
            auto word = std::find(std::begin(kWords), std::end(kWords), text);
            if (word == std::end(kWords)) return false;
            s.*kField = static_cast<std::remove_cvref_t<decltype(s.*kField)>>(word - kWords);
            return true;
          }};
}

// For free text: any string is accepted, the empty one too, so reading never answers false.
template <auto kField>
constexpr SettingText Text() {
  return {[](const PrintSetup& s) { return s.*kField; },
          [](std::string_view text, PrintSetup& s) {
            s.*kField = text;
            return true;
          }};
}

constexpr SettingText kStartText = {[](const PrintSetup& s) { return std::to_string(s.start); },
                                    [](std::string_view text, PrintSetup& s) {
                                      std::optional<int> start = ParseStart(text);
                                      // The set-up is assigned only after a successful parse,
                                      // which keeps the earlier start when the text is refused.
                                      if (start) s.start = *start;
                                      return start.has_value();
                                    }};

constexpr SettingText kOffsetText = {
    [](const PrintSetup& s) { return FormatOffset(s.offset_x, s.offset_y); },
    [](std::string_view text, PrintSetup& s) {
      auto offset = ParseOffset(text);
      // Both halves are set together or not at all; a bad y does not leave a new x behind.
      if (offset) std::tie(s.offset_x, s.offset_y) = *offset;
      return offset.has_value();
    }};

// The order carries the meaning: the word at index 0 is written for false, the one at index 1 for
// true. Swapping two words would reverse what existing settings files say.
constexpr std::string_view kLpt1OrSheet[] = {"lpt1", "sheet"};
constexpr std::string_view kFileOrQueue[] = {"file", "queue"};
constexpr std::string_view kNoOrYes[] = {"no", "yes"};
constexpr std::string_view kFormats[] = {"ascii", "csv", "vcard"};  // in ExportFormat's order

constexpr SettingText kPrinterText = Words<&PrintSetup::sheet, kLpt1OrSheet>();
constexpr SettingText kSheetText = Text<&PrintSetup::sheet_name>();
constexpr SettingText kQueueText = Text<&PrintSetup::queue>();
constexpr SettingText kSendText = Words<&PrintSetup::to_queue, kFileOrQueue>();
constexpr SettingText kOutlineText = Words<&PrintSetup::outline, kNoOrYes>();
constexpr SettingText kExportText = Words<&PrintSetup::export_format, kFormats>();

using O = SetupOption;
constexpr bool kOnceChanged = true;

// The screen's rows top to bottom, two options a key-bar cell; Q and F share
// the SENT TO row. A flag with a second word stands for that settings text.
// clang-format off
constexpr SetupOptionRow kOptions[] = {
  // option          settings key      row letter  flag of labels        settings text
  {O::kPrinter,      "labels.printer",  2,  'L',   {},                   kPrinterText},
  {O::kSheet,        "labels.sheet",    4,  'S',   {"--sheet"},          kSheetText},
  {O::kQueue,        "labels.queue",    6,  'Q',   {"--queue"},          kQueueText},
  {O::kSend,         "labels.send",     6,  'F',   {"--print", "queue"}, kSendText},
  {O::kStart,        "labels.start",    8,  'P',   {"--start"},          kStartText},
  {O::kOffset,       "labels.offset",  10,  'O',   {"--offset"},         kOffsetText},
  {O::kOutline,      "labels.outline", 12,  'T',   {"--outline", "yes"}, kOutlineText},
  {O::kExportFormat, "export.format",  14,  'E',   {},                   kExportText, kOnceChanged},
};
// clang-format on

// SetupOptionOf finds every option, and finds it once.
constexpr bool EveryOptionOnce() {
  // The size test alone would let one option appear twice while another is left out, so the rows
  // of each option are counted as well.
  if (std::size(kOptions) != kSetupOptionCount) return false;
  for (size_t i = 0; i < kSetupOptionCount; ++i) {
    int rows = 0;
    for (const SetupOptionRow& o : kOptions) rows += o.option == static_cast<SetupOption>(i);
    if (rows != 1) return false;
  }
  return true;
}
// An option added to the enum and its count without a row here stops the build. SetupOptionOf
// relies on this.
static_assert(EveryOptionOnce());

}  // namespace

std::span<const SetupOptionRow> SetupOptions() {
  return kOptions;
}

// The search result is dereferenced without a test for the end, which holds for the enumerators of
// SetupOption because EveryOptionOnce has checked the table.
const SetupOptionRow& SetupOptionOf(SetupOption option) {
  return *std::find_if(std::begin(kOptions), std::end(kOptions),
                       [&](const SetupOptionRow& o) { return o.option == option; });
}

const SetupOptionRow* SetupOptionOfLetter(int letter) {
  for (const SetupOptionRow& o : kOptions) {
    if (o.letter == letter) return &o;
  }
  return nullptr;
}

const SetupOptionRow* SetupOptionOfFlag(std::string_view flag) {
  for (const SetupOptionRow& o : kOptions) {
    // Rows without a flag have an empty name; without the first test an empty flag would match the
    // printer row.
    if (!o.flag.name.empty() && o.flag.name == flag) return &o;
  }
  return nullptr;
}

PrintSetup ReadPrintSetup(const platform::Settings& settings) {
  PrintSetup setup;
  // The answer of read is ignored on purpose: a refused text leaves the field at the default that
  // setup began with.
  for (const SetupOptionRow& o : kOptions) o.text.read(settings.Get(o.key), setup);
  // This has to wait until the loop is done, since the printer and the sheet name come from two
  // different rows.
  if (setup.sheet_name.empty()) setup.sheet = false;
  return setup;
}

void WritePrintSetup(const PrintSetup& setup, platform::Settings& settings) {
  for (const SetupOptionRow& o : kOptions) {
    std::string text = o.text.write(setup);
    if (o.written_once_changed) {
      // A fresh set-up gives the default when the key cannot be read. With no export.format in the
      // file, "ascii" compares equal and is skipped, while "csv" is written; once the file says
      // csv, going back to ascii is written too.
      PrintSetup in_file;
      o.text.read(settings.Get(o.key), in_file);
      // Skipping leaves the key exactly as it stands, even if it holds a word that read refused.
      if (o.text.write(in_file) == text) continue;
    }
    settings.Set(o.key, text);
  }
}

}  // namespace output
