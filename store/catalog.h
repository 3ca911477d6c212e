// The list catalog: NAMEFILE.DTA holds one 54-byte entry per list, and its
// index NAMEFILE.INX the lists' DOS names (unique keys). It is open only at
// start-up and while the files screen shows.
#pragma once

#include <string_view>

#include "store/store_state.h"

namespace store {

inline constexpr std::string_view kCatalogDataFile = "NAMEFILE.DTA";
inline constexpr std::string_view kCatalogIndexFile = "NAMEFILE.INX";
inline constexpr uint8_t kCatalogKeyLength = 40;
// The catalog's open marker is "NAMEFILE.OPN".
inline constexpr std::string_view kCatalogMarkerBase = "NAMEFILE";

// The default list's description: its name padded with 249 to 40 characters.
std::string DefaultListDescription();

// OpenFile on the data file; when it exists, OpenIndex on the index. EngineOk
// tells whether both opened.
void OpenCatalog(CatalogState& catalog);
void CloseCatalog(CatalogState& catalog);
// Status 0, description and DOS name empty.
void ClearCatalogEntry(CatalogEntry& entry);

// The catalog entry buffer as stored, and back.
void GetCatalogEntry(CatalogState& catalog, engine::DataRef ref);
// Adds the entry buffer to the data file and its DOS name to the index.
void AddCatalogEntry(CatalogState& catalog);
// Takes the entry buffer's DOS name out of the index and, only when the index
// held it, the entry at entry_ref out of the data file.
void RemoveCatalogEntry(CatalogState& catalog);

}  // namespace store
