// An address-book entry as it comes out of a CSV row or a vCard, before it
// becomes a record: the values given for record fields, the full name, the
// postal addresses, telephone numbers and e-mail addresses with their kinds,
// and the values that map to nothing. All text is UTF-8.
#pragma once

#include <array>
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
  bool Empty() const {
    return street.empty() && street2.empty() && city.empty() && region.empty() &&
           postal_code.empty() && country.empty();
  }
};

enum class PhoneKind { kWorkVoice, kHomeVoice, kWorkFax, kHomeFax, kMobile, kOther };

struct Phone {
  PhoneKind kind = PhoneKind::kOther;
  std::string number;
  std::string source;  // the column or property, for the log
};

struct Email {
  std::string address;
  bool preferred = false;  // marked so (Google's "* ", vCard PREF)
  std::string source;      // the column or property, for the log
};

struct Contact {
  // Values given for a record field itself, by field.
  std::array<std::optional<std::string>, records::kRecordFieldCount> fields;
  std::string full_name;  // used for the name when no name part is given
  std::vector<PostalAddress> addresses;
  std::vector<Phone> phones;
  std::vector<Email> emails;
  // (column or property, value) of the values that map to nothing.
  std::vector<std::pair<std::string, std::string>> not_used;
  // (property, value) of parts of used properties that have no field (a
  // middle name, an organization's unit).
  std::vector<std::pair<std::string, std::string>> left_over;

  void Set(records::RecordField field, std::string value) {
    fields[static_cast<size_t>(field)] = std::move(value);
  }
  const std::optional<std::string>& Get(records::RecordField field) const {
    return fields[static_cast<size_t>(field)];
  }
};

}  // namespace exchange
