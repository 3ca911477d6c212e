// Postroll.def, read and written as a text file.
#include "store/current_list.h"

#include <string>

#include "platform/text_file.h"

namespace store {

// Carries the current list's DOS name between Postroll.def, the catalog entry buffer and the list
// path, so that a name SMITH gives the path POSTROLL\SMITH. Writing ends in a read of the same
// file, so after either call the buffer and the path hold what the file says.
CountedString<35> ListPathOf(std::string_view dos_name) {
  std::string path(kListDirectory);
  path += '\\';
  path += dos_name;
  return CountedString<35>(path);
}

void ReadCurrentListName(StoreState& store) {
  textfile::TextReader in;
  in.OpenChecked(kCurrentListFile, "ReadCurrentListName");
  std::string name;
  in.ReadLine(name, kDosNameWidth);
  in.CloseChecked("ReadCurrentListName");
  store.catalog.entry.DosName.Assign(name);
  store.list_path = ListPathOf(store.catalog.entry.DosName.View());
}

void WriteCurrentListName(StoreState& store) {
  textfile::TextWriter out;
  out.Create(kCurrentListFile, "WriteCurrentListName");
  out.Write(store.catalog.entry.DosName.View());
  store.list_path = ListPathOf(store.catalog.entry.DosName.View());
  // The file is closed first so that the read below finds the complete name.
  out.Close();
  ReadCurrentListName(store);
}

}  // namespace store
