// The listing of --list: a table for people (a heading, a line per member,
// a total line) or, with --json, one JSON document for scripts. Both are
// written as the walk meets the members, so a long archive shows at once.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "pakout/message_out.h"

namespace pakout {

// A member as its local header (completed from the directory) gives it.
struct ListedMember {
  std::string name;  // the file name in UTF-8
  uint64_t size = 0;
  uint64_t packed = 0;
  uint16_t method = 0;
  uint16_t flags = 0;
  uint16_t dos_date = 0;
  uint16_t dos_time = 0;
  uint32_t crc32 = 0;
  int64_t offset = 0;  // of the local header in the file
  bool directory = false;
};

class Listing {
 public:
  virtual ~Listing() = default;
  virtual void Add(const ListedMember& member) = 0;
  // Ends the listing (the total line; the closing brackets).
  virtual void End() = 0;
};

// The table; the heading is written at once.
std::unique_ptr<Listing> MakeTextListing(MessageOut& out);
// The JSON document for the archive at this path; its start is written at
// once.
std::unique_ptr<Listing> MakeJsonListing(MessageOut& out, std::string_view archive);

// The DOS date and time as ISO 8601 without a zone: 1993-04-01T12:30:00.
std::string IsoDateTime(uint16_t dos_date, uint16_t dos_time);
// The text as a JSON string, quotes included: bytes that are not UTF-8
// become U+FFFD, control characters are escaped.
std::string JsonString(std::string_view text);
// The saving of packed against size, in whole per cent ("53%"; "0%" for an
// empty member).
std::string Ratio(uint64_t size, uint64_t packed);

}  // namespace pakout
