// Fuzz target: any bytes as a CSV file and as a vCard file, read into
// records. Nothing may crash, hang or read outside a buffer, and every
// record keeps its fields within their capacities.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "exchange/contact_record.h"
#include "exchange/csv_columns.h"
#include "exchange/csv_file.h"
#include "exchange/vcard_reader.h"
#include "exchange/vcard_writer.h"
#include "platform/utf8_to_cp437.h"

namespace {

struct Source {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  size_t operator()(char* buffer, size_t n) {
    n = std::min({n, size - at, size_t{97}});  // odd chunks cross every edge
    std::memcpy(buffer, data + at, n);
    at += n;
    return n;
  }
};

void Check(const records::AddressRecord& record) {
  for (int i = 0; i < records::kRecordFieldCount; ++i) {
    auto field = static_cast<records::RecordField>(i);
    size_t capacity =
        records::VisitField(record, field, [](const auto& text) { return text.kCapacity; });
    if (records::FieldText(record, field).size() > capacity) {
      std::abort();
    }
  }
}

// The half is UTF-8 throughout, within its sizes.
void CheckHalf(const records::SecondHalf& half) {
  if (half.email.size() > records::kEmailCapacity || !cp437::IsUtf8(half.email) ||
      !cp437::IsUtf8(half.mobile)) {
    std::abort();
  }
  for (const std::string& whole : half.whole) {
    if (!cp437::IsUtf8(whole)) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  exchange::ImportReport report([](std::string_view) {});
  records::AddressRecord record;
  {
    Source source{data, size};
    // Values kept to a few bytes, so that short inputs reach the counting
    // of what is not kept.
    exchange::CsvReader reader([&](char* b, size_t n) { return source(b, n); }, 8);
    std::vector<std::string> header, row;
    std::vector<uint64_t> beyond;
    if (reader.NextRow(header)) {
      auto roles = exchange::ReadHeader(header, &report);
      for (int rows = 0; rows < 200 && reader.NextRow(row, &beyond); ++rows) {
        records::ClearRecord(record);
        records::SecondHalf half;
        exchange::ContactToRecord(exchange::ReadRow(roles, row, header, &beyond), record, &report,
                                  "row", &half);
        Check(record);
        CheckHalf(half);
      }
    }
  }
  {
    Source source{data, size};
    exchange::VcardReader reader([&](char* b, size_t n) { return source(b, n); });
    std::vector<exchange::VcardProperty> card;
    for (int cards = 0; cards < 200 && reader.NextCard(card); ++cards) {
      records::ClearRecord(record);
      records::SecondHalf half;
      exchange::ContactToRecord(exchange::CardToContact(card), record, &report, "card", &half);
      Check(record);
      CheckHalf(half);
      exchange::RecordToVcard(record, half);
    }
  }
  return 0;
}
