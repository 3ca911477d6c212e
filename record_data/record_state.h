// The record subsystem's share of the program-wide state: the record buffer
// and its second half, the DataRef of the record in it, the five key buffers
// as BuildKeys last made them, and the order the record cursor walks.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/counted_string.h"
#include "engine/index_page.h"
#include "record_data/address_record.h"
#include "record_data/index_table.h"
#include "record_data/second_half.h"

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
  CountedString<FactsOf(ListIndex::kName).key_capacity> name;
  CountedString<FactsOf(ListIndex::kMark).key_capacity> mark;
  CountedString<FactsOf(ListIndex::kZip).key_capacity> zip;
  CountedString<FactsOf(ListIndex::kOffice).key_capacity> office_phone;
  CountedString<FactsOf(ListIndex::kHome).key_capacity> home_phone;
};

// The index an order walks.
constexpr ListIndex IndexOfOrder(IndexOrder order) {
  switch (order) {
    case IndexOrder::kOfficePhone:
      return ListIndex::kOffice;
    case IndexOrder::kHomePhone:
      return ListIndex::kHome;
    case IndexOrder::kMark:
      return ListIndex::kMark;
    case IndexOrder::kZip:
      return ListIndex::kZip;
    case IndexOrder::kName:
      break;
  }
  return ListIndex::kName;
}

// Calls f with the key buffer of one index (the buffers differ in capacity,
// so in type); answers what f answers.
template <typename Keys, typename F>
decltype(auto) VisitKey(Keys& keys, ListIndex index, F&& f) {
  switch (index) {
    case ListIndex::kZip:
      return f(keys.zip);
    case ListIndex::kMark:
      return f(keys.mark);
    case ListIndex::kOffice:
      return f(keys.office_phone);
    case ListIndex::kHome:
      return f(keys.home_phone);
    case ListIndex::kName:
      break;
  }
  return f(keys.name);
}

// The key a record gives one index.
inline std::string_view KeyOf(const RecordKeys& keys, ListIndex index) {
  return VisitKey(keys, index, [](const auto& key) { return key.View(); });
}

struct RecordState {
  AddressRecord record;
  SecondHalf half;  // goes with record wherever it is read, written or carried
  DataRef current = 0;
  RecordKeys keys;
  IndexOrder order = IndexOrder::kName;
};

}  // namespace records
