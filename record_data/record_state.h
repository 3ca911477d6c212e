// The record subsystem's share of the program-wide state: the record buffer,
// the DataRef of the record in it, the five key buffers as BuildKeys last
// made them, and the order the record cursor walks.
#pragma once

#include <cstdint>

#include "engine/counted_string.h"
#include "engine/index_page.h"
#include "record_data/address_record.h"

namespace records {

// A record number within one data file (slot 0 is the file header). It is
// the engine's type, so the record state and the files never differ in width.
using DataRef = engine::DataRef;

// Which index the record cursor walks; the numbers are the program's own.
enum class IndexOrder : uint8_t {
  kName = 1,
  kOfficePhone = 2,
  kHomePhone = 3,
  kMark = 4,
  kZip = 5,
};

struct RecordKeys {
  CountedString<40> name;          // .NAX
  CountedString<20> mark;          // .MAX
  CountedString<30> zip;           // .ZIX
  CountedString<38> office_phone;  // .OTX
  CountedString<38> home_phone;    // .HTX
};

struct RecordState {
  AddressRecord record;
  DataRef current = 0;
  RecordKeys keys;
  IndexOrder order = IndexOrder::kName;
};

}  // namespace records
