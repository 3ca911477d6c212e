// Searching and walking an index: FindKey, SearchKey, NextKey and PrevKey move
// the position kept in the KeyIndex (Depth and Path). A failed search leaves
// the position on the greatest entry below the key, so that NextKey then
// delivers the first entry not below it.
#include "engine/engine_fatal.h"
#include "engine/engine_state.h"
#include "engine/key_buffer.h"
#include "engine/key_index.h"
#include "engine/page_stack.h"

namespace engine {
namespace {

// One level deeper on the way down; a tree deeper than the position can hold
// has a child link that loops back up.
PathStep& Descend(KeyIndex& index, int32_t page_no) {
  if (index.Depth >= kMaxLevels) FailWith(index.File, page_no, kIndexDamaged);
  PathStep& step = index.Path[index.Depth++];
  step.PathPage = page_no;
  step.PathItem = 0;
  return step;
}

void Deliver(const PageItem& item, DataRef& ref, KeyString& key) {
  ref = item.DataRef;
  key = item.Key;
}

// In a sound tree a walk delivers entries in strictly rising (or, backwards,
// falling) order; an entry out of step means a page reached twice or a child
// link to the wrong page, and a walk that went on could run for ever. The test
// uses the duplicate order whatever the index's flag: it holds for both kinds.
void CheckStep(KeyIndex& index, const PageItem& before, const PageItem& now, int direction,
               int32_t page_no) {
  const int c = CompareEntries(now.Key, now.DataRef, before.Key, before.DataRef, true);
  if (c * direction <= 0) FailWith(index.File, page_no, kIndexDamaged);
}

// Sets the position on the entry equal to key (unique index only) or on the
// greatest entry below it; EngineOk tells whether it was equal.
void LocateKey(KeyIndex& index, DataRef& ref, KeyString& key) {
  ApplyKeys(index);
  EngineState& e = Engine();
  CutKey(key, index.KeyLen);
  e.ok = false;
  index.Depth = 0;
  int32_t p = index.Root;
  while (p != 0 && !e.ok) {
    PathStep& step = Descend(index, p);
    const IndexPage& page = FetchPage(index, p).Page;
    PageSearch s = SearchPage(page, key, 0, index.AllowDup);
    if (s.Found()) {
      ref = page.Item(s.M).DataRef;
      s.R = s.M;
      e.ok = true;
    }
    p = page.Child(s.R);
    step.PathItem = s.R;
  }
  if (!e.ok && index.Depth > 0) {
    while (index.Depth > 1 && index.Path[index.Depth - 1].PathItem == 0) --index.Depth;
    if (index.Path[index.Depth - 1].PathItem == 0) index.Depth = 0;
  }
}

// A step that stays in the leaf the position is on: the leaf is the page used
// last (so fetching it again would change nothing in the use order) and the
// current item is not its last. The next (or, backwards, the previous) item
// is then delivered without the descent and climb of the general step. An
// entry out of order is left to the general step, which names the operation
// in its fatal error. Returns false when the step is not of this kind.
[[gnu::always_inline]] inline bool StepInLeaf(KeyIndex& index, DataRef& ref, KeyString& key,
                                              int direction) {
  if (index.Depth == 0) return false;
  EngineState& e = Engine();
  // Without a page stack the general step reports the fault.
  if (!e.buffers) return false;
  PathStep& step = index.Path[index.Depth - 1];
  const PageSlot* slot = NewestPageOf(e.buffers->Pages, index, step.PathPage);
  if (slot == nullptr || slot->Page.LeftChild != 0) return false;
  const int from = step.PathItem;
  const int to = from + direction;
  if (from < 1 || to < 1 || to > slot->Page.ItemCount) return false;
  const PageItem& before = slot->Page.Item(from);
  const PageItem& item = slot->Page.Item(to);
  if (CompareEntries(item.Key, item.DataRef, before.Key, before.DataRef, true) * direction <= 0) {
    return false;
  }
  step.PathItem = to;
  Deliver(item, ref, key);
  e.ok = true;
  return true;
}

}  // namespace

void FindKey(KeyIndex& index, DataRef& ref, KeyString& key) {
  TraceScope trace("FindKey");
  LocateKey(index, ref, key);
  if (!Engine().ok && index.AllowDup) {
    // An equal key sorts after the search key's DataRef 0: the next entry is
    // the first with that key, if there is one.
    const KeyString wanted = key;
    NextKey(index, ref, key);
    Engine().ok = Engine().ok && key == wanted;
  }
}

void SearchKey(KeyIndex& index, DataRef& ref, KeyString& key) {
  TraceScope trace("SearchKey");
  LocateKey(index, ref, key);
  if (!Engine().ok) NextKey(index, ref, key);
}

void NextKey(KeyIndex& index, DataRef& ref, KeyString& key) {
  // A position is only ever set on an index without waiting entries (AddKey
  // clears it), so the step within a leaf needs no look at the buffer.
  if (StepInLeaf(index, ref, key, +1)) return;
  TraceScope trace("NextKey");
  ApplyKeys(index);
  bool had_current = false;
  PageItem before{};
  int32_t p = index.Root;
  const PageSlot* slot = nullptr;
  int child = 0;  // the child of slot's page that p is
  if (index.Depth > 0) {
    const PathStep& step = index.Path[index.Depth - 1];
    slot = &FetchPage(index, step.PathPage);
    if (step.PathItem >= 1) {
      before = slot->Page.Item(step.PathItem);
      had_current = true;
    }
    child = step.PathItem;
    p = slot->Page.Child(child);
  }
  // Down to the leftmost entry of the subtree after the current item; the
  // walk goes on to the children after p.
  while (p != 0) {
    Descend(index, p);
    slot = slot ? &FetchPageAhead(index, p, slot->Page, child, +1) : &FetchPage(index, p);
    child = 0;
    p = slot->Page.LeftChild;
  }
  if (index.Depth == 0) {
    Engine().ok = false;
    return;
  }
  // Up while the current step has no item left.
  while (index.Depth > 1 && index.Path[index.Depth - 1].PathItem >= slot->Page.ItemCount) {
    --index.Depth;
    slot = &FetchPage(index, index.Path[index.Depth - 1].PathPage);
  }
  PathStep& last = index.Path[index.Depth - 1];
  if (last.PathItem < slot->Page.ItemCount) {
    ++last.PathItem;
    const PageItem& item = slot->Page.Item(last.PathItem);
    if (had_current) CheckStep(index, before, item, +1, last.PathPage);
    Deliver(item, ref, key);
  } else {
    index.Depth = 0;
  }
  Engine().ok = index.Depth != 0;
}

void PrevKey(KeyIndex& index, DataRef& ref, KeyString& key) {
  if (StepInLeaf(index, ref, key, -1)) return;
  TraceScope trace("PrevKey");
  ApplyKeys(index);
  bool had_current = false;
  PageItem before{};
  int32_t p = index.Root;
  const PageSlot* slot = nullptr;
  int child = 0;  // the child of slot's page that p is
  if (index.Depth > 0) {
    PathStep& step = index.Path[index.Depth - 1];
    slot = &FetchPage(index, step.PathPage);
    if (step.PathItem >= 1) {
      before = slot->Page.Item(step.PathItem);
      had_current = true;
      --step.PathItem;
    }
    child = step.PathItem;
    p = slot->Page.Child(child);
  }
  // Down to the rightmost entry of the subtree before the current item; the
  // walk goes on to the children before p.
  while (p != 0) {
    PathStep& step = Descend(index, p);
    slot = slot ? &FetchPageAhead(index, p, slot->Page, child, -1) : &FetchPage(index, p);
    child = slot->Page.ItemCount;
    step.PathItem = child;
    p = slot->Page.Child(child);
  }
  if (index.Depth == 0) {
    Engine().ok = false;
    return;
  }
  // Up while the current step has no item left before it.
  while (index.Depth > 1 && index.Path[index.Depth - 1].PathItem == 0) {
    --index.Depth;
    slot = &FetchPage(index, index.Path[index.Depth - 1].PathPage);
  }
  const PathStep& last = index.Path[index.Depth - 1];
  if (last.PathItem > 0) {
    const PageItem& item = slot->Page.Item(last.PathItem);
    if (had_current) CheckStep(index, before, item, -1, last.PathPage);
    Deliver(item, ref, key);
  } else {
    index.Depth = 0;
  }
  Engine().ok = index.Depth != 0;
}

}  // namespace engine
