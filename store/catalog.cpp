// Opening and closing the list catalog, reading, adding and removing entries.
#include "store/catalog.h"

#include <string>

#include "engine/engine_state.h"
#include "store/open_marker.h"

namespace store {

// The text has 21 characters, so 19 fill characters bring it to 40. PrepareCatalog takes the first
// eight, "POSTROLL", as the default list's DOS name, so a change to the start of the text changes
// that name too.
std::string DefaultListDescription() {
  std::string description = "POSTROLL DEFAULT FILE";
  while (description.size() < kDescriptionWidth) description.push_back('\xF9');
  return description;
}

void OpenCatalog(CatalogState& catalog) {
  // Set before the file is opened and cleared last in CloseCatalog: a run that stops in between
  // leaves the marker, and PrepareCatalog then rebuilds the chain and index.
  SetMarker(kCatalogMarkerBase);
  engine::OpenFile(catalog.file, kCatalogDataFile, kCatalogRecordSize);
  if (engine::EngineOk()) {
    engine::OpenIndex(catalog.index, kCatalogIndexFile, kCatalogKeyLength, 0);
  }
  catalog.open = true;
}

void CloseCatalog(CatalogState& catalog) {
  engine::CloseFile(catalog.file);
  engine::CloseIndex(catalog.index);
  catalog.open = false;
  ClearMarker(kCatalogMarkerBase);
}

void ClearCatalogEntry(CatalogEntry& entry) {
  entry.Status[0] = entry.Status[1] = entry.Status[2] = entry.Status[3] = 0;
  entry.Description.Clear();
  entry.DosName.Clear();
}

void GetCatalogEntry(CatalogState& catalog, engine::DataRef ref) {
  engine::GetRec(catalog.file, ref, &catalog.entry);
  catalog.entry_ref = ref;
}

void AddCatalogEntry(CatalogState& catalog) {
  // The record goes first because AddRec puts its slot number in entry_ref, which the key must
  // carry.
  engine::AddRec(catalog.file, catalog.entry_ref, &catalog.entry);
  KeyString key(catalog.entry.DosName.View());
  engine::AddKey(catalog.index, catalog.entry_ref, key);
}

void RemoveCatalogEntry(CatalogState& catalog) {
  KeyString key(catalog.entry.DosName.View());
  // DeleteKey works on a copy, so entry_ref still names the record for DeleteRec.
  engine::DataRef ref = catalog.entry_ref;
  engine::DeleteKey(catalog.index, ref, key);
  if (engine::EngineOk()) engine::DeleteRec(catalog.file, catalog.entry_ref);
}

}  // namespace store
