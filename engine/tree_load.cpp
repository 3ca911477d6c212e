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

class Loader {
 public:
  Loader(KeyIndex& index, const NextEntryFn& next) : index_(index), next_(next) {}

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

 private:
  void Take(PageItem& item) {
    next_(item);
    item.ChildRef = 0;
  }

  // Pages go to the file in order, each after the last: they are gathered
  // and written a chunk at a time. The page's number is its place.
  int32_t Write(const IndexPage& page) {
    const size_t size = index_.File.RecSize;
    if (chunk_.empty()) chunk_.resize(std::max<size_t>(1, kChunkBytes / size) * size);
    if (held_ + size > chunk_.size()) Flush();
    const int32_t page_no = first_ + static_cast<int32_t>(held_ / size);
    EncodePage(page, index_.KeyLen, chunk_.data() + held_);
    held_ += size;
    return page_no;
  }

 public:
  // Writes the pages gathered; SlotCount takes them in.
  void Flush() {
    if (held_ == 0) return;
    TraceScope trace("PutRec");
    RecordFile& file = index_.File;
    size_t done = 0;
    uint16_t code = dos::WriteAt(file.Handle, static_cast<int64_t>(first_) * file.RecSize,
                                 chunk_.data(), held_, done);
    if (code == 0 && done < held_) code = kDiskWriteError;
    StoreResult(code);
    CheckResult(file, first_ + static_cast<int32_t>(done / file.RecSize));
    first_ += static_cast<int32_t>(held_ / file.RecSize);
    file.SlotCount = first_;
    held_ = 0;
  }

 private:
  static constexpr size_t kChunkBytes = size_t{256} << 10;

  KeyIndex& index_;
  const NextEntryFn& next_;
  IndexPage pages_[kMaxLevels];
  std::vector<uint8_t> chunk_;
  size_t held_ = 0;                        // bytes of chunk_ in use
  int32_t first_ = index_.File.SlotCount;  // the page number of chunk_'s first page
};

}  // namespace

void LoadTree(KeyIndex& index, int64_t count, const NextEntryFn& next) {
  if (index.File.Handle == dos::kNoHandle) FailWith(index.File, 0, kFileNotOpen);
  if (index.Root != 0 || index.File.SlotCount != 1 || index.File.FreeHead != -1) {
    FailWith(index.File, 0, kIndexDamaged);  // only an index just made is loaded
  }
  index.Depth = 0;
  if (count <= 0) return;
  int height = 1;
  while (MaxEntries(height) < count) ++height;
  if (height > kMaxLevels) FailWith(index.File, 0, kIndexDamaged);
  Loader loader(index, next);
  index.Root = loader.Subtree(height, count, /*root=*/true);
  loader.Flush();
}

}  // namespace engine
