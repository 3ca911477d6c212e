// Loading, storing and clearing address records, and their fields by name.
#include "records/address_record.h"

#include <cstring>

namespace records {
namespace {

// Calls f with the CountedString that holds the field.
template <typename Record, typename F>
decltype(auto) VisitField(Record& r, RecordField field, F&& f) {
  // The fields are CountedStrings of differing capacity, hence differing types, so f must be
  // generic and return the same type for each of them. Record is deduced as const or not, which
  // lets readers and editors share this switch.
  switch (field) {
    case RecordField::kFirstName:
      return f(r.FirstName);
    case RecordField::kLastName:
      return f(r.LastName);
    case RecordField::kTitle:
      return f(r.Title);
    case RecordField::kSalutation:
      return f(r.Salutation);
    case RecordField::kPosition:
      return f(r.Position);
    case RecordField::kOrganization:
      return f(r.Organization);
    case RecordField::kAddress1:
      return f(r.Address1);
    case RecordField::kAddress2:
      return f(r.Address2);
    case RecordField::kCity:
      return f(r.City);
    case RecordField::kStateProv:
      return f(r.StateProv);
    case RecordField::kCountry:
      return f(r.Country);
    case RecordField::kZipCode:
      return f(r.ZipCode);
    case RecordField::kOfficeAreaCode:
      return f(r.OfficeAreaCode);
    case RecordField::kOfficeNumber:
      return f(r.OfficeNumber);
    case RecordField::kHomeAreaCode:
      return f(r.HomeAreaCode);
    case RecordField::kHomeNumber:
      return f(r.HomeNumber);
    case RecordField::kFaxAreaCode:
      return f(r.FaxAreaCode);
    case RecordField::kFaxNumber:
      return f(r.FaxNumber);
    case RecordField::kRecordStarted:
      return f(r.RecordStarted);
    case RecordField::kRecordRevised:
      return f(r.RecordRevised);
    case RecordField::kRemarks:
      return f(r.Remarks);
    // Leaves the switch for the return below it, which gives the function a result on every path.
    case RecordField::kFileMark:
      break;
  }
  return f(r.FileMark);
}

}  // namespace

AddressRecord LoadRecord(std::span<const uint8_t, kAddressRecordSize> bytes) {
  AddressRecord record;
  // A plain byte copy: the struct's memory layout is the stored layout, so reordering or resizing
  // a member changes how existing records read.
  std::memcpy(&record, bytes.data(), kAddressRecordSize);
  return record;
}

void StoreRecord(const AddressRecord& record, std::span<uint8_t, kAddressRecordSize> bytes) {
  std::memcpy(bytes.data(), &record, kAddressRecordSize);
}

int32_t RecordStatus(const AddressRecord& record) {
  uint32_t v = 0;
  // The lowest byte comes first in Status, so the loop starts at the highest: 01 02 00 00 gives
  // 0x0201, or 513, whatever the machine's own byte order.
  for (int i = 3; i >= 0; --i) v = (v << 8) | record.Status[i];
  return static_cast<int32_t>(v);
}

void SetRecordStatus(AddressRecord& record, int32_t status) {
  // Unsigned, so that a negative status shifts predictably: -1 is written as four FF bytes and
  // RecordStatus reads -1 again.
  auto v = static_cast<uint32_t>(status);
  for (uint8_t& b : record.Status) {
    b = static_cast<uint8_t>(v & 0xFF);
    v >>= 8;
  }
}

void ClearRecord(AddressRecord& record) {
  // Relies on the RecordField values running from 0 without gaps. Status is not among the fields
  // and keeps its value.
  for (int i = 0; i < kRecordFieldCount; ++i) {
    VisitField(record, static_cast<RecordField>(i), [](auto& text) { text.Clear(); });
  }
}

// The view refers to the record's own text, so it must not outlive the record or be relied on
// after the field changes.
std::string_view FieldText(const AddressRecord& record, RecordField field) {
  return VisitField(record, field, [](const auto& text) { return text.View(); });
}

screen::FieldRef EditableField(AddressRecord& record, RecordField field) {
  // The FieldRef is bound to the field itself, so what is typed lands directly in the record,
  // which has to outlive it.
  return VisitField(record, field, [](auto& text) { return screen::FieldRef(text); });
}

}  // namespace records
