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

}  // namespace output
