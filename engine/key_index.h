// B-tree indexes: the control block of an open index with its current
// position, and the operations that make, open, close, search, walk and change
// an index. Keys are CountedStrings of up to MaxKeyLen characters; every page
// goes through the engine's shared page stack.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "engine/counted_string.h"
#include "engine/data_file.h"
#include "engine/index_page.h"

namespace engine {

// One level of the position, from the root down: the page, and at the last
// step the current item (1 to ItemCount), above it the child taken (0 is
// LeftChild, k the child after item k).
struct PathStep {
  int32_t PathPage = 0;
  int32_t PathItem = 0;
};

// The control block of one open index. The caller owns it and passes it by
// reference; the page stack knows its pages by this block's address, so a
// block must stay where it is while open and be closed before it is made or
// opened again.
struct KeyIndex {
  RecordFile File;  // RecSize is the page size, RootRef the root as last stored
  bool AllowDup = false;
  uint8_t KeyLen = 0;
  int32_t Root = 0;   // working copy of RootRef; 0 for an empty index
  int32_t Depth = 0;  // valid steps in Path; 0 = no current key
  std::array<PathStep, kMaxLevels> Path{};
  // QueueDeleteKey calls since the block was made or opened that found no
  // entry to remove.
  uint32_t MissedDeletes = 0;
  // Entries the tree holds, or -1 while that is not known (an index opened);
  // kept by every change, so that a merge (tree_merge.h) knows its size.
  int64_t Entries = -1;
  bool SpareLeft = false;  // a merge left its spare file (tree_merge.h)
};

// Creates the index file (emptying an existing one) with an empty tree.
// EngineOk true; every failure, a key length over 40 included, is fatal.
void MakeIndex(KeyIndex& index, std::string_view name, uint8_t key_len, int dup_flag);
// Opens an existing index. EngineOk false when DOS cannot open it; fatal when
// it was made with another key length.
void OpenIndex(KeyIndex& index, std::string_view name, uint8_t key_len, int dup_flag);
// Writes back and drops the index's pages, writes the header, closes the file.
void CloseIndex(KeyIndex& index);
// As CloseIndex, but commits the file and leaves it open; the position stays.
void FlushIndex(KeyIndex& index);
// FlushFile of each data file and FlushIndex of each index, in that order,
// in two passes: every header and dirty page is written and its way to the
// disk started, then each file is committed, so that the disk works on all
// of them at once instead of one commit after another.
void FlushTogether(std::span<RecordFile* const> files, std::span<KeyIndex* const> indexes);
// CloseIndex, then erases the file. An erase failure is reported by the next
// engine operation that checks a DOS result.
void RemoveIndex(KeyIndex& index);

// Inserts an entry; key is cut to KeyLen in place. EngineOk false, nothing
// changed, when an equal entry exists. Clears the position.
void AddKey(KeyIndex& index, DataRef ref, KeyString& key);
// AddKey without its answer, for runs of adds: in an index that allows
// duplicates the entry may wait in the key buffer (key_buffer.h) until the
// next other operation on the index, or until the buffer is full. An entry
// equal to one held already is dropped, as AddKey refuses it. EngineOk is
// true; clears the position.
void QueueKey(KeyIndex& index, DataRef ref, KeyString& key);
// Removes the entry with this key (and, with duplicates, this DataRef); the
// stored DataRef comes back in ref. EngineOk false when none matched. Clears
// the position.
void DeleteKey(KeyIndex& index, DataRef& ref, KeyString& key);
// DeleteKey without its answer, for runs of deletes: in an index that allows
// duplicates the removal may wait in the key buffer until the next other
// operation on the index (a QueueKey included), or until the buffer is full.
// A removal that finds no entry changes nothing and counts in MissedDeletes.
// EngineOk is true; clears the position.
void QueueDeleteKey(KeyIndex& index, DataRef ref, KeyString& key);

// Exact lookup; see the position rules in key_search.cpp.
void FindKey(KeyIndex& index, DataRef& ref, KeyString& key);
// The first entry whose key is not less than key.
void SearchKey(KeyIndex& index, DataRef& ref, KeyString& key);
// The entry after the current one, or the first when there is none.
void NextKey(KeyIndex& index, DataRef& ref, KeyString& key);
// The entry before the current one, or the last when there is none.
void PrevKey(KeyIndex& index, DataRef& ref, KeyString& key);
// Clears the position; EngineOk is left alone. It reads nothing, so entries
// waiting in the key buffer may go on waiting.
inline void RewindIndex(KeyIndex& index) {
  index.Depth = 0;
}

// Cuts a caller's key to the index's key length in place.
inline void CutKey(KeyString& key, uint8_t key_len) {
  if (key.len > key_len) key.len = key_len;
}

}  // namespace engine
