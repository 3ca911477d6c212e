// The labels command. The sheet, the start position and the queue are
// checked before the list is opened, so that a mistyped name costs nothing;
// the PDF goes to --pdf FILE, or to LABELS/NAME.PDF when it is printed.
#include "postroll_tool/labels_command.h"

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "exchange/import_report.h"
#include "jobs/print_setup.h"
#include "jobs/sheet_labels.h"
#include "platform/dos_files.h"
#include "platform/named_target.h"
#include "platform/print_queue.h"
#include "postroll_tool/tool_session.h"
#include "sheets/label_pdf.h"
#include "sheets/sheet_database.h"
#include "store/list_files.h"

namespace tool {
namespace {

constexpr const char* kCommand = "labels";
constexpr double kMmPerPoint = 25.4 / 72;

// The set-up's flags are read through its table of options, as its keys in
// POSTROLL.CFG are, so that the labels land where the L command puts them.
struct LabelOptions {
  bool list_sheets = false;
  std::string word;          // --sheets WORD
  output::PrintSetup setup;  // setup.sheet once --sheet is given
  std::optional<std::string> pdf;
  bool print = false;  // --print or --queue
};

// What a set-up flag that takes a value says when it is missing or is no
// text of its option.
constexpr std::pair<output::SetupOption, std::string_view> kRefusals[] = {
    {output::SetupOption::kSheet, "--sheet needs a sheet's name, e.g. --sheet \"Avery 5160\""},
    {output::SetupOption::kQueue, "--queue needs a print queue's name"},
    {output::SetupOption::kStart, "--start takes the number of the first label, 1 or more"},
    {output::SetupOption::kOffset,
     "--offset takes X,Y in millimetres, each from -50 to 50 (e.g. 1.5,-2)"},
};

std::string RefusalOf(const output::SetupOptionRow& option) {
  for (const auto& [refused, text] : kRefusals) {
    if (refused == option.option) return std::string(text);
  }
  return std::string(option.flag.name) + " needs a value";
}

bool Usage(const std::string& message) {
  return Fail(kCommand, message);
}

// Takes the options of this command out of args; the rest (--list, --order,
// --scope) are left for the shared parser.
bool ParseLabelOptions(std::span<char*> args, LabelOptions& o, std::vector<char*>& rest) {
  for (size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    auto value = [&]() -> const char* { return i + 1 < args.size() ? args[++i] : nullptr; };
    auto optional_word = [&]() -> const char* {
      if (i + 1 < args.size() && args[i + 1][0] != '-') return args[++i];
      return nullptr;
    };
    const output::SetupOptionRow* option = output::SetupOptionOfFlag(arg);
    if (arg == "--sheets") {
      o.list_sheets = true;
      if (const char* word = optional_word()) o.word = word;
    } else if (arg == "--pdf") {  // the set-up's file only, in a file of the caller's
      const char* file = value();
      if (!file) return Usage("--pdf needs a file name");
      o.pdf = file;
      o.setup.to_queue = false;
    } else if (option) {
      // The option's text in the settings file: its value, or the one text
      // the flag stands for.
      const char* text = option->flag.means.empty() ? value() : nullptr;
      bool read = option->flag.means.empty() ? text && option->text.read(text, o.setup)
                                             : option->text.read(option->flag.means, o.setup);
      if (!read) return Usage(RefusalOf(*option));
      // Beyond the text, as on the set-up screen: a sheet named is printed
      // on, and a queue named (--queue, --print QUEUE) is printed to.
      switch (option->option) {
        case output::SetupOption::kSheet:
          o.setup.sheet = true;
          break;
        case output::SetupOption::kSend:
          if (const char* queue = optional_word()) o.setup.queue = queue;
          [[fallthrough]];
        case output::SetupOption::kQueue:
          o.print = true;
          break;
        default:
          break;
      }
    } else {
      rest.push_back(args[i]);
    }
  }
  if (o.list_sheets) {
    if (!rest.empty()) return Usage("--sheets takes one word and nothing else");
    return true;
  }
  if (!o.setup.sheet) {
    return Usage("which sheet? --sheet \"BRAND PART\" (labels --sheets lists them)");
  }
  if (o.pdf && o.print) return Usage("either --pdf FILE or --print, not both");
  if (!o.pdf && !o.print) return Usage("where to? --pdf FILE or --print [QUEUE]");
  return true;
}

bool LoadDatabase(sheets::SheetDatabase& db) {
  std::string dir = sheets::SheetDatabase::DefaultDirectory();
  if (dir.empty() || !db.Load(dir)) {
    return Fail(kCommand,
                "no label-sheet database (libglabels-3.0/templates below the data directories; "
                "Debian's glabels-data installs it)");
  }
  return true;
}

int ListSheets(const LabelOptions& o) {
  sheets::SheetDatabase db;
  if (!LoadDatabase(db)) return kFailed;
  std::vector<const sheets::LabelSheet*> found = db.Search(o.word);
  if (found.empty()) {
    Fail(kCommand, "no sheet's name or description holds '" + o.word + "'");
    return kFailed;
  }
  for (const sheets::LabelSheet* s : found) {
    std::printf("%-26s %5.1f x %5.1f mm  %3zu on %-9s  %s\n", s->Name().c_str(),
                s->label_width * kMmPerPoint, s->label_height * kMmPerPoint, s->cells.size(),
                s->paper.c_str(), s->description.c_str());
  }
  return 0;
}

}  // namespace

int RunLabels(std::span<char*> args) {
  LabelOptions o;
  std::vector<char*> rest;
  if (!ParseLabelOptions(args, o, rest)) return kUsage;
  if (o.list_sheets) return ListSheets(o);
  Options options;
  if (!ParseOptions(kCommand, rest, kTakesListing, options)) return kUsage;

  sheets::SheetDatabase db;
  if (!LoadDatabase(db)) return kFailed;
  const sheets::LabelSheet* sheet = db.Find(o.setup.sheet_name);
  if (!sheet) {
    Fail(kCommand, "no sheet '" + o.setup.sheet_name +
                       "' in the label-sheet database (labels --sheets WORD lists them)");
    return kFailed;
  }
  sheets::Placement placement = output::LabelPlacement(o.setup);
  if (std::string why = sheets::CheckPlacement(*sheet, placement); !why.empty()) {
    Fail(kCommand, why);
    return kFailed;
  }
  // A queue the spooler does not know is refused before anything is written;
  // a spooler that cannot be reached still gets the labels written, and kept.
  std::string unreachable_why;
  if (o.setup.to_queue) {
    bool unreachable = false;
    if (!platform::QueueAvailable(o.setup.queue, &unreachable_why, &unreachable)) {
      if (!unreachable) {
        Fail(kCommand, unreachable_why);
        return kFailed;
      }
    } else {
      unreachable_why.clear();
    }
  }

  if (!TakeDataDirectory(kCommand) || !OpenList(kCommand, options)) return kFailed;
  ToolState& session = Session();
  session.record.order = options.order;
  session.listing.scope = options.scope;
  if (options.scope == 'E') {
    session.listing.scope_value.Assign("");
    session.listing.scope_email = options.scope_value;
  } else if (options.scope == 'T') {
    session.listing.scope_value.Assign("");
    session.listing.scope_text = options.scope_value;
  } else {
    session.listing.scope_value.Assign(options.scope_value);
  }
  std::string path = o.pdf ? *o.pdf : output::SheetLabelsFileName(session.store, dos::CurrentDir());
  if (!o.pdf) dos::MakeDir("LABELS");
  if (o.pdf) {
    dos::NamedTarget target;
    std::string why;
    if (!dos::ResolveNamedTarget(path, target, why)) {
      store::CloseListFiles(session.store.list);
      Fail(kCommand, why);
      return kFailed;
    }
  }
  output::SheetLabelsRun run =
      output::WriteSheetLabels(session.store, session.record, session.listing, *sheet, placement,
                               path, {}, o.pdf.has_value());
  store::CloseListFiles(session.store.list);
  if (!run.error.empty()) {
    Fail(kCommand, run.error);
    return kFailed;
  }
  if (run.labels == 0) {
    std::printf(
        "0 labels: no record of the listing has a city or a ZIP/postcode; no file written\n");
    return 0;
  }
  std::printf("%s on %s\n", exchange::Counted(run.labels, "label", "labels").c_str(),
              exchange::Counted(run.sheets, "sheet", "sheets").c_str());
  std::fflush(stdout);
  if (!unreachable_why.empty()) {
    Fail(kCommand,
         unreachable_why + "; nothing was printed; the labels are in " + dos::HostPath(path));
    return kFailed;
  }
  if (o.setup.to_queue) {
    platform::PrintJob job =
        platform::PrintFile(dos::HostPath(path), o.setup.queue, "Labels on " + sheet->Name());
    if (!job.sent) {
      Fail(kCommand, job.message + "; the labels are in " + dos::HostPath(path));
      return kFailed;
    }
  }
  return 0;
}

}  // namespace tool
