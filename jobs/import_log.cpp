// Writing the import log, CR LF line ends like every text file here. The
// log is a new file each time (a link at its name is removed, not
// followed), written as the import goes so that it stays whatever happens.
#include "jobs/import_log.h"

#include "platform/fresh_file.h"

namespace output {

ImportLog::ImportLog(std::string_view source, std::string_view list)
    : report_([this](std::string_view line) { WriteLine(line); }) {
  if (dos::CreateAnew(kImportLogFile, handle_) != dos::kOk) handle_ = dos::kNoHandle;
  WriteLine("Import of " + std::string(source) + " into " + std::string(list));
}

ImportLog::~ImportLog() {
  Flush();
  if (handle_ != dos::kNoHandle) dos::Close(handle_);
}

void ImportLog::WriteLine(std::string_view line) {
  if (handle_ == dos::kNoHandle) return;
  pending_.append(line);
  pending_.append("\r\n");
  if (pending_.size() >= 8192) Flush();
}

void ImportLog::Flush() {
  if (handle_ == dos::kNoHandle || pending_.empty()) return;
  size_t done = 0;
  // A log that cannot be written is given up; the import goes on.
  if (dos::Write(handle_, pending_.data(), pending_.size(), done) != dos::kOk ||
      done < pending_.size()) {
    dos::Close(handle_);
    handle_ = dos::kNoHandle;
  }
  pending_.clear();
}

void ImportLog::Finish(std::string_view summary) {
  WriteLine(summary);
  Flush();
  if (handle_ != dos::kNoHandle) dos::Close(handle_);
  handle_ = dos::kNoHandle;
}

}  // namespace output
