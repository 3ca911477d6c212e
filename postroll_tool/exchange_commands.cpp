// The exchange commands. The list is opened as POSTROLL opens it (start-up
// for the current list, the catalog for a named one), with no screen: a fatal
// engine error is one line on standard error and the engine's exit code, the
// details in VACCESS.ERR.
#include "postroll_tool/exchange_commands.h"

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "engine/engine.h"
#include "exchange/import_report.h"
#include "jobs/ascii_export.h"
#include "jobs/ascii_import.h"
#include "jobs/contact_export.h"
#include "jobs/contact_import.h"
#include "jobs/duplicate_groups.h"
#include "jobs/import_log.h"
#include "jobs/output_files.h"
#include "platform/directory_lock.h"
#include "platform/dos_files.h"
#include "platform/named_target.h"
#include "platform/process_exit.h"
#include "platform/text_file.h"
#include "postroll_tool/fatal_report.h"
#include "postroll_tool/tool_session.h"
#include "record_data/record_keys.h"
#include "record_data/today.h"
#include "store/catalog.h"
#include "store/catalog_startup.h"
#include "store/current_list.h"
#include "store/index_rebuild.h"
#include "store/list_files.h"
#include "store/record_writes.h"

namespace tool {
namespace {

// The scopes as the scope screen offers them, with the longest value each
// one's field takes.
struct ScopeOption {
  // Compared exactly, case included, with what stands before the '=' in the scope: "zip=123"
  // matches "zip", "ZIP=123" matches nothing.
  std::string_view word;
  char scope;
  // Counted in bytes; a value of exactly this size still passes, so mark=A is taken and mark=AB
  // refused.
  size_t width;
};
// "all", "email" and "text" are missing here because ParseScope deals with them before it walks
// the table; it sets no length limit on an address or a text.
constexpr ScopeOption kScopes[] = {
    {"zip", 'Z', 15}, {"office", 'O', 10}, {"home", 'H', 10}, {"mark", 'F', 1}};

struct OrderOption {
  std::string_view word;
  records::IndexOrder order;
};
// The error text for --order in ParseOptions spells these words out again, so a new order has to
// be added in both places.
constexpr OrderOption kOrders[] = {{"name", records::IndexOrder::kName},
                                   {"zip", records::IndexOrder::kZip},
                                   {"office", records::IndexOrder::kOfficePhone},
                                   {"home", records::IndexOrder::kHomePhone}};

}  // namespace

// The result is false whatever the message, so a bool function can report and give up in one
// return statement. Callers that return an exit code ignore the result, and RunImport also uses it
// for notes that leave the exit code alone.
bool Fail(const char* command, const std::string& message) {
  std::fprintf(stderr, "postroll-tool %s: %s\n", command, message.c_str());
  return false;
}

namespace {

// Turns the word after --scope into a scope letter and a value. It may have changed options before
// it returns false, so the caller must not go on with them after a failure.
bool ParseScope(const char* command, std::string_view text, Options& options) {
  if (text == "all") {
    options.scope = 'A';
    // Drops the value of an earlier --scope on the same command line, as in "--scope zip=123
    // --scope all".
    options.scope_value.clear();
    return true;
  }
  // Only the first '=' splits, so "text=a=b" looks for "a=b". Without one, substr takes the whole
  // text as the word, which is why the tests below also ask whether eq was found: a bare "zip"
  // must not pass as a scope.
  size_t eq = text.find('=');
  std::string_view word = text.substr(0, eq);
  if (eq != std::string_view::npos && word == "email") {
    // The whole address, as written; matched with case aside.
    options.scope = 'E';
    options.scope_value = std::string(text.substr(eq + 1));
    if (options.scope_value.empty()) return Fail(command, "an email scope needs an address");
    return true;
  }
  if (eq != std::string_view::npos && word == "text") {
    // Any text (UTF-8), in any field or second-half value, case and
    // accents aside.
    options.scope = 'T';
    options.scope_value = std::string(text.substr(eq + 1));
    // Finds nothing both in an empty text and in one made of spaces alone, so one test refuses
    // both.
    if (options.scope_value.find_first_not_of(' ') == std::string::npos) {
      return Fail(command, "a text scope needs a text");
    }
    return true;
  }
  for (const ScopeOption& s : kScopes) {
    if (eq == std::string_view::npos || word != s.word) continue;
    std::string value(text.substr(eq + 1));
    if (value.size() > s.width) {
      return Fail(command, "a " + std::string(s.word) + " scope value holds at most " +
                               std::to_string(s.width) + " characters");
    }
    // Typed on the scope screen, letters come out as capitals.
    options.scope = s.scope;
    // An empty value gets this far: "zip=" gives scope Z with nothing in scope_value.
    options.scope_value = records::UpperKey(value);
    return true;
  }
  // Reached by an unknown word and also by a known one that lacks its '=', such as "office".
  return Fail(
      command,
      "unknown scope '" + std::string(text) +
          "' (all, zip=VALUE, office=VALUE, home=VALUE, mark=VALUE, email=ADDRESS or text=TEXT)");
}

}  // namespace

// Reads the arguments from left to right. The bits in takes say which options the command knows;
// one it does not know falls through to the "unexpected argument" branch, as --bom does for
// import. A repeated option overrides the earlier one, but a second file name is refused. On false
// the message is already out and the callers return kUsage.
bool ParseOptions(const char* command, std::span<char*> args, unsigned takes, Options& options) {
  for (size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    // Moves i on to the value, so the loop does not read it again as an option. The value is taken
    // whatever it looks like: "--list --bom" asks for a list named "--bom". Null when the option
    // is the last argument.
    auto value = [&]() -> const char* { return i + 1 < args.size() ? args[++i] : nullptr; };
    // Tested without looking at takes, so every command that parses its options here accepts
    // --list.
    if (arg == "--list") {
      const char* name = value();
      if (!name) return Fail(command, "--list needs a list's DOS name");
      options.list = name;
    } else if ((takes & kTakesListing) && arg == "--order") {
      const char* word = value();
      bool known = false;
      for (const OrderOption& o : kOrders) {
        // A missing word is null and matches no order, so it ends in the same message as a wrong
        // one.
        if (word && o.word == word) {
          options.order = o.order;
          known = true;
        }
      }
      if (!known) return Fail(command, "--order takes name, zip, office or home");
    } else if ((takes & kTakesListing) && arg == "--scope") {
      const char* text = value();
      if (!text) return Fail(command, "--scope needs a scope");
      if (!ParseScope(command, text, options)) return false;
    } else if ((takes & kTakesFormat) && arg == "--format") {
      // The condition runs first and moves i, so args[i] is then the value itself: with --format
      // at 2, value() makes i 3 and args[3] is "csv". A missing value becomes an empty word, which
      // the last branch refuses.
      std::string_view word = value() ? std::string_view(args[i]) : std::string_view();
      if (word == "ascii") {
        options.format = Format::kAscii;
      } else if (word == "csv") {
        options.format = Format::kCsv;
      } else if (word == "vcard") {
        options.format = Format::kVcard;
      } else {
        return Fail(command, "--format takes ascii, csv or vcard");
      }
    } else if ((takes & kTakesImport) && arg == "--skip-duplicates") {
      options.skip_duplicates = true;
    } else if ((takes & kTakesExport) && arg == "--out") {
      const char* name = value();
      if (!name || !*name) return Fail(command, "--out needs a file name");
      options.out = name;
    } else if ((takes & kTakesExport) && arg == "--bom") {
      options.bom = true;
    } else if ((takes & kTakesExport) && arg == "--raw") {
      // The empty check has to come before arg[0], which an empty argument does not have. A file
      // whose name begins with '-' must be given with a path, such as ./-old.asc.
      options.raw = true;
    } else if ((takes & kTakesFile) && !options.file && (arg.empty() || arg[0] != '-')) {
      options.file = std::string(arg);
    } else {
      return Fail(command, "unexpected argument '" + std::string(arg) + "'");
    }
  }
  if ((takes & kTakesFile) && !options.file) {
    return Fail(command, "which file? import FILE [--list NAME]");
  }
  // Checked after the loop, so that --bom may stand before or after --format csv. The same goes
  // for --raw.
  if (options.bom && options.format != Format::kCsv) {
    return Fail(command, "--bom is for --format csv");
  }
  if (options.raw && options.format != Format::kCsv) {
    return Fail(command, "--raw is for --format csv");
  }
  return true;
}

// What POSTROLL keeps in memory while it runs, here for one command.
ToolState& Session() {
  // Built at the first call and kept until the program ends. OpenList and the commands all get
  // this one object, which is how a command finds the list that OpenList opened.
  static ToolState session;
  return session;
}

// POSTROLL holds the data directory's lock while it runs; a list it has open
// is never touched from here, since both would keep headers of their own.
bool TakeDataDirectory(const char* command) {
  // The lock is on the current directory, where the catalog and the lists are looked for. It must
  // be taken before OpenList, which can make directories and rebuild files.
  std::string why;
  if (!platform::LockDataDirectory(".", &why)) return Fail(command, why);
  return true;
}

namespace {

// Opens the list path's files; an index that is missing, or a list the last
// run left open, is rebuilt from the data file as POSTROLL would rebuild it.
// A list whose records are gone is left alone: POSTROLL asks whether to start
// it empty, the tool reports it.
bool OpenListQuietly(const char* command, ToolState& session) {
  // The caller must have set store.list_path; both the check and the opening go by it.
  store::StoreState& store = session.store;
  if (store::ListRecordsGone(store.list_path.View())) {
    const std::string path = dos::HostPath(store.list_path.View());
    return Fail(command, "the records of " + path +
                             " are gone (its data file is missing); nothing was changed: "
                             "restore " +
                             path +
                             ".DAT from a backup, or start POSTROLL to "
                             "begin the list empty");
  }
  // The callback runs when OpenListFiles finds that a repair is needed. The reason decides only
  // whether a note is printed; the rebuild is the same for each.
  store::OpenListFiles(store, [&](store::ListRepair why) {
    if (why == store::ListRepair::kStaleHeader) {
      std::fprintf(stderr,
                   "postroll-tool %s: the header of %s.DAT named a live record as a deleted "
                   "slot; its deleted-slot chain and indexes were rebuilt from the records\n",
                   command, dos::HostPath(store.list_path.View()).c_str());
    }
    store::MakeListIndexes(store.list, store.list_path.View());
    store::ReindexList(store.list, store.list_path.View(), session.record, [](int32_t) {});
  });
  return true;
}

}  // namespace

// Opens the list: the current one as POSTROLL's start-up does, or the named
// one from the catalog. Directories and a missing catalog are made as at
// start-up.
bool OpenList(const char* command, const Options& options) {
  ToolState& session = Session();
  // Installed before the engine starts, so that a fatal error during start-up or while opening the
  // list is already reported as one line.
  InstallFatalReport();
  engine::EngineStartUp();

  if (!options.list) {
    // Refused only when a catalog exists without a current list. With neither there, the code goes
    // on and PrepareCatalog sets up the catalog as in a new directory.
    if (dos::FileExists(store::kCatalogDataFile) && !dos::FileExists(store::kCurrentListFile)) {
      return Fail(command, "no current list (" + std::string(store::kCurrentListFile) +
                               " is missing); name one with --list NAME");
    }
    // POSTROLL's start-up, with the rebuilds it would show done quietly.
    dos::MakeDir("POSTROLL");
    dos::MakeDir("MERGE");
    dos::MakeDir("ASCII");
    store::PrepareCatalog(session.store, [&] { store::ReindexCatalog(session.store.catalog); });
    // Read after PrepareCatalog, since the path comes from the catalog entry that is current by
    // then.
    session.store.list_path = store::ListPathOf(session.store.catalog.entry.DosName.View());
    return OpenListQuietly(command, session);
  }

  // With --list a missing catalog is an error and is not made, as a new one could not hold the
  // name asked for.
  if (!dos::FileExists(store::kCatalogDataFile)) {
    return Fail(command, "no list catalog here (" + std::string(store::kCatalogDataFile) + ")");
  }
  store::CatalogState& catalog = session.store.catalog;
  store::OpenCatalog(catalog);
  // Tells how OpenCatalog went, so it has to be asked before the next engine call.
  if (!engine::EngineOk()) {
    return Fail(command, "the catalog's index is missing; start POSTROLL once to rebuild it");
  }
  std::string found;
  // The name is tried as typed and then in capitals, and the first hit is kept: "mail" finds a
  // list MAIL unless one is stored as "mail". A name already in capitals is looked up twice with
  // the same result.
  for (const std::string& name : {*options.list, records::UpperKey(*options.list)}) {
    KeyString key(name);
    engine::DataRef ref = 0;
    engine::FindKey(catalog.index, ref, key);
    if (engine::EngineOk() && found.empty()) found = name;
  }
  // The catalog was needed only to confirm the name, so it is closed before either outcome; found
  // is a string of its own and outlasts it.
  store::CloseCatalog(catalog);
  if (found.empty()) return Fail(command, "no list '" + *options.list + "' in the catalog");
  dos::MakeDir("POSTROLL");
  dos::MakeDir("ASCII");
  session.store.list_path = store::ListPathOf(found);
  return OpenListQuietly(command, session);
}

// Parses, locks, opens the list, then opens the input, so an unreadable input file is noticed with
// the list already open. Records added before the import stops stay in the list, even when the
// exit code is kFailed.
int RunImport(std::span<char*> args) {
  const char* command = "import";
  Options options;
  if (!ParseOptions(command, args, kTakesFile | kTakesFormat | kTakesImport, options)) {
    return kUsage;
  }
  // The order matters: if the lock is refused, || stops there and OpenList never runs.
  if (!TakeDataDirectory(command) || !OpenList(command, options)) return kFailed;
  ToolState& session = Session();
  // Has a value here, because ParseOptions refuses a command with kTakesFile that names no file.
  const std::string& name = *options.file;

  // The guess from the file stands unless --format was given; each of the three lines below
  // overrides it.
  output::ImportFormat format = output::FormatOfFile(name);
  if (options.format == Format::kAscii) format = output::ImportFormat::kAscii;
  if (options.format == Format::kCsv) format = output::ImportFormat::kCsv;
  if (options.format == Format::kVcard) format = output::ImportFormat::kVcard;
  output::ImportOptions import_options;
  import_options.skip_duplicates = options.skip_duplicates;
  if (format == output::ImportFormat::kAscii) import_options.utf8 = output::FileIsUtf8(name);

  textfile::TextReader file;
  dos::Handle handle = dos::kNoHandle;
  // Just one of file and handle gets opened: the ASCII import reads through the TextReader, the
  // others take their bytes from the handle. Each branch of the import below closes the one it
  // used.
  uint16_t code = format == output::ImportFormat::kAscii
                      ? file.Open(name, "ImportAscii")
                      : dos::Open(name, dos::OpenMode::kRead, handle);
  // Nonzero is a DOS error code. The list is open by now and has to be closed on this way out too.
  if (code) {
    store::CloseListFiles(session.store.list);
    Fail(command, "cannot open " + name + " (DOS error " + std::to_string(code) + ")");
    return kFailed;
  }
  records::RefreshToday(session.today);
  std::string list = output::CurrentDosName(session.store);
  output::ImportLog log(name, list);
  // A view into session.today, so the date must not be refreshed again while the import runs.
  std::string_view today = session.today.sort.View();
  output::ImportResult result;
  if (format == output::ImportFormat::kAscii) {
    result = output::ImportRecords(file, session.store, session.record, today, nullptr,
                                   &log.Report(), import_options);
    file.CloseChecked("ImportAscii");
  } else {
    // The handle is also passed on through SourceFileOf, so it stays open until ImportContacts has
    // returned.
    result = output::ImportContacts(format, output::FileBytes(handle, "ImportContacts"),
                                    session.store, session.record, today, nullptr, &log.Report(),
                                    import_options, output::SourceFileOf(handle));
    dos::Close(handle);
  }
  // The list is flushed and closed before the summary is printed, so the count is not announced
  // while the files are still open.
  store::FlushListFiles(session.store.list);
  store::CloseListFiles(session.store.list);

  const exchange::ImportCounts& counts = log.Report().Counts();
  std::string summary = exchange::Counted(result.added, "record", "records") + " added to " + list +
                        exchange::CountsSuffix(counts);
  log.Finish(summary);
  std::printf("%s\n", summary.c_str());
  // Pushes the summary out before the notes on standard error, which keeps the order when both go
  // to the same terminal.
  std::fflush(stdout);
  if (!counts.not_used.empty()) {
    std::string names;
    // Puts the comma before each name but the first: A, B and C give "A, B, C".
    for (const std::string& n : counts.not_used) names += (names.empty() ? "" : ", ") + n;
    Fail(command, "not used: " + names + " (see ASCII/IMPORT.LOG)");
  } else if (counts.cut || counts.transliterated || counts.duplicates) {
    Fail(command, "the details are in ASCII/IMPORT.LOG");
  }
  // The import's own reason comes first; the fixed texts fill in by format when it gave none. This
  // is the one outcome after the import that changes the exit code.
  if (result.incompatible) {
    std::string_view what = !counts.stopped_why.empty() ? std::string_view(counts.stopped_why)
                            : format == output::ImportFormat::kCsv
                                ? "no column of its header row is known"
                            : format == output::ImportFormat::kVcard
                                ? "it holds no vCard"
                                : "not in the ASCII format; the import stopped there";
    Fail(command, name + " line " + std::to_string(result.stopped_at) + ": " + std::string(what));
    return kFailed;
  }
  return 0;
}

int RunExport(std::span<char*> args) {
  const char* command = "export";
  Options options;
  if (!ParseOptions(command, args, kTakesListing | kTakesFormat | kTakesExport, options)) {
    return kUsage;
  }
  if (!TakeDataDirectory(command) || !OpenList(command, options)) return kFailed;
  ToolState& session = Session();

  // The export functions get no order or scope of their own; they are handed these session fields,
  // which must be filled in first.
  session.record.order = options.order;
  session.listing.scope = options.scope;
  // An address or a text goes into a field of its own and scope_value is emptied. The other values
  // fit the widths in kScopes, which ParseScope has checked.
  if (options.scope == 'E') {
    session.listing.scope_value.Assign("");
    session.listing.scope_email = options.scope_value;
  } else if (options.scope == 'T') {
    session.listing.scope_value.Assign("");
    session.listing.scope_text = options.scope_value;
  } else {
    session.listing.scope_value.Assign(options.scope_value);
  }
  // Without --format the export is ASCII. The extension of --out is not looked at, unlike import's
  // file name: "--out people.csv" alone writes ASCII.
  output::ExportFormat format = options.format == Format::kCsv     ? output::ExportFormat::kCsv
                                : options.format == Format::kVcard ? output::ExportFormat::kVcard
                                                                   : output::ExportFormat::kAscii;
  const bool named = options.out.has_value();
  std::string name =
      named ? *options.out : output::ExportFileNameFor(session.store, dos::CurrentDir(), format);
  if (named) {
    dos::NamedTarget target;
    std::string why;
    // Asked before any record is written, so a name that cannot be used ends the command early.
    // The resolved target is not used further here; the export gets the name again.
    if (!dos::ResolveNamedTarget(name, target, why)) {
      store::CloseListFiles(session.store.list);
      Fail(command, why);
      return kFailed;
    }
  }
  // The ASCII call takes neither bom nor raw; nothing is lost, as ParseOptions accepts those two
  // only with csv.
  int32_t count =
      format == output::ExportFormat::kAscii
          ? output::ExportToFile(session.store, session.record, session.listing, name, nullptr,
                                 named)
          : output::ExportContactsToFile(session.store, session.record, session.listing, name,
                                         format, options.bom, nullptr, options.raw, named);
  store::CloseListFiles(session.store.list);
  // With the records on standard output, the summary goes to standard error.
  std::fprintf(name == "-" ? stderr : stdout, "%s written to %s\n",
               exchange::Counted(count, "record", "records").c_str(),
               name == "-" ? "standard output" : dos::HostPath(name).c_str());
  return 0;
}

int RunReindex(std::span<char*> args) {
  const char* command = "reindex";
  Options options;
  // With 0 for takes, --list is the only option accepted.
  if (!ParseOptions(command, args, 0, options)) return kUsage;
  if (!TakeDataDirectory(command) || !OpenList(command, options)) return kFailed;
  ToolState& session = Session();
  // The rebuild of the X command, without its screen.
  store::ReindexList(session.store.list, session.store.list_path.View(), session.record,
                     [](int32_t) {});
  // Counted while the data file is still open, before CloseListFiles.
  const int32_t live = engine::LiveRecs(session.store.list.data);
  store::CloseListFiles(session.store.list);
  std::string list = output::CurrentDosName(session.store);
  std::printf("%s indexed in %s\n", exchange::Counted(live, "record", "records").c_str(),
              list.c_str());
  return 0;
}

int RunDuplicates(std::span<char*> args) {
  const char* command = "duplicates";
  Options options;
  if (!ParseOptions(command, args, 0, options)) return kUsage;
  // Opening a list may repair it: never while POSTROLL has it open.
  if (!TakeDataDirectory(command) || !OpenList(command, options)) return kFailed;
  store::ListFileSet& list = Session().store.list;
  // Holds record references, not records; the list must stay open until the loop below has read
  // each one.
  std::vector<std::vector<engine::DataRef>> groups = output::DuplicateGroups(list);
  // One buffer for all records: ReadRecord fills it anew, so each line has to be printed before
  // the next read.
  records::RecordState state;
  for (size_t g = 0; g < groups.size(); ++g) {
    // The blank line goes between groups: three groups get two. With no group nothing is printed
    // and the exit code is still 0.
    if (g > 0) std::printf("\n");
    for (engine::DataRef ref : groups[g]) {
      store::ReadRecord(list, ref, state);
      std::printf("%s\n", output::DuplicateLine(state.record, state.half).c_str());
    }
  }
  store::CloseListFiles(list);
  return 0;
}

}  // namespace tool
