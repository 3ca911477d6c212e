// Marker files, made durable with the directory that holds them.
#include "store/open_marker.h"

#include "platform/dos_files.h"

namespace store {

namespace {
// Makes and removes the small files that tell the next run whether a list or the catalog was
// closed. After a successful change the directory is committed as well, since the name itself is
// stored there: "POSTROLL\SMITH" commits POSTROLL, and "NAMEFILE" commits ".".
std::string DirectoryOf(std::string_view base) {
  size_t slash = base.find_last_of("\\/");
  return slash == std::string_view::npos ? std::string(".") : std::string(base.substr(0, slash));
}
}  // namespace

std::string MarkerName(std::string_view base) {
  return std::string(base) + ".OPN";
}

bool MarkerExists(std::string_view base) {
  return dos::FileExists(MarkerName(base));
}

void SetMarker(std::string_view base) {
  // A marker from an earlier run already serves, so it is left as it is.
  if (MarkerExists(base)) return;
  dos::Handle handle;
  if (dos::Create(MarkerName(base), handle) != dos::kOk) return;
  dos::Commit(handle);
  dos::Close(handle);
  dos::CommitDirectory(DirectoryOf(base));
}

void ClearMarker(std::string_view base) {
  if (dos::Erase(MarkerName(base)) == dos::kOk) dos::CommitDirectory(DirectoryOf(base));
}

}  // namespace store
