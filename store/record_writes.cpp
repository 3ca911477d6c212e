// Record writes with their keys. Keys always leave the indexes before the
// slot changes and enter after it, in the orders the list's files have
// always been written in, so the files come out byte for byte the same.
#include "store/record_writes.h"

#include "engine/data_file.h"
#include "record_data/address_record.h"
#include "record_data/record_keys.h"
#include "store/list_files.h"

namespace store {

void ReadyNewRecord(records::RecordState& state) {
  records::AddressRecord& record = state.record;
  if (record.FileMark.Empty()) record.FileMark.Assign("N");
  records::SetRecordStatus(record, 0);
  records::BuildKeys(state);
}

bool AddRecord(ListFileSet& list, records::RecordState& state) {
  ReadyNewRecord(state);
  engine::DataRef ref = 0;
  engine::AddRec(list.data, ref, &state.record);
  state.current = ref;
  return AddRecordKeys(list, state.current, state.keys);
}

bool ReplaceRecord(ListFileSet& list, records::RecordState& state,
                   const records::RecordKeys& stored_keys) {
  const bool out = DeleteRecordKeys(list, state.current, stored_keys);
  records::BuildKeys(state);
  engine::PutRec(list.data, state.current, &state.record);
  const bool in = AddRecordKeys(list, state.current, state.keys);
  return out && in;
}

bool DeleteRecord(ListFileSet& list, records::RecordState& state) {
  records::BuildKeys(state);
  const bool out = DeleteRecordKeys(list, state.current, state.keys);
  engine::DeleteRec(list.data, state.current);
  return out;
}

void ReadRecord(ListFileSet& list, records::DataRef ref, records::RecordState& state) {
  engine::GetRec(list.data, ref, &state.record);
  state.half = records::SecondHalf{};
  state.current = ref;
}

}  // namespace store
