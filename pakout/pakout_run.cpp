// Command line, archive open with its three attempts, target directory, walk,
// exit code.
#include "pakout/pakout_run.h"

#include <memory>

#include "pakout/archive_walk.h"
#include "pakout/buffered_file_services.h"
#include "pakout/command_line.h"
#include "pakout/dos_routines.h"
#include "pakout/listing.h"
#include "pakout/member_name.h"
#include "pakout/member_pattern.h"
#include "pakout/output_sinks.h"

namespace pakout {
namespace {

// Turns the program's arguments into one complete run and its exit code. RunPakOut settles the
// command line and the password source, stacks the file layers, opens the archive, then the target
// directory, and gives both to WalkArchive. The archive comes first, so a run that cannot open it
// makes no directory. After the walk come the end of the listing, the closes and the unmatched
// patterns, and only then is the exit code chosen.
constexpr int kOpenAttempts = 3;

// Opens the directory path names, making each missing part: the handle, or
// a DOS error code. The path is the user's own, so a link in it is followed.
uint16_t OpenTarget(FileServices& files, const std::string& path, dos::Handle& handle) {
  // Holds the deepest directory opened so far. An empty path opens nothing and yields
  // kCurrentDirectory, which the caller must not close; "a//b/" opens a, then b.
  dos::Handle dir = dos::kCurrentDirectory;
  size_t at = 0;
  if (!path.empty() && (path[0] == '/' || path[0] == '\\')) {
    if (uint16_t code = files.OpenDirectory(dos::kCurrentDirectory, "/", false, dir)) return code;
    at = 1;
  }
  while (at < path.size()) {
    size_t end = path.find_first_of("/\\", at);
    if (end == std::string::npos) end = path.size();
    const std::string part = path.substr(at, end - at);
    at = end + 1;
    if (part.empty()) continue;
    dos::Handle sub = dos::kNoHandle;
    uint16_t code = files.OpenDirectory(dir, part, true, sub);
    // The added "/." makes the system look inside the link, so its target directory is opened;
    // make is false, as the link already stands there.
    if (code == dos::kSymbolicLink) code = files.OpenDirectory(dir, part + "/.", false, sub);
    // The parent is closed before the code is checked, so a failure leaves no handle open.
    if (dir != dos::kCurrentDirectory) files.Close(dir);
    if (code != dos::kOk) return code;
    dir = sub;
  }
  handle = dir;
  return dos::kOk;
}

}  // namespace

std::string ArchiveName(const std::string& argument) {
  // Only the last name part counts: "../ARCH" and "V1.2/ARCH" get ".ZIP".
  const size_t separator = argument.find_last_of("/\\");
  const size_t last_part = separator == std::string::npos ? 0 : separator + 1;
  // For "V1.2/ARCH" the search starts at index 5, past the full stop in "V1.2", and the result is
  // "V1.2/ARCH.ZIP".
  if (argument.find('.', last_part) != std::string::npos) return argument;
  return argument + ".ZIP";
}

int RunPakOut(const std::vector<std::string>& arguments, FileServices& files, MessageOut& out,
              MessageOut& errors, const PasswordQuestion& ask) {
  const ParsedCommandLine parsed = ParseCommandLine(arguments);
  switch (parsed.outcome) {
    case ParsedCommandLine::Outcome::kHelp:
      for (const std::string& line : UsageLines()) out.Line(line);
      return kExitAllExtracted;
    case ParsedCommandLine::Outcome::kVersion:
      out.Line(kVersionLine);
      return kExitAllExtracted;
    case ParsedCommandLine::Outcome::kUsageError:
      if (!parsed.error.empty()) errors.Line(ShownName(parsed.error));
      for (const std::string& line : UsageLines()) out.Line(line);
      return kExitCannotStart;
    case ParsedCommandLine::Outcome::kRun:
      break;
  }
  const Options& line = parsed.options;
  // Standard output carries the piped bytes or the JSON document alone.
  MessageOut& screen = line.action == Action::kPipe || line.json ? errors : out;
  std::string name = ArchiveName(line.archive);
  // The lambda holds name by reference, so a question asked during the walk shows the name that
  // was opened, even after the switch to ".zip" below.
  PasswordSource passwords([&] { return ask ? ask(ShownName(name)) : std::nullopt; });
  if (line.password_file) {
    std::optional<std::string> password = ReadPasswordFile(*line.password_file);
    if (!password) {
      screen.Line("Can't read the password file: " + ShownName(*line.password_file));
      return kExitCannotStart;
    }
    // Replaces the asking source whole: one made by Given counts as already asked, so even an
    // empty first line leads to no question.
    passwords = PasswordSource::Given(*password);
  }

  // Calls pass from dos through buffered and sinks to files. Each layer is built over the one
  // before it, so this order of declaration must stay.
  OutputSinks sinks(files, line.action == Action::kPipe ? &out : nullptr);
  BufferedFileServices buffered(sinks);
  DosRoutines dos(buffered, screen);
  auto open = [&](const std::string& candidate) {
    dos::Handle handle = -1;
    for (int attempt = 0; attempt < kOpenAttempts && handle < 0; ++attempt) {
      handle = dos.Open(candidate);
    }
    return handle;
  };
  dos::Handle archive = open(name);
  // The names differ only when ArchiveName added ".ZIP". "ARCH" is tried as "ARCH.ZIP", then as
  // "ARCH.zip"; if neither is found, the message names "ARCH.ZIP".
  if (archive < 0 && name != line.archive && dos.last_error() == dos::kFileNotFound) {
    // File names are case-sensitive here: the extension as Linux writes it.
    const std::string lower = line.archive + ".zip";
    archive = open(lower);
    if (archive >= 0) {
      name = lower;
    } else if (dos.last_error() != dos::kFileNotFound) {
      name = lower;  // the error that stopped it is this name's
    }
  }
  if (archive < 0) {
    screen.Line("Can't open archive: " + ShownName(name) + " (" + DosErrorReason(dos.last_error()) +
                ")");
    return kExitCannotStart;
  }
  WalkSettings settings;
  settings.action = line.action;
  settings.keep_existing = line.keep_existing;
  if (line.directory) {
    if (uint16_t code = OpenTarget(buffered, *line.directory, settings.top)) {
      screen.Line("Can't make the directory: " + ShownName(*line.directory) + " (" +
                  DosErrorReason(code) + ")");
      dos.Close(archive);
      return kExitCannotStart;
    }
  }
  // Declared outside the condition because settings keeps a pointer to it and Unmatched is read
  // after the walk.
  MemberChooser chooser(line.members);
  if (!line.members.empty()) settings.chooser = &chooser;
  std::unique_ptr<Listing> listing;
  if (line.action == Action::kList) {
    listing = line.json ? MakeJsonListing(out, name) : MakeTextListing(out);
    settings.listing = listing.get();
  }
  bool all_extracted = WalkArchive(dos, archive, screen, name, passwords, settings);
  if (listing) listing->End();
  dos.Close(archive);
  if (settings.top != dos::kCurrentDirectory) buffered.Close(settings.top);
  for (const std::string& pattern : chooser.Unmatched()) {
    errors.Line("pakout: no member matches " + ShownName(pattern));
    all_extracted = false;
  }
  // Input errors outrank everything else and give 2; a reported error turns even a walk that
  // returned true into 1.
  if (dos.input_errors() > 0) return kExitCannotStart;
  if (dos.errors_reported() > 0) all_extracted = false;
  return all_extracted ? kExitAllExtracted : kExitNotAll;
}

}  // namespace pakout
