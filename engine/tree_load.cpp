// The bottom-up tree build. The shape is decided top down from the count:
// the lowest height that holds every entry; at each page the fewest children
// that can take its entries (at least 26 below the root), the entries shared
// out as evenly as possible between them, one entry between each two
// children. The pages are then filled in key order, one page buffer per
// level, each encoded when its last item is in and written with the pages
// before it a chunk at a time.
#include "engine/tree_load.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/data_file.h"
#include "engine/engine_fatal.h"
#include "engine/engine_state.h"
#include "engine/key_index.h"
#include "platform/dos_files.h"

namespace engine {

int64_t MaxEntries(int height) {
  int64_t n = 0;
  for (int h = 1; h <= height; ++h) {
    if (n > (INT64_MAX - kPageCapacity) / (kPageCapacity + 1)) return INT64_MAX;
    n = kPageCapacity + (kPageCapacity + 1) * n;
  }
  return n;
}

namespace {

// Fills the pages in key order and hands them on a chunk at a time: the
// pages of a file come in order, each after the last, so a page's number is
// its place.
class Loader {
 public:
  Loader(uint8_t key_len, size_t page_size, const NextEntryFn& next, std::span<uint8_t> chunk,
         const PutPagesFn& put)
      : key_len_(key_len), page_size_(page_size), next_(next), chunk_(chunk), put_(put) {}

  // Builds a subtree of the given height holding size entries and returns
  // its page number.
  int32_t Subtree(int height, int64_t size, bool root) {
    IndexPage& page = pages_[height - 1];
    std::memset(static_cast<void*>(&page), 0, sizeof page);
    if (height == 1) {
      for (int i = 1; i <= size; ++i) Take(page.Item(i));
      page.ItemCount = static_cast<uint8_t>(size);
      return Write(page);
    }
    const int64_t child_max = MaxEntries(height - 1);
    int64_t children = (size + 1 + child_max) / (child_max + 1);  // the fewest that hold size
    if (!root) children = std::max<int64_t>(children, kMinFill + 1);
    const int64_t below = size - (children - 1);
    const int64_t each = below / children, extra = below % children;
    for (int64_t c = 0; c < children; ++c) {
      const int32_t child = Subtree(height - 1, each + (c < extra ? 1 : 0), false);
      // The page of this level is still being filled: the recursion below
      // used only the buffers of lower levels.
      if (c == 0) {
        page.LeftChild = child;
      } else {
        page.Item(static_cast<int>(c)).ChildRef = child;
      }
      if (c + 1 < children) Take(page.Item(static_cast<int>(c + 1)));
    }
    page.ItemCount = static_cast<uint8_t>(children - 1);
    return Write(page);
  }

  // Hands on the pages still held.
  void Flush() {
    if (held_ == 0) return;
    chunk_ = put_(first_, chunk_.first(held_));
    first_ += static_cast<int32_t>(held_ / page_size_);
    held_ = 0;
  }

 private:
  void Take(PageItem& item) {
    next_(item);
    item.ChildRef = 0;
  }

  int32_t Write(const IndexPage& page) {
    if (held_ + page_size_ > chunk_.size()) Flush();
    const int32_t page_no = first_ + static_cast<int32_t>(held_ / page_size_);
    EncodePage(page, key_len_, chunk_.data() + held_);
    held_ += page_size_;
    return page_no;
  }

  const uint8_t key_len_;
  const size_t page_size_;
  const NextEntryFn& next_;
  std::span<uint8_t> chunk_;
  const PutPagesFn& put_;
  IndexPage pages_[kMaxLevels];
  size_t held_ = 0;    // bytes of chunk_ in use
  int32_t first_ = 1;  // the page number of chunk_'s first page
};

}  // namespace

int TreeHeight(int64_t count) {
  int height = 0;
  while (MaxEntries(height) < count) ++height;
  return height;
}

int32_t BuildTree(uint8_t key_len, size_t page_size, int64_t count, const NextEntryFn& next,
                  std::span<uint8_t> chunk, const PutPagesFn& put) {
  if (count <= 0) return 0;
  Loader loader(key_len, page_size, next, chunk, put);
  const int32_t root = loader.Subtree(TreeHeight(count), count, /*root=*/true);
  loader.Flush();
  return root;
}

void LoadTree(KeyIndex& index, int64_t count, const NextEntryFn& next) {
  if (index.File.Handle == dos::kNoHandle) FailWith(index.File, 0, kFileNotOpen);
  if (index.Root != 0 || index.File.SlotCount != 1 || index.File.FreeHead != -1) {
    FailWith(index.File, 0, kIndexDamaged);  // only an index just made is loaded
  }
  index.Depth = 0;
  index.Entries = count > 0 ? count : 0;
  if (count <= 0) return;
  if (TreeHeight(count) > kMaxLevels) FailWith(index.File, 0, kIndexDamaged);
  RecordFile& file = index.File;
  const size_t size = file.RecSize;
  std::vector<uint8_t> chunk(std::max<size_t>(1, kTreeChunkBytes / size) * size);
  // Each chunk is written before the next is filled.
  index.Root = BuildTree(index.KeyLen, size, count, next, chunk,
                         [&](int32_t first, std::span<const uint8_t> pages) {
                           WriteTreePages(index, first, pages);
                           return std::span<uint8_t>(chunk);
                         });
}

void WriteTreePages(KeyIndex& index, int32_t first_page, std::span<const uint8_t> pages) {
  TraceScope trace("PutRec");
  RecordFile& file = index.File;
  size_t done = 0;
  uint16_t code = dos::WriteAt(file.Handle, static_cast<int64_t>(first_page) * file.RecSize,
                               pages.data(), pages.size(), done);
  if (code == 0 && done < pages.size()) code = kDiskWriteError;
  StoreResult(code);
  CheckResult(file, first_page + static_cast<int32_t>(done / file.RecSize));
  file.SlotCount =
      std::max(file.SlotCount, first_page + static_cast<int32_t>(pages.size() / file.RecSize));
}

}  // namespace engine
