// The screens of rebuilding indexes from the data file: the five indexes of
// the current list (the X command, or a missing index at open), and the
// catalog's index of DOS names. The rebuild loops are the store's.
#pragma once

#include "platform/console.h"
#include "record_data/record_state.h"
#include "screen/screen_state.h"
#include "store/store_state.h"

namespace lists {

// Throws the five indexes away and adds the keys of every live record again,
// showing the progress. All five indexes are open on entry; on return the
// whole set is open again and the record form drawn.
void Reindex(con::Console& console, screen::ScreenState& scr, store::StoreState& store,
             records::RecordState& record);

// For an index that could not be opened: the title panel, five fresh
// indexes, then Reindex.
void RebuildListIndexes(con::Console& console, screen::ScreenState& scr, store::StoreState& store,
                        records::RecordState& record);

// Opens the current list's files (store::OpenListFiles), rebuilding its
// indexes on the screen when one is missing, and saying so, until the space
// bar, when the list had to be repaired. A list whose records are gone is
// opened only when the user chooses to start it empty; else the program
// ends with exit code 1 and nothing changed.
void OpenCurrentList(con::Console& console, screen::ScreenState& scr, store::StoreState& store,
                     records::RecordState& record);

// Recreates NAMEFILE.INX from NAMEFILE.DTA behind "Please Wait .....". Both
// catalog files are open.
void RebuildCatalogIndex(con::Console& console, const screen::ScreenState& scr,
                         store::StoreState& store);

}  // namespace lists
