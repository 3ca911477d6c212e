// DeleteKey: removal from the B-tree. An entry in an inner page is replaced by
// its predecessor from a leaf; a page left with 24 items borrows from a
// neighbour (the right one unless it is the last child) or merges with it; a
// root left empty gives way to its only child. Freed pages go on the index
// file's deleted chain at once.
#include <cstring>

#include "engine/engine_fatal.h"
#include "engine/engine_state.h"
#include "engine/key_buffer.h"
#include "engine/key_index.h"
#include "engine/page_stack.h"

namespace engine {
namespace {

constexpr int kUnderfull = kMinFill - 1;  // items in a page that has just underflowed

struct Removal {
  KeyIndex& index;
  DataRef& ref;
  const KeyString& key;
  bool underflow = false;
};

void CopyItems(PageItem* to, const PageItem* from, int count) {
  if (count > 0) std::memmove(to, from, static_cast<size_t>(count) * sizeof(PageItem));
}

// Child q of parent p, child number c, holds 24 items: refill it from a
// neighbour, or merge the two and take the separator out of the parent.
void FixUnderflow(Removal& rm, int32_t p, int32_t q, int c) {
  KeyIndex& index = rm.index;
  PageSlot& parent_slot = FetchPage(index, p);
  PageSlot& q_slot = FetchPage(index, q);
  IndexPage& parent = parent_slot.Page;
  IndexPage& qp = q_slot.Page;
  if (parent.ItemCount == 0) FailWith(index.File, p, kIndexDamaged);
  if (c < parent.ItemCount) {
    // The right neighbour S; the separator is the parent's item c + 1.
    ++c;
    const int32_t s = parent.Item(c).ChildRef;
    PageSlot& s_slot = FetchPage(index, s);
    IndexPage& sp = s_slot.Page;
    const int k = (sp.ItemCount - kUnderfull) / 2;
    qp.Item(kMinFill) = parent.Item(c);
    qp.Item(kMinFill).ChildRef = sp.LeftChild;
    if (k > 0) {
      CopyItems(qp.ItemsFrom(kMinFill + 1), sp.ItemsFrom(1), k - 1);
      const int32_t s_left = sp.Item(k).ChildRef;
      parent.Item(c) = sp.Item(k);
      parent.Item(c).ChildRef = s;
      sp.LeftChild = s_left;
      CopyItems(sp.ItemsFrom(1), sp.ItemsFrom(k + 1), sp.ItemCount - k);
      sp.ItemCount = static_cast<uint8_t>(sp.ItemCount - k);
      qp.ItemCount = static_cast<uint8_t>(kUnderfull + k);
      rm.underflow = false;
      MarkDirty(s_slot);
    } else {
      CopyItems(qp.ItemsFrom(kMinFill + 1), sp.ItemsFrom(1), kMinFill);
      qp.ItemCount = kPageCapacity;
      CopyItems(parent.ItemsFrom(c), parent.ItemsFrom(c + 1), parent.ItemCount - c);
      --parent.ItemCount;
      FreePage(index, s);
      rm.underflow = parent.ItemCount < kMinFill;
    }
    MarkDirty(q_slot);
  } else {
    // Q is the last child: its left neighbour S, separated by the parent's item c.
    const int32_t s = parent.Child(c - 1);
    PageSlot& s_slot = FetchPage(index, s);
    IndexPage& sp = s_slot.Page;
    const int n = sp.ItemCount;
    const int k = (n - kUnderfull) / 2;
    if (k > 0) {
      CopyItems(qp.ItemsFrom(1 + k), qp.ItemsFrom(1), kUnderfull);
      qp.Item(k) = parent.Item(c);
      qp.Item(k).ChildRef = qp.LeftChild;
      CopyItems(qp.ItemsFrom(1), sp.ItemsFrom(n - k + 2), k - 1);
      qp.LeftChild = sp.Item(n - k + 1).ChildRef;
      parent.Item(c) = sp.Item(n - k + 1);
      parent.Item(c).ChildRef = q;
      sp.ItemCount = static_cast<uint8_t>(n - k);
      qp.ItemCount = static_cast<uint8_t>(kUnderfull + k);
      rm.underflow = false;
      MarkDirty(q_slot);
    } else {
      sp.Item(kMinFill + 1) = parent.Item(c);
      sp.Item(kMinFill + 1).ChildRef = qp.LeftChild;
      CopyItems(sp.ItemsFrom(kMinFill + 2), qp.ItemsFrom(1), kUnderfull);
      sp.ItemCount = kPageCapacity;
      --parent.ItemCount;
      FreePage(index, q);
      rm.underflow = parent.ItemCount < kMinFill;
    }
    MarkDirty(s_slot);
  }
  MarkDirty(parent_slot);
}

// Replaces item k of page p by the greatest entry of the subtree at page q.
void TakePredecessor(Removal& rm, int32_t p, int k, int32_t q, int level) {
  KeyIndex& index = rm.index;
  if (level > kMaxLevels) FailWith(index.File, q, kIndexDamaged);
  const IndexPage& qp = FetchPage(index, q).Page;
  const int c = qp.ItemCount;
  if (c == 0) FailWith(index.File, q, kIndexDamaged);
  const int32_t x = qp.Child(c);
  if (x != 0) {
    TakePredecessor(rm, p, k, x, level + 1);
    if (rm.underflow) FixUnderflow(rm, q, x, c);
    return;
  }
  PageSlot& p_slot = FetchPage(index, p);
  PageSlot& q_slot = FetchPage(index, q);
  PageItem& last = q_slot.Page.Item(q_slot.Page.ItemCount);
  last.ChildRef = p_slot.Page.Item(k).ChildRef;
  p_slot.Page.Item(k) = last;
  --q_slot.Page.ItemCount;
  rm.underflow = q_slot.Page.ItemCount < kMinFill;
  MarkDirty(p_slot);
  MarkDirty(q_slot);
}

void RemoveOn(Removal& rm, int32_t p, int level) {
  KeyIndex& index = rm.index;
  if (p == 0) {
    Engine().ok = false;
    rm.underflow = false;
    return;
  }
  if (level > kMaxLevels) FailWith(index.File, p, kIndexDamaged);
  PageSlot& slot = FetchPage(index, p);
  const PageSearch s = SearchPage(slot.Page, rm.key, rm.ref, index.AllowDup);
  const int32_t x = slot.Page.Child(s.R);
  if (s.Found()) {
    rm.ref = slot.Page.Item(s.M).DataRef;
    if (x == 0) {
      IndexPage& page = slot.Page;
      CopyItems(page.ItemsFrom(s.M), page.ItemsFrom(s.M + 1), page.ItemCount - s.M);
      --page.ItemCount;
      rm.underflow = page.ItemCount < kMinFill;
      MarkDirty(slot);
      return;
    }
    TakePredecessor(rm, p, s.M, x, level + 1);
  } else {
    RemoveOn(rm, x, level + 1);
  }
  if (rm.underflow) FixUnderflow(rm, p, x, s.R);
}

}  // namespace

bool RemoveKey(KeyIndex& index, DataRef& ref, const KeyString& key) {
  EngineState& e = Engine();
  e.ok = true;
  Removal rm{index, ref, key};
  RemoveOn(rm, index.Root, 1);
  const bool removed = e.ok;
  if (rm.underflow) {
    const IndexPage& root = FetchPage(index, index.Root).Page;
    if (root.ItemCount == 0) {
      const int32_t old_root = index.Root;
      index.Root = root.LeftChild;
      FreePage(index, old_root);
    }
  }
  index.Depth = 0;
  if (removed && index.Entries > 0) --index.Entries;
  e.ok = removed;
  return removed;
}

void DeleteKey(KeyIndex& index, DataRef& ref, KeyString& key) {
  TraceScope trace("DeleteKey");
  CutKey(key, index.KeyLen);
  ApplyKeys(index);
  RemoveKey(index, ref, key);
}

void QueueDeleteKey(KeyIndex& index, DataRef ref, KeyString& key) {
  TraceScope trace("DeleteKey");
  CutKey(key, index.KeyLen);
  if (!BufferKey(index, ref, key, KeyWork::kRemove)) {
    // Insertions still waiting go first.
    ApplyKeys(index);
    if (!RemoveKey(index, ref, key)) ++index.MissedDeletes;
  }
  Engine().ok = true;
  index.Depth = 0;
}

}  // namespace engine
