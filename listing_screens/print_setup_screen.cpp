// The print set-up screen on the choice screens' cycle. Rows, letters and the
// key bar's order come from the set-up's table of options, so that the screen
// and the settings file cannot drift apart; words, values and actions are here.
#include "listing_screens/print_setup_screen.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "jobs/contact_export.h"
#include "jobs/output_files.h"
#include "jobs/print_setup.h"
#include "jobs/user_settings.h"
#include "listing_screens/choice_screen.h"
#include "platform/cp437.h"
#include "platform/print_queue.h"
#include "screen/edit_field.h"
#include "screen/help_viewer.h"
#include "screen/key_bar_messages.h"
#include "screen/key_bar_table.h"
#include "screen/keyboard.h"
#include "screen/screen_text.h"
#include "screen/text_cursor.h"
#include "screen/title_panel.h"
#include "screen/windows.h"
#include "sheets/sheet_database.h"

namespace output {
namespace {

using screen::CellPart;
using screen::KeyCell;
using screen::ScreenText;
constexpr screen::ColourRole kText = screen::ColourRole::kLabel;
constexpr screen::ColourRole kHead = screen::ColourRole::kHotLetter;
constexpr screen::ColourRole kValue = screen::ColourRole::kValue;

constexpr std::string_view kIntro =
    "This screen chooses where the L command prints labels, and what E writes.";

// The screen's words for each option of the table, in SetupOption's order:
// the heading at the option's row, the line under it and the words of its
// key-bar cell. F has no heading: its value is Q's, on the SENT TO row.
struct OptionWords {
  SetupOption option;
  std::string_view heading;
  std::string_view cell;
  std::string_view help;
  bool heading_clicks = true;  // a click on the heading stands for the letter
};
constexpr bool kDeadHeading = false;  // PRINTER: is the one heading a click does nothing on

constexpr OptionWords kOptionWords[] = {
    {SetupOption::kPrinter, "PRINTER:", "{L}PT1",
     " L: continuous labels on LPT1, as always. S: labels on a sheet, as a PDF.", kDeadHeading},
    {SetupOption::kSheet, "SHEET:", "{S}heet",
     " S finds a sheet by a part of its name or kind: 5160, L7160, Herma, address."},
    {SetupOption::kQueue, "SENT TO:", "{Q}ueue",
     " Q names a print queue (empty for the default one); F keeps the PDF only."},
    {SetupOption::kSend, "", "{F}ile Only", ""},
    {SetupOption::kStart, "START POSITION:", "{P}osition",
     " P: the first label used on the first sheet, counted row by row."},
    {SetupOption::kOffset, "OFFSET:", "{O}ffset",
     " O moves every label by X,Y millimetres: right and down, or back."},
    {SetupOption::kOutline, "TEST OUTLINE:", "{T}est Outline",
     " T draws the edge of every label, to check the fit on plain paper."},
    {SetupOption::kExportFormat, "EXPORT FORMAT:", "{E}xport Format",
     " E: the list's own ASCII file, CSV for spreadsheets, or vCards."},
};

constexpr bool InOptionOrder() {
  if (std::size(kOptionWords) != kSetupOptionCount) return false;
  for (size_t i = 0; i < kSetupOptionCount; ++i) {
    if (kOptionWords[i].option != static_cast<SetupOption>(i)) return false;
  }
  return true;
}
static_assert(InOptionOrder());

const OptionWords& WordsOf(SetupOption option) {
  return kOptionWords[static_cast<size_t>(option)];
}

constexpr int kHeadingCol = 2;
constexpr int kValueCol = 19;
constexpr int kPromptRow = 16;

// The key bar: help and return, then the options from the third cell on,
// two a cell in the table's order, the upper half first; a click on a half
// is its option's letter.
constexpr KeyCell kFixedCells[] = {
    {1, CellPart::kUpper, screen::kHelpCell, {"{F1}-Help"}},
    {1, CellPart::kLower, 'R', {"", "", "{R}eturn"}},
    {2, CellPart::kWhole, screen::kNoClick, {"SELECT:"}},
};
constexpr int kFirstOptionCell = 3;

std::vector<KeyCell> SetupCells() {
  std::vector<KeyCell> cells(std::begin(kFixedCells), std::end(kFixedCells));
  std::span<const SetupOptionRow> options = SetupOptions();
  for (size_t i = 0; i < options.size(); ++i) {
    std::string_view words = WordsOf(options[i].option).cell;
    bool upper = i % 2 == 0;
    cells.push_back({kFirstOptionCell + static_cast<int>(i / 2),
                     upper ? CellPart::kUpper : CellPart::kLower, options[i].letter,
                     upper ? std::array<std::string_view, 3>{words}
                           : std::array<std::string_view, 3>{"", "", words}});
  }
  return cells;
}

// The headings and their help lines, under the line that says what the
// screen is for.
std::vector<ScreenText> SetupTexts() {
  std::vector<ScreenText> texts = {{kHeadingCol, 1, kText, kIntro}};
  for (const SetupOptionRow& o : SetupOptions()) {
    const OptionWords& words = WordsOf(o.option);
    if (words.heading.empty()) continue;
    texts.push_back({kHeadingCol, o.row, kHead, words.heading});
    texts.push_back({kHeadingCol, o.row + 1, kText, words.help});
  }
  return texts;
}

// A heading's zone in 0-based mouse cells: the heading and the cell after it.
// Work-area row r is the screen's row kWorkAreaTop + r - 1, counted from 1.
std::vector<screen::HotZone> SetupHeadingZones() {
  std::vector<screen::HotZone> zones;
  for (const SetupOptionRow& o : SetupOptions()) {
    const OptionWords& words = WordsOf(o.option);
    if (words.heading.empty() || !words.heading_clicks) continue;
    int row = screen::kWorkAreaTop - 2 + o.row;
    int col = kHeadingCol - 1;
    zones.push_back({row, row, col, col + static_cast<int>(words.heading.size()), o.letter});
  }
  return zones;
}

// The letters that choose, in the key bar's order.
std::string SetupChoices() {
  std::string letters;
  for (const SetupOptionRow& o : SetupOptions()) letters += o.letter;
  return letters;
}

// The sheet search's result pages: nine sheets a page, chosen by number.
constexpr int kPerPage = 9;
constexpr int kFirstResultRow = 3;

constexpr KeyCell kResultCells[] = {
    {1, CellPart::kUpper, screen::kHelpCell, {"{F1}-Help"}},
    {1, CellPart::kLower, 'R', {"", "", "{R}eturn"}},
    {2, CellPart::kWhole, screen::kNoClick, {"SELECT:"}},
    {3, CellPart::kWhole, screen::kNoClick, {"{1}-{9}", "Choose Sheet"}},
    {4, CellPart::kWhole, 'N', {"{N}ext Page"}},
    {5, CellPart::kWhole, 'P', {"{P}revious", "Page"}},
};

// The nine result lines, in 0-based mouse cells.
constexpr screen::HotZone kResultLines[] = {
    {5, 5, 1, 78, '1'},   {6, 6, 1, 78, '2'},   {7, 7, 1, 78, '3'},
    {8, 8, 1, 78, '4'},   {9, 9, 1, 78, '5'},   {10, 10, 1, 78, '6'},
    {11, 11, 1, 78, '7'}, {12, 12, 1, 78, '8'}, {13, 13, 1, 78, '9'},
};

constexpr double kMmPerPoint = 25.4 / 72;

std::string Shown(std::string_view utf8, size_t width) {
  std::string text = cp437::FromUtf8(utf8);
  return text.size() > width ? text.substr(0, width) : text;
}

// A sheet as one line: name, label size, labels per sheet, paper, kind.
std::string SheetLine(const sheets::LabelSheet& s) {
  char size[64];
  std::snprintf(size, sizeof size, "%.1f x %.1f mm, %zu on %s", s.label_width * kMmPerPoint,
                s.label_height * kMmPerPoint, s.cells.size(), s.paper.c_str());
  return s.Name() + "  " + size + "  " + s.description;
}

std::string OffsetText(const PrintSetup& setup) {
  if (setup.offset_x == 0 && setup.offset_y == 0) return "NONE";
  return FormatOffset(setup.offset_x, setup.offset_y) + " MM (X RIGHT, Y DOWN)";
}

class SetupScreen {
 public:
  SetupScreen(con::Console& console, screen::ScreenState& scr, store::StoreState& store,
              records::RecordState& rec, ListingChoices& listing, platform::Settings& settings)
      : console_(console),
        scr_(scr),
        store_(store),
        rec_(rec),
        listing_(listing),
        settings_(settings),
        setup_(ReadPrintSetup(settings)) {}

  void Run() {
    const std::vector<KeyCell> cells = SetupCells();
    const std::vector<screen::HotZone> headings = SetupHeadingZones();
    const std::string choices = SetupChoices();
    for (;;) {
      std::vector<ScreenText> texts = SetupTexts();
      std::array<std::string, kSetupOptionCount> values;  // texts points into them
      for (const SetupOptionRow& o : SetupOptions()) {
        if (WordsOf(o.option).heading.empty()) continue;
        std::string& value = values[static_cast<size_t>(o.option)];
        value = ValueOf(o.option);
        texts.push_back({kValueCol, o.row, kValue, value});
      }
      ChoiceScreen choice{.texts = texts,
                          .bar = {screen::KeyBarFrame::kChoice, cells, headings},
                          .choices = choices,
                          .help = PrintSetupHelp,
                          .title_on_other_scan = true};
      int key = RunChoiceScreen(console_, scr_, store_, rec_, listing_, choice);
      if (key == 0) return;
      if (const SetupOptionRow* option = SetupOptionOfLetter(key); option && Act(option->option)) {
        Save();
      }
    }
  }

 private:
  // The value beside an option's heading.
  std::string ValueOf(SetupOption option) {
    switch (option) {
      case SetupOption::kPrinter:
        return setup_.sheet ? "LABEL SHEET" : "LPT1";
      case SetupOption::kSheet:
        if (setup_.sheet_name.empty()) return "NONE CHOSEN";
        if (const sheets::LabelSheet* sheet = Sheet()) return Shown(SheetLine(*sheet), 59);
        return Shown(setup_.sheet_name + "  (NOT FOUND)", 59);
      case SetupOption::kQueue:
      case SetupOption::kSend: {
        std::string file = "LABELS\\" + CurrentDosName(store_) + ".PDF";
        if (!setup_.to_queue) return "FILE ONLY: " + file;
        if (setup_.queue.empty()) return "THE DEFAULT PRINT QUEUE (" + file + ")";
        return Shown("PRINT QUEUE " + setup_.queue + " (" + file + ")", 59);
      }
      case SetupOption::kStart: {
        std::string start = std::to_string(setup_.start);
        if (const sheets::LabelSheet* sheet = Sheet()) {
          start += " OF " + std::to_string(sheet->cells.size());
        }
        return start;
      }
      case SetupOption::kOffset:
        return OffsetText(setup_);
      case SetupOption::kOutline:
        return setup_.outline ? "ON" : "OFF";
      case SetupOption::kExportFormat:
        return std::string(ExportFormatName(setup_.export_format)) + "  (" +
               ExportFileNameFor(store_, "", setup_.export_format).substr(1) + ")";
    }
    return {};
  }

  // The database is read the first time a sheet is looked up.
  const sheets::SheetDatabase& Database() {
    if (!db_loaded_) {
      std::string dir = sheets::SheetDatabase::DefaultDirectory();
      if (!dir.empty()) db_.Load(dir);
      db_loaded_ = true;
    }
    return db_;
  }
  const sheets::LabelSheet* Sheet() {
    return setup_.sheet_name.empty() ? nullptr : Database().Find(setup_.sheet_name);
  }

  // Edits text at the prompt row; nothing when the user leaves with Esc.
  template <size_t N>
  std::optional<std::string> Ask(std::string_view prompt, std::string_view now) {
    CountedString<N> field;
    field.Assign(cp437::FromUtf8(now));
    screen::SelectWorkArea(console_);
    screen::SelectColours(console_, scr_, kText);
    // The field editor shows its mode on the hint row, where the last help
    // line stands: the line makes way while the prompt is up.
    console_.GotoXY(1, screen::kHintRow);
    console_.ClrEol();
    console_.GotoXY(2, kPromptRow);
    console_.ClrEol();
    console_.Write(prompt);
    screen::ShowTextCursor(console_, scr_);
    int col = 2 + static_cast<int>(prompt.size());
    screen::FieldEnd end = screen::EditField(console_, scr_, field, static_cast<int>(N), col,
                                             kPromptRow, false, false);
    screen::HideTextCursor(console_);
    if (end.exit == screen::FieldExit::kFinished) return std::nullopt;
    return cp437::ToUtf8(screen::TrimBlanks(field.View()));
  }

  void Message(std::string_view text) { screen::KeyBarMessage(console_, scr_, 2, Shown(text, 76)); }

  // Acts on the option of the letter typed; true when the set-up changed.
  bool Act(SetupOption option) {
    switch (option) {
      case SetupOption::kPrinter:
        setup_.sheet = false;
        return true;
      case SetupOption::kSheet:
        return ChooseSheet();
      case SetupOption::kQueue: {
        auto queue = Ask<30>("Print queue (empty: the default): ", setup_.queue);
        if (!queue) return false;
        std::string why;
        if (!platform::QueueAvailable(*queue, &why)) {
          Message(why);
          return false;
        }
        setup_.queue = *queue;
        setup_.to_queue = true;
        return true;
      }
      case SetupOption::kSend:
        setup_.to_queue = false;
        return true;
      case SetupOption::kStart: {
        auto text = Ask<3>("First label on the first sheet: ", std::to_string(setup_.start));
        if (!text) return false;
        std::optional<int> start = ParseStart(*text);
        const sheets::LabelSheet* sheet = Sheet();
        int cells = sheet ? static_cast<int>(sheet->cells.size()) : 999;
        if (!start || *start > cells) {
          Message("The start position is a label of the sheet: 1 to " + std::to_string(cells));
          return false;
        }
        setup_.start = *start;
        return true;
      }
      case SetupOption::kOffset: {
        auto text =
            Ask<15>("Offset X,Y in millimetres: ", FormatOffset(setup_.offset_x, setup_.offset_y));
        if (!text) return false;
        auto offset = ParseOffset(*text);
        if (!offset) {
          Message("The offset is X,Y in millimetres, each from -50 to 50, e.g. 1.5,-2");
          return false;
        }
        setup_.offset_x = offset->first;
        setup_.offset_y = offset->second;
        return true;
      }
      case SetupOption::kOutline:
        setup_.outline = !setup_.outline;
        return true;
      case SetupOption::kExportFormat:  // the next format, round: ASCII, CSV, VCARD
        setup_.export_format = setup_.export_format == ExportFormat::kAscii ? ExportFormat::kCsv
                               : setup_.export_format == ExportFormat::kCsv ? ExportFormat::kVcard
                                                                            : ExportFormat::kAscii;
        return true;
    }
    return false;
  }

  bool ChooseSheet() {
    auto word = Ask<30>("Sheet name or a part of it: ", "");
    if (!word) return false;
    const sheets::SheetDatabase& db = Database();
    if (db.Sheets().empty()) {
      Message("No label-sheet database: install glabels-data");
      return false;
    }
    const sheets::LabelSheet* chosen = db.Find(*word);
    std::vector<const sheets::LabelSheet*> found = db.Search(*word);
    if (!chosen && found.size() == 1) chosen = found.front();
    if (!chosen && found.empty()) {
      Message("No sheet's name or kind holds \"" + *word + "\"");
      return false;
    }
    if (!chosen) chosen = PickFrom(*word, found);
    if (!chosen) return false;
    setup_.sheet = true;
    setup_.sheet_name = chosen->Name();
    if (setup_.start > static_cast<int>(chosen->cells.size())) setup_.start = 1;
    return true;
  }

  // The result pages; the chosen sheet, or nothing after R or Esc.
  const sheets::LabelSheet* PickFrom(const std::string& word,
                                     const std::vector<const sheets::LabelSheet*>& found) {
    size_t pages = (found.size() + kPerPage - 1) / kPerPage;
    size_t page = 0;
    for (;;) {
      std::vector<std::string> lines;
      lines.push_back(Shown(std::to_string(found.size()) + " sheets hold \"" + word + "\". Page " +
                                std::to_string(page + 1) + " of " + std::to_string(pages) +
                                "; choose one by its number:",
                            76));
      size_t first = page * kPerPage;
      size_t count = std::min<size_t>(kPerPage, found.size() - first);
      for (size_t i = 0; i < count; ++i) {
        lines.push_back(std::to_string(i + 1) + "  " + Shown(SheetLine(*found[first + i]), 72));
      }
      std::vector<ScreenText> texts;
      texts.push_back({2, 1, kText, lines[0]});
      for (size_t i = 1; i < lines.size(); ++i) {
        texts.push_back({2, kFirstResultRow + static_cast<int>(i) - 1, kValue, lines[i]});
      }
      ChoiceScreen choice{.texts = texts,
                          .bar = {screen::KeyBarFrame::kChoice, kResultCells, kResultLines},
                          .choices = "123456789NP",
                          .help = PrintSetupHelp,
                          .title_on_other_scan = true};
      int key = RunChoiceScreen(console_, scr_, store_, rec_, listing_, choice);
      if (key == 0) return nullptr;  // back to the set-up screen
      if (key == 'N' && page + 1 < pages) ++page;
      if (key == 'P' && page > 0) --page;
      if (key >= '1' && key <= '9' && static_cast<size_t>(key - '1') < count) {
        return found[first + static_cast<size_t>(key - '1')];
      }
    }
  }

  void Save() {
    WritePrintSetup(setup_, settings_);
    std::string why;
    if (!SaveUserSettings(settings_, &why)) Message(why);
  }

  con::Console& console_;
  screen::ScreenState& scr_;
  store::StoreState& store_;
  records::RecordState& rec_;
  ListingChoices& listing_;
  platform::Settings& settings_;
  PrintSetup setup_;
  sheets::SheetDatabase db_;
  bool db_loaded_ = false;
};

}  // namespace

void PrintSetupHelp(con::Console& console, screen::ScreenState& scr, store::StoreState& store,
                    records::RecordState&, ListingChoices&) {
  screen::ShowHelpTopics(console, scr, {"{701}", "{702}"});
  screen::DrawTitlePanel(console, scr, store.list_path.View());
}

void PrintSetupScreen(con::Console& console, screen::ScreenState& scr, store::StoreState& store,
                      records::RecordState& rec, ListingChoices& listing,
                      platform::Settings& settings) {
  screen::DrawTitlePanel(console, scr, store.list_path.View());
  SetupScreen(console, scr, store, rec, listing, settings).Run();
}

}  // namespace output
