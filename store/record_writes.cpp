// Record writes with their keys and second halves. Keys always leave the
// indexes before the slot changes and enter after it, in the orders the
// list's files have always been written in, so the files come out byte for
// byte the same; the e-mail key follows the five. The second half is written
// where a hard stop between any two steps leaves each record its own half or
// the one it had (store/second_half_file.h): before AddRec into the slot it
// is about to take, before PutRec, and cleared after DeleteRec.
#include "store/record_writes.h"

#include "engine/data_file.h"
#include "record_data/address_record.h"
#include "record_data/record_keys.h"
#include "store/index_rebuild.h"
#include "store/list_files.h"
#include "store/second_half_file.h"

namespace store {

namespace {

void SetNewRecordDefaults(records::AddressRecord& record) {
  if (record.FileMark.Empty()) record.FileMark.Assign("N");
  records::SetRecordStatus(record, 0);
}

}  // namespace

void ReadyNewRecord(records::RecordState& state) {
  SetNewRecordDefaults(state.record);
  records::BuildKeys(state);
}

namespace {

// The record and its half into a slot; the new DataRef becomes state.current.
// queued: the record's write may wait for the ones after it (engine::QueueRec).
void StoreNewRecord(ListFileSet& list, records::RecordState& state, bool queued) {
  ReadyNewRecord(state);
  // The buffer holds what is stored, values cut to fit included.
  FitHalf(state.half);
  // The half goes first, into the slot AddRec takes (the head of the
  // deleted chain, else a new slot): a stop before AddRec leaves a half no
  // record owns (ignored, and cleared by the repair), a stop after it a
  // record with its half, never a new record without its half.
  const engine::DataRef slot =
      list.data.FreeHead != -1 ? list.data.FreeHead : engine::RecSlots(list.data);
  WriteHalfForAdd(list, slot, state.record, state.half);
  engine::DataRef ref = 0;
  if (queued) {
    engine::QueueRec(list.data, ref, &state.record);
  } else {
    engine::AddRec(list.data, ref, &state.record);
  }
  state.current = ref;
  if (ref != slot) WriteHalfForAdd(list, ref, state.record, state.half);
}

}  // namespace

bool AddRecord(ListFileSet& list, records::RecordState& state) {
  StoreNewRecord(list, state, /*queued=*/false);
  const bool keys = AddRecordKeys(list, state.current, state.keys);
  const bool email = AddEmailKey(list, state.current, state.half.email);
  return keys && email;
}

void QueueRecord(ListFileSet& list, records::RecordState& state) {
  StoreNewRecord(list, state, /*queued=*/true);
  QueueRecordKeys(list, state.current, state.keys);
  QueueEmailKey(list, state.current, state.half.email);
}

KeylessAdds::KeylessAdds(ListFileSet& list) : list_(list) {
  queue_.reserve(kQueuedRecords * sizeof(records::AddressRecord));
}

KeylessAdds::~KeylessAdds() {
  WriteQueued();
}

void KeylessAdds::Add(records::RecordState& state) {
  added_ = true;
  if (list_.data.FreeHead != -1) {
    // A deleted slot is taken as AddRecord takes it.
    WriteQueued();
    StoreNewRecord(list_, state, /*queued=*/false);
    return;
  }
  SetNewRecordDefaults(state.record);
  FitHalf(state.half);
  // The half goes to disk before its record, as for AddRecord.
  const engine::DataRef slot = engine::RecSlots(list_.data) + queued_;
  WriteHalfForAdd(list_, slot, state.record, state.half);
  const auto* bytes = reinterpret_cast<const uint8_t*>(&state.record);
  queue_.insert(queue_.end(), bytes, bytes + sizeof(records::AddressRecord));
  state.current = slot;
  if (++queued_ == kQueuedRecords) WriteQueued();
}

void KeylessAdds::WriteQueued() {
  if (queued_ == 0) return;
  engine::AppendRecs(list_.data, queue_.data(), queued_);
  queue_.clear();
  queued_ = 0;
}

void KeylessAdds::BuildIndexes(std::string_view list_path, records::RecordState& buffer) {
  WriteQueued();
  if (!added_) return;
  added_ = false;
  ReindexList(list_, list_path, buffer, [](int32_t) {});
}

bool ReplaceRecord(ListFileSet& list, records::RecordState& state,
                   const records::RecordKeys& stored_keys) {
  // The stored record and half as the files hold them: the e-mail key that
  // leaves is the stored one's, and the new half goes beside the stored one.
  records::AddressRecord stored;
  engine::GetRec(list.data, state.current, &stored);
  const records::SecondHalf stored_half = ReadHalf(list, state.current, stored);
  const bool out = DeleteRecordKeys(list, state.current, stored_keys);
  const bool email_out = DeleteEmailKey(list, state.current, stored_half.email);
  records::BuildKeys(state);
  FitHalf(state.half);
  WriteHalfBeforeReplace(list, state.current, stored, state.record, state.half);
  engine::PutRec(list.data, state.current, &state.record);
  const bool in = AddRecordKeys(list, state.current, state.keys);
  const bool email_in = AddEmailKey(list, state.current, state.half.email);
  return out && in && email_out && email_in;
}

bool DeleteRecord(ListFileSet& list, records::RecordState& state) {
  records::AddressRecord stored;
  engine::GetRec(list.data, state.current, &stored);
  const records::SecondHalf stored_half = ReadHalf(list, state.current, stored);
  records::BuildKeys(state);
  const bool out = DeleteRecordKeys(list, state.current, state.keys);
  const bool email_out = DeleteEmailKey(list, state.current, stored_half.email);
  engine::DeleteRec(list.data, state.current);
  ClearHalf(list, state.current);
  return out && email_out;
}

void ReadRecord(ListFileSet& list, records::DataRef ref, records::RecordState& state) {
  engine::GetRec(list.data, ref, &state.record);
  state.half =
      records::IsLive(state.record) ? ReadHalf(list, ref, state.record) : records::SecondHalf{};
  state.current = ref;
}

}  // namespace store
