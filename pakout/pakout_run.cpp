// Command line, archive open with its three attempts, walk, exit code.
#include "pakout/pakout_run.h"

#include "pakout/archive_walk.h"
#include "pakout/buffered_file_services.h"
#include "pakout/dos_routines.h"
#include "pakout/member_name.h"

namespace pakout {
namespace {

constexpr int kOpenAttempts = 3;

void WriteUsage(MessageOut& screen) {
  screen.Line("");
  screen.Line("PAKOUT 1.01  ZIP archive extractor");
  screen.Line("Extracts the stored, shrunk, reduced and imploded members of an archive");
  screen.Line("into the current directory. Free to copy and to pass on.");
  screen.Line("");
  screen.Line("Usage:  PakOut FILE[.zip]");
}

}  // namespace

std::string ArchiveName(const std::string& argument) {
  if (argument.find('.') != std::string::npos) return argument;
  return argument + ".ZIP";
}

int RunPakOut(const std::vector<std::string>& arguments, FileServices& files, MessageOut& screen) {
  if (arguments.size() != 1) {
    WriteUsage(screen);
    return kExitCannotStart;
  }
  std::string name = ArchiveName(arguments[0]);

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
  if (archive < 0 && name != arguments[0] && dos.last_error() == dos::kFileNotFound) {
    // File names are case-sensitive here: the extension as Linux writes it.
    const std::string lower = arguments[0] + ".zip";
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
  bool all_extracted = WalkArchive(dos, archive, screen, name);
  dos.Close(archive);
  if (dos.input_errors() > 0) return kExitCannotStart;
  if (dos.errors_reported() > 0) all_extracted = false;
  return all_extracted ? kExitAllExtracted : kExitNotAll;
}

}  // namespace pakout
