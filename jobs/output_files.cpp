// Listing file names, built from the current directory as the run read it,
// so the name shown, the file written and the batch line all agree.
#include "jobs/output_files.h"

namespace output {

std::string CurrentDosName(const store::StoreState& store) {
  std::string_view path = store.list_path.View();
  size_t cut = path.find_last_of('\\');
  return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

std::string ListingFileName(std::string_view current_dir, std::string_view directory,
                            std::string_view dos_name, std::string_view extension) {
  std::string name(current_dir);
  name += '\\';
  name += directory;
  name += '\\';
  name += dos_name;
  name += extension;
  return name;
}

void CreateExportFile(textfile::TextWriter& file, const std::string& file_name,
                      std::string_view place, bool named_by_user) {
  if (!named_by_user) {
    file.Create(file_name, place);
    return;
  }
  std::string why;
  if (!file.CreateNamed(file_name, place, why)) {
    textfile::RuntimeError(
        textfile::RuntimeFailure{dos::kAccessDenied, place, file_name, true, dos::LastErrno()});
  }
}

}  // namespace output
