// The exchange commands. The list is opened as POSTROLL opens it (start-up
// for the current list, the catalog for a named one), with no screen: a fatal
// engine error is one line on standard error and the engine's exit code, the
// details in VACCESS.ERR.
#include "tools/postroll_tool/exchange_commands.h"

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "engine/engine.h"
#include "output/ascii_export.h"
#include "output/ascii_import.h"
#include "output/output_files.h"
#include "platform/directory_lock.h"
#include "platform/dos_files.h"
#include "platform/process_exit.h"
#include "platform/text_file.h"
#include "records/record_keys.h"
#include "screen/today.h"
#include "shell/session_state.h"
#include "store/catalog.h"
#include "store/catalog_startup.h"
#include "store/current_list.h"
#include "store/index_rebuild.h"
#include "store/list_files.h"
#include "tools/postroll_tool/fatal_report.h"
#include "tools/postroll_tool/tool_session.h"

namespace tool {
namespace {

// The scopes as the scope screen offers them, with the longest value each
// one's field takes.
struct ScopeOption {
  std::string_view word;
  // The code that options.scope receives. "all" has no row here, as it takes no value; ParseScope
  // handles it first.
  char scope;
  // Compared with the value's size in bytes before it is turned to capitals, so mark=AB is
  // refused.
  size_t width;
};
constexpr ScopeOption kScopes[] = {
    {"zip", 'Z', 15}, {"office", 'O', 10}, {"home", 'H', 10}, {"mark", 'F', 1}};

// Pairs a word of --order with the index that the listing follows.
struct OrderOption {
  std::string_view word;
  records::IndexOrder order;
};
constexpr OrderOption kOrders[] = {{"name", records::IndexOrder::kName},
                                   {"zip", records::IndexOrder::kZip},
                                   {"office", records::IndexOrder::kOfficePhone},
                                   {"home", records::IndexOrder::kHomePhone}};

}  // namespace

// Returns false in every case, so that a check can report and give up in one statement. RunImport
// also uses it for plain notes and ignores the result.
bool Fail(const char* command, const std::string& message) {
  std::fprintf(stderr, "postroll-tool %s: %s\n", command, message.c_str());
  return false;
}

namespace {

// Splits at the first '=', so a value may contain further ones: zip=9=1 has the value "9=1". An
// empty value, as in "zip=", is accepted. The options change only when the scope is valid.
bool ParseScope(const char* command, std::string_view text, Options& options) {
  if (text == "all") {
    options.scope = 'A';
    options.scope_value.clear();
    return true;
  }
  size_t eq = text.find('=');
  std::string_view word = text.substr(0, eq);
  for (const ScopeOption& s : kScopes) {
    // Without '=' the word is the whole text, so a bare "zip" matches no row and ends in the
    // message below.
    if (eq == std::string_view::npos || word != s.word) continue;
    std::string value(text.substr(eq + 1));
    if (value.size() > s.width) {
      return Fail(command, "a " + std::string(s.word) + " scope value holds at most " +
                               std::to_string(s.width) + " characters");
    }
    // Typed on the scope screen, letters come out as capitals.
    options.scope = s.scope;
    // The stored value has to be in capitals like one from the scope screen, or the same scope
    // could select other records here.
    options.scope_value = records::UpperKey(value);
    return true;
  }
  return Fail(command, "unknown scope '" + std::string(text) +
                           "' (all, zip=VALUE, office=VALUE, home=VALUE or mark=VALUE)");
}

}  // namespace

bool ParseOptions(const char* command, std::span<char*> args, bool takes_file, bool takes_listing,
                  Options& options) {
  for (size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    auto value = [&]() -> const char* { return i + 1 < args.size() ? args[++i] : nullptr; };
    if (arg == "--list") {
      const char* name = value();
      if (!name) return Fail(command, "--list needs a list's DOS name");
      options.list = name;
    } else if (takes_listing && arg == "--order") {
      const char* word = value();
      bool known = false;
      for (const OrderOption& o : kOrders) {
        if (word && o.word == word) {
          options.order = o.order;
          known = true;
        }
      }
      if (!known) return Fail(command, "--order takes name, zip, office or home");
    } else if (takes_listing && arg == "--scope") {
      const char* text = value();
      if (!text) return Fail(command, "--scope needs a scope");
      if (!ParseScope(command, text, options)) return false;
    } else if (takes_file && !options.file && (arg.empty() || arg[0] != '-')) {
      options.file = std::string(arg);
    } else {
      return Fail(command, "unexpected argument '" + std::string(arg) + "'");
    }
  }
  if (takes_file && !options.file) return Fail(command, "which file? import FILE [--list NAME]");
  return true;
}

// What POSTROLL keeps in memory while it runs, here for one command.
shell::SessionState& Session() {
  // Built on first use and shared by OpenList and the command that called it, which is how the
  // opened list reaches the command.
  static shell::SessionState session;
  return session;
}

// POSTROLL holds the data directory's lock while it runs; a list it has open
// is never touched from here, since both would keep headers of their own.
bool TakeDataDirectory(const char* command) {
  // The lock is on the current directory, where the commands look for the catalog and its lists.
  // The reason for a refusal comes back in why.
  std::string why;
  if (!platform::LockDataDirectory(".", &why)) return Fail(command, why);
  return true;
}

namespace {

// Opens the list path's files; an index that is missing, or a list the last
// run left open, is rebuilt from the data file as POSTROLL would rebuild it.
// A list whose records are gone is left alone: POSTROLL asks whether to start
// it empty, the tool reports it.
bool OpenListQuietly(const char* command, shell::SessionState& session) {
  // OpenList calls this last on both of its paths, once list_path is set.
  store::StoreState& store = session.store;
  // Asked before the files are opened, because the rebuild below takes its records from the data
  // file and has nothing to work from without it.
  if (store::ListRecordsGone(store.list_path.View())) {
    const std::string path = dos::HostPath(store.list_path.View());
    return Fail(command, "the records of " + path +
                             " are gone (its data file is missing); nothing was changed: "
                             "restore " +
                             path +
                             ".DAT from a backup, or start POSTROLL to "
                             "begin the list empty");
  }
  // The callback runs when the list needs repair. It creates the indexes anew and then fills them
  // from the records. The progress function given to the rebuild is empty, as there is no screen
  // to show it on.
  store::OpenListFiles(store, [&](store::ListRepair why) {
    // Only this kind of repair is reported; a rebuild for any other reason passes in silence.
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
  // Leaves the list's files open in the session, and each command closes them itself when it is
  // done.
  shell::SessionState& session = Session();
  // Installed before the engine starts, so that a fatal error during start-up is reported the same
  // way.
  InstallFatalReport();
  engine::EngineStartUp();

  if (!options.list) {
    // A catalog without a current list leaves it open which list is meant, so the user must name
    // one. In a directory that has neither file the start-up goes on.
    if (dos::FileExists(store::kCatalogDataFile) && !dos::FileExists(store::kCurrentListFile)) {
      return Fail(command, "no current list (" + std::string(store::kCurrentListFile) +
                               " is missing); name one with --list NAME");
    }
    // POSTROLL's start-up, with the rebuilds it would show done quietly.
    dos::MakeDir("POSTROLL");
    dos::MakeDir("MERGE");
    dos::MakeDir("ASCII");
    // The function passed in rebuilds the catalog's index, should the preparation call for it.
    store::PrepareCatalog(session.store, [&] { store::ReindexCatalog(session.store.catalog); });
    // Relies on PrepareCatalog having set the catalog's entry, so it can't move above that call.
    session.store.list_path = store::ListPathOf(session.store.catalog.entry.DosName.View());
    return OpenListQuietly(command, session);
  }

  // A named list has to be in a catalog that exists already; unlike the path above, this one makes
  // none.
  if (!dos::FileExists(store::kCatalogDataFile)) {
    return Fail(command, "no list catalog here (" + std::string(store::kCatalogDataFile) + ")");
  }
  store::CatalogState& catalog = session.store.catalog;
  store::OpenCatalog(catalog);
  // EngineOk tells how the last engine call went, so it has to be asked before another one is
  // made.
  if (!engine::EngineOk()) {
    return Fail(command, "the catalog's index is missing; start POSTROLL once to rebuild it");
  }
  std::string found;
  // Tries the name as typed, then in capitals, so --list friends finds FRIENDS. Both lookups run,
  // but the first match is kept, which prefers the exact spelling.
  for (const std::string& name : {*options.list, records::UpperKey(*options.list)}) {
    KeyString key(name);
    engine::DataRef ref = 0;
    engine::FindKey(catalog.index, ref, key);
    if (engine::EngineOk() && found.empty()) found = name;
  }
  // Closed before the result is judged, so that it is shut whether or not the name was found.
  store::CloseCatalog(catalog);
  if (found.empty()) return Fail(command, "no list '" + *options.list + "' in the catalog");
  dos::MakeDir("POSTROLL");
  dos::MakeDir("ASCII");
  // Takes the spelling that matched the catalog, not the one the user typed.
  session.store.list_path = store::ListPathOf(found);
  return OpenListQuietly(command, session);
}

int RunImport(std::span<char*> args) {
  const char* command = "import";
  Options options;
  if (!ParseOptions(command, args, true, false, options)) return kUsage;
  if (!TakeDataDirectory(command) || !OpenList(command, options)) return kFailed;
  shell::SessionState& session = Session();

  textfile::TextReader file;
  if (uint16_t code = file.Open(*options.file, "ImportAscii")) {
    store::CloseListFiles(session.store.list);
    Fail(command, "cannot open " + *options.file + " (DOS error " + std::to_string(code) + ")");
    return kFailed;
  }
  screen::RefreshToday(session.screen.today);
  output::ImportResult result = output::ImportRecords(file, session.store, session.record,
                                                      session.screen.today.sort.View(), nullptr);
  store::FlushListFiles(session.store.list);
  file.CloseChecked("ImportAscii");
  store::CloseListFiles(session.store.list);

  std::string list = output::CurrentDosName(session.store);
  std::printf("%ld records added to %s\n", static_cast<long>(result.added), list.c_str());
  std::fflush(stdout);
  if (result.incompatible) {
    Fail(command, *options.file + " line " + std::to_string(result.stopped_at) +
                      ": not in the ASCII format; the import stopped there");
    return kFailed;
  }
  return 0;
}

int RunExport(std::span<char*> args) {
  const char* command = "export";
  Options options;
  if (!ParseOptions(command, args, false, true, options)) return kUsage;
  if (!TakeDataDirectory(command) || !OpenList(command, options)) return kFailed;
  shell::SessionState& session = Session();

  session.record.order = options.order;
  session.listing.scope = options.scope;
  session.listing.scope_value.Assign(options.scope_value);
  std::string name = output::ExportFileName(session.store, dos::CurrentDir());
  int32_t count =
      output::ExportToFile(session.store, session.record, session.listing, name, nullptr);
  store::CloseListFiles(session.store.list);
  std::printf("%ld records written to %s\n", static_cast<long>(count), dos::HostPath(name).c_str());
  return 0;
}

}  // namespace tool
