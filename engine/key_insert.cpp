// AddKey: insertion into the B-tree. The new entry goes into its leaf; a full
// page splits into two halves of 25 and passes its middle item up, and a root
// that splits gives the tree a new root one level higher.
#include <cstring>

#include "engine/engine_fatal.h"
#include "engine/engine_state.h"
#include "engine/key_buffer.h"
#include "engine/key_index.h"
#include "engine/page_stack.h"

namespace engine {
namespace {

struct Insertion {
  KeyIndex& index;
  DataRef ref;
  const KeyString& key;
  bool pass_up = false;
  PageItem waiting{};  // the item passed up to the level above
};

// Splits the full page held in slot while inserting the waiting item after
// item r: the lower 25 of the 51 stay, the upper 25 go to a new page, and the
// middle one becomes the waiting item.
void Split(Insertion& ins, PageSlot& slot, int r) {
  PageSlot& upper = AllocPage(ins.index);
  IndexPage& page = slot.Page;
  PageItem all[kPageCapacity + 1];
  std::memcpy(all, page.Items, r * sizeof(PageItem));
  all[r] = ins.waiting;
  std::memcpy(all + r + 1, page.Items + r, (kPageCapacity - r) * sizeof(PageItem));
  std::memcpy(page.Items, all, kMinFill * sizeof(PageItem));
  std::memcpy(upper.Page.Items, all + kMinFill + 1, kMinFill * sizeof(PageItem));
  page.ItemCount = kMinFill;
  upper.Page.ItemCount = kMinFill;
  ins.waiting = all[kMinFill];
  upper.Page.LeftChild = ins.waiting.ChildRef;
  ins.waiting.ChildRef = upper.PageNo;
  MarkDirty(upper);
}

void InsertOn(Insertion& ins, int32_t page_no, int level) {
  if (page_no == 0) {
    ins.waiting.DataRef = ins.ref;
    ins.waiting.ChildRef = 0;
    ins.waiting.Key = ins.key;
    // The file keeps KeyLen characters: past them the page holds zeros, as it
    // does after being read back, so that no later copy of the key depends
    // on whether its page was written out and read again in between.
    const uint8_t key_len = ins.index.KeyLen;
    std::memset(ins.waiting.Key.chars + key_len, 0, MaxKeyLen - key_len);
    ins.pass_up = true;
    return;
  }
  if (level > kMaxLevels) FailWith(ins.index.File, page_no, kIndexDamaged);
  const IndexPage& here = FetchPage(ins.index, page_no).Page;
  const PageSearch s = SearchPage(here, ins.key, ins.ref, ins.index.AllowDup);
  if (s.Found()) {
    Engine().ok = false;
    ins.pass_up = false;
    return;
  }
  InsertOn(ins, here.Child(s.R), level + 1);
  if (!ins.pass_up) return;
  // The descent may have reused this page's slot.
  PageSlot& slot = FetchPage(ins.index, page_no);
  IndexPage& page = slot.Page;
  if (page.ItemCount < kPageCapacity) {
    std::memmove(page.Items + s.R + 1, page.Items + s.R, (page.ItemCount - s.R) * sizeof(PageItem));
    page.Items[s.R] = ins.waiting;
    ++page.ItemCount;
    ins.pass_up = false;
  } else {
    Split(ins, slot, s.R);
  }
  MarkDirty(slot);
}

}  // namespace

void InsertKey(KeyIndex& index, DataRef ref, const KeyString& key) {
  Engine().ok = true;
  Insertion ins{index, ref, key};
  InsertOn(ins, index.Root, 1);
  if (ins.pass_up) {
    PageSlot& root = AllocPage(index);
    root.Page.ItemCount = 1;
    root.Page.LeftChild = index.Root;
    root.Page.Item(1) = ins.waiting;
    MarkDirty(root);
    index.Root = root.PageNo;
  }
  if (Engine().ok && index.Entries >= 0) ++index.Entries;
  index.Depth = 0;
}

void AddKey(KeyIndex& index, DataRef ref, KeyString& key) {
  TraceScope trace("AddKey");
  CutKey(key, index.KeyLen);
  ApplyKeys(index);
  InsertKey(index, ref, key);
}

void QueueKey(KeyIndex& index, DataRef ref, KeyString& key) {
  TraceScope trace("AddKey");
  CutKey(key, index.KeyLen);
  if (BufferKey(index, ref, key)) {
    Engine().ok = true;
    index.Depth = 0;
    return;
  }
  // Removals still waiting go first.
  ApplyKeys(index);
  InsertKey(index, ref, key);
  Engine().ok = true;
}

}  // namespace engine
