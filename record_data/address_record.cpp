// Loading, storing and clearing address records, and their fields by name.
#include "record_data/address_record.h"

#include <cstring>

namespace records {

// Copies records whole between stored bytes and the struct, checking neither status nor text
// lengths. The status is converted byte by byte, while clearing and reading by name both reach the
// text fields through VisitField.
AddressRecord LoadRecord(std::span<const uint8_t, kAddressRecordSize> bytes) {
  AddressRecord record;
  std::memcpy(&record, bytes.data(), kAddressRecordSize);
  return record;
}

void StoreRecord(const AddressRecord& record, std::span<uint8_t, kAddressRecordSize> bytes) {
  std::memcpy(bytes.data(), &record, kAddressRecordSize);
}

int32_t RecordStatus(const AddressRecord& record) {
  uint32_t v = 0;
  // From the highest byte down, whatever the host's byte order: 01 02 00 00 gives 0x201, 513.
  for (int i = 3; i >= 0; --i) v = (v << 8) | record.Status[i];
  return static_cast<int32_t>(v);
}

void SetRecordStatus(AddressRecord& record, int32_t status) {
  auto v = static_cast<uint32_t>(status);
  for (uint8_t& b : record.Status) {
    b = static_cast<uint8_t>(v & 0xFF);
    v >>= 8;
  }
}

void ClearRecord(AddressRecord& record) {
  for (int i = 0; i < kRecordFieldCount; ++i) {
    // The cast needs RecordField to run from 0 without gaps.
    VisitField(record, static_cast<RecordField>(i), [](auto& text) { text.Clear(); });
  }
}

std::string_view FieldText(const AddressRecord& record, RecordField field) {
  return VisitField(record, field, [](const auto& text) { return text.View(); });
}

}  // namespace records
