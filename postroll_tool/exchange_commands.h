// postroll-tool import, export and reindex: a list's records in and out of
// the ASCII exchange file and its indexes rebuilt, from the command line,
// through the same code as the I, E and X commands of the main menu.
#pragma once

#include <span>

namespace tool {

// import FILE [--list NAME] [--format ascii|csv|vcard] [--skip-duplicates]:
// adds every line, row or card of FILE to the list (the current list by
// default); the format from FILE's extension when not given. Exit code 0,
// or 1 when FILE cannot be opened or is not in the format (what came before
// stays added).
int RunImport(std::span<char*> args);

// export [--list NAME] [--order name|zip|office|home]
//        [--scope all|zip=VALUE|office=VALUE|home=VALUE|mark=VALUE]
//        [--format ascii|csv|vcard] [--out FILE] [--bom] [--raw]:
// writes ASCII/NAME.ASC as the E command does (or NAME.CSV, NAME.VCF); by
// default every record in name order.
int RunExport(std::span<char*> args);

// reindex [--list NAME]: rebuilds the five indexes of the list (the current
// list by default) from its data file, as the X command does, and prints
// "N records indexed in LIST". Exit code 0, or 1 when the list cannot be
// opened or POSTROLL holds the directory.
int RunReindex(std::span<char*> args);

// duplicates [--list NAME]: lists the groups of likely duplicates, one
// paragraph a group, one line a record.
int RunDuplicates(std::span<char*> args);

}  // namespace tool
