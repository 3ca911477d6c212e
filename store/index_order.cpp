// The order steps as thin wrappers round the engine's search and traversal,
// with the order's key buffer carried through a full-length key variable:
// the engine hands back keys of up to 40 characters, each buffer holds its
// index's keys whole.
#include "store/index_order.h"

#include "engine/engine_state.h"
#include "store/list_files.h"

namespace store {

namespace {

// One engine operation on the order's index with its key buffer. The current
// DataRef and the key buffer change only when the operation delivers a key.
template <typename Operation>
void StepWithKey(ListFileSet& list, records::RecordState& record, Operation op) {
  const records::ListIndex index = records::IndexOfOrder(record.order);
  records::VisitKey(record.keys, index, [&](auto& key_buffer) {
    KeyString key(key_buffer.View());
    engine::DataRef ref = record.current;
    op(ListIndexFile(list, index), ref, key);
    if (engine::EngineOk()) {
      record.current = ref;
      key_buffer.Assign(key.View());
    }
  });
}

}  // namespace

std::string OrderKey(const records::RecordState& record) {
  return std::string(records::KeyOf(record.keys, records::IndexOfOrder(record.order)));
}

engine::KeyIndex& OrderIndex(ListFileSet& list, records::IndexOrder order) {
  return ListIndexFile(list, records::IndexOfOrder(order));
}

void RewindAllIndexes(ListFileSet& list) {
  engine::RewindIndex(list.name);
  engine::RewindIndex(list.office);
  engine::RewindIndex(list.home);
  engine::RewindIndex(list.mark);
  engine::RewindIndex(list.zip);
}

void SearchInOrder(ListFileSet& list, records::RecordState& record) {
  StepWithKey(list, record, engine::SearchKey);
}

void NextInOrder(ListFileSet& list, records::RecordState& record) {
  StepWithKey(list, record, engine::NextKey);
}

void PrevInOrder(ListFileSet& list, records::RecordState& record) {
  StepWithKey(list, record, engine::PrevKey);
}

}  // namespace store
