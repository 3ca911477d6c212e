// The address record: the fixed 497-byte layout of every record of a list's
// data file, read and written byte for byte, and access to its text fields by
// name for the tables of the forms.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <type_traits>

#include "engine/counted_string.h"
#include "engine/file_layout.h"

namespace records {

inline constexpr size_t kAddressRecordSize = 497;

// Every member has byte alignment, so the struct is the stored layout itself:
// little-endian, no padding. FirstName comes before LastName on disk.
struct AddressRecord {
  uint8_t Status[4] = {};  // 0 in a live record; the engine's free chain otherwise
  CountedString<25> FirstName;
  CountedString<25> LastName;
  CountedString<20> Title;
  CountedString<30> Salutation;
  CountedString<30> Position;
  CountedString<40> Organization;
  CountedString<40> Address1;
  CountedString<40> Address2;
  CountedString<25> City;
  CountedString<25> StateProv;
  CountedString<25> Country;
  CountedString<15> ZipCode;
  CountedString<10> OfficeAreaCode;
  CountedString<8> OfficeNumber;
  CountedString<10> HomeAreaCode;
  CountedString<8> HomeNumber;
  CountedString<10> FaxAreaCode;
  CountedString<8> FaxNumber;
  CountedString<8> RecordStarted;  // YYYYMMDD
  CountedString<8> RecordRevised;  // YYYYMMDD, empty until the first edit
  CountedString<60> Remarks;
  CountedString<1> FileMark;
};

static_assert(std::is_standard_layout_v<AddressRecord>);
static_assert(std::is_trivially_copyable_v<AddressRecord>);
static_assert(alignof(AddressRecord) == 1);
static_assert(sizeof(AddressRecord) == kAddressRecordSize);
static_assert(kAddressRecordSize <= engine::MaxDataRecSize, "a record fits a data file's slot");
static_assert(offsetof(AddressRecord, Status) == 0);
static_assert(offsetof(AddressRecord, FirstName) == 4);
static_assert(offsetof(AddressRecord, LastName) == 30);
static_assert(offsetof(AddressRecord, Title) == 56);
static_assert(offsetof(AddressRecord, Salutation) == 77);
static_assert(offsetof(AddressRecord, Position) == 108);
static_assert(offsetof(AddressRecord, Organization) == 139);
static_assert(offsetof(AddressRecord, Address1) == 180);
static_assert(offsetof(AddressRecord, Address2) == 221);
static_assert(offsetof(AddressRecord, City) == 262);
static_assert(offsetof(AddressRecord, StateProv) == 288);
static_assert(offsetof(AddressRecord, Country) == 314);
static_assert(offsetof(AddressRecord, ZipCode) == 340);
static_assert(offsetof(AddressRecord, OfficeAreaCode) == 356);
static_assert(offsetof(AddressRecord, OfficeNumber) == 367);
static_assert(offsetof(AddressRecord, HomeAreaCode) == 376);
static_assert(offsetof(AddressRecord, HomeNumber) == 387);
static_assert(offsetof(AddressRecord, FaxAreaCode) == 396);
static_assert(offsetof(AddressRecord, FaxNumber) == 407);
static_assert(offsetof(AddressRecord, RecordStarted) == 416);
static_assert(offsetof(AddressRecord, RecordRevised) == 425);
static_assert(offsetof(AddressRecord, Remarks) == 434);
static_assert(offsetof(AddressRecord, FileMark) == 495);

// The record from its stored bytes, and back.
AddressRecord LoadRecord(std::span<const uint8_t, kAddressRecordSize> bytes);
void StoreRecord(const AddressRecord& record, std::span<uint8_t, kAddressRecordSize> bytes);

// Whether the record is live (not on the data file's deleted chain).
inline bool IsLive(const AddressRecord& record) {
  return engine::SlotIsLive(record.Status);
}

// The status as the 32-bit little-endian number it is on disk.
int32_t RecordStatus(const AddressRecord& record);
void SetRecordStatus(AddressRecord& record, int32_t status);

// Sets every text field, the dates included, to the empty text. The status
// and the bytes past each length stay as they are.
void ClearRecord(AddressRecord& record);

// The 22 text fields, in the order they are stored.
enum class RecordField {
  kFirstName,
  kLastName,
  kTitle,
  kSalutation,
  kPosition,
  kOrganization,
  kAddress1,
  kAddress2,
  kCity,
  kStateProv,
  kCountry,
  kZipCode,
  kOfficeAreaCode,
  kOfficeNumber,
  kHomeAreaCode,
  kHomeNumber,
  kFaxAreaCode,
  kFaxNumber,
  kRecordStarted,
  kRecordRevised,
  kRemarks,
  kFileMark,
};
inline constexpr int kRecordFieldCount = 22;

std::string_view FieldText(const AddressRecord& record, RecordField field);

// Calls f with the CountedString that holds the field.
template <typename Record, typename F>
decltype(auto) VisitField(Record& r, RecordField field, F&& f) {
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
    case RecordField::kFileMark:
      break;
  }
  return f(r.FileMark);
}

}  // namespace records
