// The stored record layout: every field at its offset with its capacity,
// loading and storing byte for byte, the status number and ClearRecord.
#include "record_data/address_record.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "records/editable_field.h"

namespace {

using records::RecordField;

// offset is where the length byte sits; the text starts one byte later and capacity counts only
// the text. FirstName at 4 with 25 characters fills bytes 4 to 29, so LastName starts at 30.
struct FieldPlace {
  RecordField field;
  size_t offset;
  size_t capacity;
};

constexpr FieldPlace kPlaces[] = {
    {RecordField::kFirstName, 4, 25},        {RecordField::kLastName, 30, 25},
    {RecordField::kTitle, 56, 20},           {RecordField::kSalutation, 77, 30},
    {RecordField::kPosition, 108, 30},       {RecordField::kOrganization, 139, 40},
    {RecordField::kAddress1, 180, 40},       {RecordField::kAddress2, 221, 40},
    {RecordField::kCity, 262, 25},           {RecordField::kStateProv, 288, 25},
    {RecordField::kCountry, 314, 25},        {RecordField::kZipCode, 340, 15},
    {RecordField::kOfficeAreaCode, 356, 10}, {RecordField::kOfficeNumber, 367, 8},
    {RecordField::kHomeAreaCode, 376, 10},   {RecordField::kHomeNumber, 387, 8},
    {RecordField::kFaxAreaCode, 396, 10},    {RecordField::kFaxNumber, 407, 8},
    {RecordField::kRecordStarted, 416, 8},   {RecordField::kRecordRevised, 425, 8},
    {RecordField::kRemarks, 434, 60},        {RecordField::kFileMark, 495, 1},
};
// A field added to the record without a row above stops the build; the tests below loop over this
// table and would otherwise skip it.
static_assert(std::size(kPlaces) == records::kRecordFieldCount);

using Bytes = std::array<uint8_t, records::kAddressRecordSize>;

// Bytes that are no valid record text anywhere: lengths beyond capacity too.
Bytes Scrambled() {
  Bytes b;
  uint32_t x = 12345;
  for (uint8_t& v : b) {
    // The fixed seed gives the same bytes on every run, and unsigned arithmetic wraps without
    // undefined behaviour.
    x = x * 1103515245 + 12345;
    v = static_cast<uint8_t>(x >> 16);
  }
  return b;
}

TEST(AddressRecordTest, EveryFieldAtItsOffsetWithItsCapacity) {
  for (const FieldPlace& p : kPlaces) {
    records::AddressRecord r;
    screen::FieldRef ref = records::EditableField(r, p.field);
    EXPECT_EQ(ref.Capacity(), p.capacity) << p.offset;
    // For FirstName 28 characters go in and 25 must remain, with the length byte reading 25.
    ref.Assign(std::string(p.capacity + 3, 'Q'));  // more than fits
    Bytes b{};
    records::StoreRecord(r, b);
    EXPECT_EQ(b[p.offset], p.capacity) << p.offset;
    for (size_t i = 1; i <= p.capacity; ++i) EXPECT_EQ(b[p.offset + i], 'Q') << p.offset;
    EXPECT_EQ(records::FieldText(r, p.field), std::string(p.capacity, 'Q'));
  }
}

TEST(AddressRecordTest, LoadAndStoreKeepEveryByte) {
  Bytes in = Scrambled();
  // Byte 30 is the length of LastName, and its text takes 31 to 36. The other 19 cells keep
  // scrambled bytes, which the final comparison expects back unchanged.
  in[30] = 6;
  std::memcpy(&in[31], "O'Neil", 6);
  in[495] = 1;
  in[496] = 'X';
  in[434] = 200;  // a damaged length: the text stops at the capacity
  records::AddressRecord r = records::LoadRecord(in);
  EXPECT_EQ(r.LastName, "O'Neil");
  EXPECT_EQ(r.FileMark, "X");
  // Only the reported length is limited to 60; the stored byte must still come out as 200 for out
  // to equal in.
  EXPECT_EQ(r.Remarks.Length(), 60u);
  Bytes out{};
  records::StoreRecord(r, out);
  EXPECT_EQ(out, in);
}

TEST(AddressRecordTest, StatusIsLittleEndian) {
  Bytes in{};
  in[0] = 0x01;
  in[1] = 0x02;
  in[2] = 0x03;
  in[3] = 0x84;
  records::AddressRecord r = records::LoadRecord(in);
  // The lowest byte comes first, and 0x84 in the top byte sets the sign bit, so a negative status
  // is covered too.
  EXPECT_EQ(records::RecordStatus(r), static_cast<int32_t>(0x84030201));
  // -2 is 0xFFFFFFFE, so FE is stored first and three FF bytes follow.
  records::SetRecordStatus(r, -2);
  Bytes out{};
  records::StoreRecord(r, out);
  EXPECT_EQ(out[0], 0xFE);
  EXPECT_EQ(out[1], 0xFF);
  EXPECT_EQ(out[2], 0xFF);
  EXPECT_EQ(out[3], 0xFF);
  records::SetRecordStatus(r, 0);
  EXPECT_EQ(records::RecordStatus(r), 0);
}

// Only the 22 length bytes change; the status and the old characters stay.
TEST(AddressRecordTest, ClearRecordEmptiesEveryTextAndNothingElse) {
  // With zero bytes as the start, a ClearRecord that also wiped the characters or the status would
  // go unnoticed.
  Bytes in = Scrambled();
  records::AddressRecord r = records::LoadRecord(in);
  records::ClearRecord(r);
  Bytes out{};
  records::StoreRecord(r, out);
  Bytes expected = in;
  for (const FieldPlace& p : kPlaces) expected[p.offset] = 0;
  EXPECT_EQ(out, expected);
}

}  // namespace
