// The import log, ASCII/IMPORT.LOG below the data directory: written anew
// by every import, in UTF-8, one line for each value cut, letter
// transliterated, column or property not used and duplicate skipped, and
// the summary at the end. The log is a help, not part of the import: when
// it cannot be written the import goes on without it.
#pragma once

#include <string>
#include <string_view>

#include "exchange/import_report.h"
#include "platform/dos_files.h"

namespace output {

inline constexpr std::string_view kImportLogFile = "ASCII\\IMPORT.LOG";

class ImportLog {
 public:
  // Creates the log and writes its first line, naming the file imported and
  // the list.
  ImportLog(std::string_view source, std::string_view list);
  ImportLog(const ImportLog&) = delete;
  ImportLog& operator=(const ImportLog&) = delete;
  ~ImportLog();

  exchange::ImportReport& Report() { return report_; }
  // Writes the summary line and closes the log.
  void Finish(std::string_view summary);

 private:
  void WriteLine(std::string_view line);
  void Flush();

  dos::Handle handle_ = dos::kNoHandle;
  std::string pending_;
  exchange::ImportReport report_;
};

}  // namespace output
