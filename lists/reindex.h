// Rebuilding indexes from the data file, the only source of truth: the five
// indexes of the current list (the X command, or a missing index at open),
// and the catalog's index of DOS names.
#pragma once

#include "platform/console.h"
#include "shell/session_state.h"

namespace lists {

// Throws the five indexes away and adds the keys of every live record again,
// showing the progress. All five indexes are open on entry; on return the
// whole set is open again and the record form drawn.
void Reindex(con::Console& console, shell::SessionState& session);

// For an index that could not be opened: the title panel, five fresh
// indexes, then Reindex.
void RebuildListIndexes(con::Console& console, shell::SessionState& session);

// Recreates NAMEFILE.INX from NAMEFILE.DTA behind "Please Wait .....". Both
// catalog files are open.
void RebuildCatalogIndex(con::Console& console, shell::SessionState& session);

}  // namespace lists
