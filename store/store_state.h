// The list store's share of the program-wide state: the current list's path
// and open file set, and the list catalog.
#pragma once

#include "engine/counted_string.h"
#include "engine/data_file.h"
#include "engine/key_index.h"
#include "store/catalog_entry.h"

namespace store {

// One mailing list on disk: the data file and its five indexes, all named
// "POSTROLL\" + DOS name + extension (each index's extension and key length
// are in record_data/index_table.h). The page stack knows the indexes by
// their addresses, so a set never moves while open.
struct ListFileSet {
  engine::RecordFile data;  // .DAT, AddressRecords
  engine::KeyIndex name;
  engine::KeyIndex zip;
  engine::KeyIndex mark;
  engine::KeyIndex office;
  engine::KeyIndex home;
};

struct CatalogState {
  engine::RecordFile file;  // NAMEFILE.DTA
  engine::KeyIndex index;   // NAMEFILE.INX, DOS names, unique
  CatalogEntry entry;       // the entry being read, listed, added or deleted
  engine::DataRef entry_ref = 0;
  bool open = false;
};

struct StoreState {
  CountedString<35> list_path;  // "POSTROLL\" + the current DOS name
  ListFileSet list;
  CatalogState catalog;
};

}  // namespace store
