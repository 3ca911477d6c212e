// The list store's share of the program-wide state: the current list's path
// and open file set, and the list catalog.
#pragma once

#include <string>

#include "engine/counted_string.h"
#include "engine/data_file.h"
#include "engine/key_index.h"
#include "store/catalog_entry.h"

namespace store {

// The open second-half file of a list (store/second_half_file.h); no handle
// while the list has none.
struct HalfFile {
  dos::Handle Handle = dos::kNoHandle;
  std::string Name;  // "POSTROLL\NAME.XTR", set while the list is open
};

// One mailing list on disk: the data file and its five indexes, all named
// "POSTROLL\" + DOS name + extension (each index's extension and key length
// are in record_data/index_table.h), and beside them the records' second
// halves (.XTR) and the e-mail index (.EMX), which the five's loops and
// orders leave out. The page stack knows the indexes by their addresses, so
// a set never moves while open.
struct ListFileSet {
  engine::RecordFile data;  // .DAT, AddressRecords
  engine::KeyIndex name;
  engine::KeyIndex zip;
  engine::KeyIndex mark;
  engine::KeyIndex office;
  engine::KeyIndex home;
  HalfFile halves;         // .XTR
  engine::KeyIndex email;  // .EMX, records::EmailKey of each record with an e-mail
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
