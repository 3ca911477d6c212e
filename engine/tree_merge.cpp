// Writing a tree again with a sorted run merged in: the tree's entries are
// read in key order (a page from the page stack when it is there, which is
// its newest state, else from the file, leaving the stack as it was), merged
// with the run's, and built into the spare file "<name with its last
// character changed>", which then swaps names with the index file. The old
// tree stays in the spare, to be written over by the next merge (cheaper
// than a new file, whose blocks must be found, and whose removal waits for
// the disk), until the next flush or close removes it.
#include "engine/tree_merge.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/data_file.h"
#include "engine/engine_fatal.h"
#include "engine/engine_state.h"
#include "engine/key_index.h"
#include "engine/page_stack.h"
#include "engine/tree_load.h"
#include "platform/dos_files.h"
#include "platform/write_behind.h"

namespace engine {
namespace {

// The bytes of pages handed to the new file at a time, and read from the
// old one at a time while that pays.
constexpr size_t kMergeChunkBytes = size_t{64} << 10;
constexpr size_t kRunBytes = size_t{64} << 10;

// The tree's entries in key order. Each level keeps a copy of its page and
// how many of its items have been delivered.
class TreeReader {
 public:
  explicit TreeReader(KeyIndex& index) : index_(index), levels_(kMaxLevels) {
    if (index.Root != 0) Descend(index.Root);
  }

  // The next entry (its ChildRef is the page's, not the entry's), or nullptr
  // after the last; it stays good until the call after the next.
  const PageItem* Next() {
    while (depth_ > 0) {
      Level& top = levels_[depth_ - 1];
      if (top.delivered < top.page.ItemCount) {
        const PageItem* item = &top.page.Item(++top.delivered);
        // The levels below this one are loaded anew; this page stays.
        if (item->ChildRef != 0) Descend(item->ChildRef);
        return item;
      }
      --depth_;
    }
    return nullptr;
  }

 private:
  struct Level {
    IndexPage page;
    int delivered;
  };

  // Down from page_no along the first children to a leaf.
  void Descend(int32_t page_no) {
    while (page_no != 0) {
      if (depth_ >= kMaxLevels) FailWith(index_.File, page_no, kIndexDamaged);
      Level& level = levels_[depth_++];
      Load(page_no, level.page);
      level.delivered = 0;
      page_no = level.page.LeftChild;
    }
  }

  void Load(int32_t page_no, IndexPage& page) {
    if (const PageSlot* slot = CachedPage(index_, page_no)) {
      page = slot->Page;
      return;
    }
    RecordFile& file = index_.File;
    if (page_no < 1 || page_no >= file.SlotCount) FailWith(file, page_no, kIndexDamaged);
    DecodePage(Raw(page_no), index_.KeyLen, page);
    if (PageFault(page, index_.KeyLen, page_no, file.SlotCount)) {
      FailWith(file, page_no, kIndexDamaged);
    }
  }

  // The bytes of page page_no. A tree written by a merge or a rebuild has
  // its leaves in key order, front to back: the pages after one read then
  // come in the same read. While such reads serve fewer than two pages each
  // (a tree grown by insertions), pages are read one at a time, and a read
  // of pages is tried again every 64 reads.
  const uint8_t* Raw(int32_t page_no) {
    RecordFile& file = index_.File;
    const size_t size = file.RecSize;
    if (page_no >= run_first_ && page_no < run_first_ + run_count_) {
      ++served_;
      return run_.data() + static_cast<size_t>(page_no - run_first_) * size;
    }
    if (run_reads_ > 0 && served_ < 2 * run_reads_) {
      single_left_ = 64;
      served_ = run_reads_ = 0;
    }
    if (single_left_ > 0) {
      --single_left_;
      uint8_t* raw = Buffers().Transfer;
      GetRec(file, page_no, raw);
      return raw;
    }
    if (run_.empty()) run_.resize(std::max<size_t>(1, kRunBytes / size) * size);
    const int32_t most = static_cast<int32_t>(run_.size() / size);
    run_first_ = page_no;
    run_count_ =
        ReadSlots(file, page_no, std::min(most, file.SlotCount - page_no), run_.data(), page_no);
    ++run_reads_;
    ++served_;
    return run_.data();
  }

  KeyIndex& index_;
  std::vector<Level> levels_;
  int depth_ = 0;
  std::vector<uint8_t> run_;
  int32_t run_first_ = 0, run_count_ = 0;
  int64_t run_reads_ = 0, served_ = 0;
  int single_left_ = 0;
};

std::string MergeFileName(const RecordFile& file) {
  return MergeSpareName(file.Name.View());
}

}  // namespace

std::string MergeSpareName(std::string_view index_name) {
  std::string name(index_name);
  if (!name.empty()) name.back() = name.back() == '$' ? '~' : '$';
  return name;
}

void RemoveMergeSpare(KeyIndex& index) {
  if (!index.SpareLeft) return;
  index.SpareLeft = false;
  // The name goes at once, the blocks with the last close, which is left to
  // the write-behind thread: freeing a large file's blocks takes a while.
  const std::string name = MergeFileName(index.File);
  dos::Handle handle = dos::kNoHandle;
  if (dos::Open(name, dos::OpenMode::kRead, handle) != dos::kOk) handle = dos::kNoHandle;
  dos::Erase(name);
  dos::CloseBehind(handle);
}

int64_t TreeEntries(KeyIndex& index) {
  if (index.Entries >= 0) return index.Entries;
  TreeReader reader(index);
  int64_t count = 0;
  while (reader.Next()) ++count;
  index.Entries = count;
  return count;
}

bool MergeRunIntoTree(KeyIndex& index, const SortedRun& run, bool remove) {
  const int64_t held = TreeEntries(index);
  const int64_t count = remove ? held - run.count : held + run.count;
  if (count < 0 || TreeHeight(count) > kMaxLevels) return false;
  RecordFile& file = index.File;
  const std::string name = MergeFileName(file);

  KeyIndex fresh;
  if (BindFile(fresh.File, name, /*create=*/false) != 0) {
    StoreResult(BindFile(fresh.File, name, /*create=*/true));
  }
  CheckResult(fresh.File, 0);
  index.SpareLeft = true;
  fresh.File.RecSize = file.RecSize;
  fresh.File.SlotCount = 1;
  fresh.KeyLen = index.KeyLen;

  // The merge as the builder takes it: exactly count entries. A run that
  // does not fit breaks it; the builder is then given the rest of the
  // count in whatever is left (or empty entries), and the file is dropped.
  TreeReader reader(index);
  const PageItem* from_tree = reader.Next();
  uint32_t next_run = 0;
  DataRef run_ref = 0;
  KeyString run_key;
  bool broken = false;
  auto load_run = [&] {
    if (next_run >= run.count) return;
    const DataRef last_ref = run_ref;
    const uint8_t last_len = run_key.len;
    uint8_t last[MaxKeyLen];
    std::memcpy(last, run_key.chars, last_len);
    run.next(run_ref, run_key);
    // An entry the run holds twice (two runs of a spill) is added twice.
    if (next_run > 0 && !remove && run_ref == last_ref && run_key.len == last_len &&
        std::memcmp(run_key.chars, last, last_len) == 0) {
      broken = true;
    }
  };
  load_run();
  auto next = [&](PageItem& item) {
    while (!broken) {
      const bool run_left = next_run < run.count;
      if (from_tree == nullptr && !run_left) break;
      const int c = from_tree == nullptr ? 1
                    : !run_left          ? -1
                                : CompareEntries(from_tree->Key, from_tree->DataRef, run_key,
                                                 run_ref, /*allow_dup=*/true);
      if (c < 0) {
        item = *from_tree;
        from_tree = reader.Next();
        return;
      }
      if (c == 0 && remove) {
        from_tree = reader.Next();
        ++next_run;
        load_run();
        continue;
      }
      if (c == 0 || remove) break;  // already held, or not there to remove
      // The key as the builder takes it: zeros past its length.
      item.DataRef = run_ref;
      item.Key = run_key;
      std::memset(item.Key.chars + run_key.len, 0, sizeof item.Key.chars - run_key.len);
      ++next_run;
      load_run();
      return;
    }
    broken = true;
    std::memset(static_cast<void*>(&item), 0, sizeof item);
  };
  const size_t size = file.RecSize;
  std::vector<uint8_t> chunk(std::max<size_t>(1, kMergeChunkBytes / size) * size);
  const int32_t root = BuildTree(index.KeyLen, size, count, next, chunk,
                                 [&](int32_t first, std::span<const uint8_t> pages) {
                                   WriteTreePages(fresh, first, pages);
                                   return std::span<uint8_t>(chunk);
                                 });
  if (!broken && (from_tree != nullptr || next_run < run.count)) broken = true;
  if (broken) {
    dos::Close(fresh.File.Handle);
    return false;
  }
  fresh.File.RootRef = root;
  WriteHeaderSlot(fresh.File);
  // What a spare held past the new tree goes.
  StoreResult(dos::Truncate(fresh.File.Handle,
                            static_cast<int64_t>(fresh.File.SlotCount) * fresh.File.RecSize));
  CheckResult(fresh.File, fresh.File.SlotCount);

  // The old pages are of no further use: none is written back.
  ForgetPages(index);
  uint16_t code = dos::Exchange(name, file.Name.Str());
  if (code == dos::kInvalidFunction) {
    // A file system without the swap: the new file is renamed over the old.
    code = dos::Rename(name, file.Name.Str());
    index.SpareLeft = false;
  }
  StoreResult(code);
  CheckResult(file, 0);
  StoreResult(dos::Close(file.Handle));
  file.Handle = dos::kNoHandle;
  CheckResult(file, 0);
  fresh.File.Name = file.Name;
  file = fresh.File;
  index.Root = root;
  index.Depth = 0;
  index.Entries = count;
  return true;
}

}  // namespace engine
