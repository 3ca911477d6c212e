// Command line, archive open with its three attempts, walk, exit code.
#include "pakout/pakout_run.h"

#include "pakout/archive_walk.h"
#include "pakout/buffered_file_services.h"
#include "pakout/dos_routines.h"
#include "pakout/member_name.h"

namespace pakout {
namespace {

// Carries one run from the arguments to the exit code: it parses the command line, sets up the
// password source, opens the archive, hands it to WalkArchive and weighs the result. The password
// source is ready before the archive is opened, but its question waits until the password is first
// requested. One DosRoutines object serves the opening, the walk and the close, and its last error
// and counters decide the second file name and the exit code.
constexpr int kOpenAttempts = 3;

void WriteUsage(MessageOut& screen) {
  screen.Line("");
  screen.Line("PAKOUT 1.01  ZIP archive extractor");
  screen.Line("Extracts the members of an archive into the current directory: stored,");
  screen.Line("shrunk, reduced, imploded, deflated, deflate64, bzip2 and LZMA members,");
  screen.Line("and those with the traditional encryption when the password is given.");
  screen.Line("  --password-file FILE   the password is the first line of FILE; without it");
  screen.Line("                         PAKOUT asks on the terminal at the first encrypted");
  screen.Line("                         member (an empty answer skips them)");
  screen.Line("Free to copy and to pass on.");
  screen.Line("");
  screen.Line("Usage:  PakOut [--password-file FILE] FILE[.zip]");
}

struct CommandLine {
  std::string archive;
  std::optional<std::string> password_file;
};

// Options, then exactly one archive name; false for anything else.
bool ParseCommandLine(const std::vector<std::string>& arguments, CommandLine& line) {
  size_t i = 0;
  // A lone "-" is too short for an option and is taken as the archive name.
  for (; i < arguments.size() && arguments[i].size() > 1 && arguments[i][0] == '-'; ++i) {
    if (arguments[i] == "--password-file" && i + 1 < arguments.size()) {
      // The value is consumed here whatever it looks like, even with a leading "-".
      line.password_file = arguments[++i];
    } else {
      return false;  // no other option; a password is never an argument
    }
  }
  if (i + 1 != arguments.size()) return false;
  line.archive = arguments[i];
  return true;
}

}  // namespace

std::string ArchiveName(const std::string& argument) {
  // A full stop in a directory counts too: "../pack" stays as it is, while "pack" becomes
  // "pack.ZIP".
  if (argument.find('.') != std::string::npos) return argument;
  return argument + ".ZIP";
}

int RunPakOut(const std::vector<std::string>& arguments, FileServices& files, MessageOut& screen,
              const PasswordQuestion& ask) {
  CommandLine line;
  if (!ParseCommandLine(arguments, line)) {
    WriteUsage(screen);
    return kExitCannotStart;
  }
  std::string name = ArchiveName(line.archive);
  // name is captured by reference, so the question shows the ".zip" form if the run switches to it
  // below; name must therefore outlive passwords.
  PasswordSource passwords([&] { return ask ? ask(ShownName(name)) : std::nullopt; });
  if (line.password_file) {
    std::optional<std::string> password = ReadPasswordFile(*line.password_file);
    if (!password) {
      screen.Line("Can't read the password file: " + ShownName(*line.password_file));
      return kExitCannotStart;
    }
    // A given password counts as asked already, so the terminal question never comes, even when
    // the file's first line is empty.
    passwords = PasswordSource::Given(*password);
  }

  BufferedFileServices buffered(files);
  DosRoutines dos(buffered, screen);
  auto open = [&](const std::string& candidate) {
    dos::Handle handle = -1;
    for (int attempt = 0; attempt < kOpenAttempts && handle < 0; ++attempt) {
      handle = dos.Open(candidate);
    }
    return handle;
  };
  dos::Handle archive = open(name);
  // The second name is tried only when ".ZIP" was added and no such file exists; any other error
  // stays with the first name. If both are missing, the message names the ".ZIP" form.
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
  bool all_extracted = WalkArchive(dos, archive, screen, name, passwords);
  dos.Close(archive);
  // Input errors outrank the walk's result, even when some members were extracted. A reported
  // error alone lowers success to kExitNotAll.
  if (dos.input_errors() > 0) return kExitCannotStart;
  if (dos.errors_reported() > 0) all_extracted = false;
  return all_extracted ? kExitAllExtracted : kExitNotAll;
}

}  // namespace pakout
