// Postroll.def, read and written as a text file.
#include "shell/current_list.h"

#include <string>

#include "platform/text_file.h"

namespace shell {

// Keeps the name of the list in use in a small text file and builds the list's path from it:
// kListDirectory, a backslash, then the name. Reading and writing both leave list_path matching
// entry.DosName.
CountedString<35> ListPathOf(std::string_view dos_name) {
  std::string path(kListDirectory);
  path += '\\';
  path += dos_name;
  return CountedString<35>(path);
}

void ReadCurrentListName(ShellState& shell) {
  textfile::TextReader in;
  in.OpenChecked(kCurrentListFile, "ReadCurrentListName");
  std::string name;
  in.ReadLine(name, kDosNameWidth);
  in.CloseChecked("ReadCurrentListName");
  shell.catalog.entry.DosName.Assign(name);
  shell.list_path = ListPathOf(shell.catalog.entry.DosName.View());
}

void WriteCurrentListName(ShellState& shell) {
  textfile::TextWriter out;
  out.Create(kCurrentListFile, "WriteCurrentListName");
  out.Write(shell.catalog.entry.DosName.View());
  shell.list_path = ListPathOf(shell.catalog.entry.DosName.View());
  out.Close();
  // The file must be closed by now; the name and path in memory then come from it.
  ReadCurrentListName(shell);
}

}  // namespace shell
