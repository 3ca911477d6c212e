// An address-book entry as it comes out of a CSV row or a vCard, before it
// becomes a record: the values given for record fields, the full name, the
// postal addresses, telephone numbers and e-mail addresses with their kinds,
// and the values that map to nothing. All text is UTF-8. A value its reader
// did not keep whole carries the count of characters left out
// (kept_value.h), so that its cut is logged with its length.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "record_data/address_record.h"

namespace exchange {

enum class Place { kWork, kHome, kOther };

struct PostalAddress {
  Place place = Place::kOther;
  std::string street;   // line breaks inside divide it into lines
  std::string street2;  // further lines (an extended address, a PO box)
  std::string city;
  std::string region;
  std::string postal_code;
  std::string country;
  std::string source;  // the column or property, for the log
  // Characters not kept of each part.
  enum Part { kStreet, kStreet2, kCity, kRegion, kPostalCode, kCountry };
  std::array<uint64_t, 6> beyond{};
  bool Empty() const {
    return street.empty() && street2.empty() && city.empty() && region.empty() &&
           postal_code.empty() && country.empty();
  }
};

enum class PhoneKind { kWorkVoice, kHomeVoice, kWorkFax, kHomeFax, kMobile, kOther };

struct Phone {
  PhoneKind kind = PhoneKind::kOther;
  std::string number;
  std::string source;   // the column or property, for the log
  uint64_t beyond = 0;  // characters of the number not kept
};

struct Email {
  std::string address;
  bool preferred = false;  // marked so (Google's "* ", vCard PREF)
  std::string source;      // the column or property, for the log
};

struct Contact {
  // Values given for a record field itself, by field.
  std::array<std::optional<std::string>, records::kRecordFieldCount> fields;
  std::array<uint64_t, records::kRecordFieldCount> beyond{};  // characters not kept
  std::string full_name;  // used for the name when no name part is given
  uint64_t full_name_beyond = 0;
  std::vector<PostalAddress> addresses;
  std::vector<Phone> phones;
  std::vector<Email> emails;
  // (column or property, value) of the values that map to nothing.
  std::vector<std::pair<std::string, std::string>> not_used;
  // (property, value) of parts of used properties that have no field (a
  // middle name, an organization's unit).
  std::vector<std::pair<std::string, std::string>> left_over;

  void Set(records::RecordField field, std::string value, uint64_t not_kept = 0) {
    fields[static_cast<size_t>(field)] = std::move(value);
    beyond[static_cast<size_t>(field)] = not_kept;
  }
  uint64_t Beyond(records::RecordField field) const { return beyond[static_cast<size_t>(field)]; }
  const std::optional<std::string>& Get(records::RecordField field) const {
    return fields[static_cast<size_t>(field)];
  }
};

}  // namespace exchange
