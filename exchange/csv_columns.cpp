// The column table. Fixed names come from a table; the numbered groups of
// Google Contacts ("Address 2 - City", "Phone 1 - Value") are read from the
// name's shape.
#include "exchange/csv_columns.h"

#include <algorithm>
#include <deque>
#include <map>

#include "exchange/csv_formula.h"
#include "exchange/field_names.h"
#include "exchange/record_fill.h"

namespace exchange {

using records::RecordField;

namespace {

// Trims the blanks at the ends, then lowers only A to Z, so the bytes of other UTF-8 letters pass
// unchanged. Table names and header names both go through here; they match only because both sides
// are folded the same way.
std::string Lower(std::string_view text) {
  std::string lower = TrimBlanks(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return lower;
}

// The helpers from here to KindOnly each start from a default ColumnRole and set just what their
// kind needs. The other members keep their defaults and mean nothing for that kind.
ColumnRole Field(RecordField field) {
  ColumnRole role;
  role.kind = ColumnRole::kField;
  role.field = field;
  return role;
}

// The group ties the columns of one address together: ReadRow gathers the parts with equal group
// text into one PostalAddress. The place counts only until a type column for the group replaces
// it.
ColumnRole AddressPart(std::string group, Place place, ColumnRole::Part part) {
  ColumnRole role;
  role.kind = ColumnRole::kAddressPart;
  role.group = std::move(group);
  role.place = place;
  role.part = part;
  return role;
}

ColumnRole PhoneOf(PhoneKind kind) {
  ColumnRole role;
  role.kind = ColumnRole::kPhone;
  role.phone = kind;
  return role;
}

ColumnRole EmailOf(bool preferred) {
  ColumnRole role;
  role.kind = ColumnRole::kEmail;
  role.preferred = preferred;
  return role;
}

// For kinds that need no further data. GoogleGroup adds the group itself when the kind is
// kAddressType.
ColumnRole KindOnly(ColumnRole::Kind kind) {
  ColumnRole role;
  role.kind = kind;
  return role;
}

// One row of the column table. Both views only point at their text, so it must live as long as the
// table: string literals do, and names put together at run time are stored in the deque in
// AddAddressColumns.
struct Named {
  std::string_view name;
  ColumnRole role;
  std::string_view becomes;
};

// Outlook's Business/Home/Other and Thunderbird's Work/Home address columns.
void AddAddressColumns(std::vector<Named>& table) {
  using P = ColumnRole::Part;
  struct Prefix {
    std::string_view outlook;  // empty where Outlook has none
    std::string_view thunderbird;
    Place place;
  };
  // Business and Work stand in one row so that both spellings feed the same group, "business".
  // Where the two spellings are equal (Home), the tests of o against t below keep a name from
  // being added twice.
  const Prefix prefixes[] = {{"Business", "Work", Place::kWork},
                             {"Home", "Home", Place::kHome},
                             {"Other", "", Place::kOther}};
  // A deque because push_back leaves its elements where they are. A vector would move its strings
  // as it grows, and the views already in the table would point at freed memory.
  static std::deque<std::string> names;  // the table's names live as long as it
  auto add = [&](std::string name, std::string_view group, Place place, P part,
                 std::string_view becomes) {
    names.push_back(std::move(name));
    // The view is taken from the stored string, not from the parameter, which has been moved from
    // and ends with the call.
    table.push_back({names.back(), AddressPart(std::string(group), place, part), becomes});
  };
  for (const Prefix& p : prefixes) {
    std::string group = Lower(p.outlook.empty() ? p.thunderbird : p.outlook);
    std::string o(p.outlook), t(p.thunderbird);
    if (!o.empty()) {
      add(o + " Street", group, p.place, P::kStreet, "Address 1 (further lines Address 2)");
      add(o + " Street 2", group, p.place, P::kStreet2, "Address 2");
      // The same part as "Street 2": ReadRow appends the two as separate lines, in the order of
      // their columns.
      add(o + " Street 3", group, p.place, P::kStreet2, "Address 2");
      add(o + " PO Box", group, p.place, P::kPoBox, "Address 2 (Address 1 without a street)");
      add(o + " City", group, p.place, P::kCity, "City");
      add(o + " State", group, p.place, P::kRegion, "State/Prov");
      add(o + " Postal Code", group, p.place, P::kPostalCode, "ZIP/Postal Code");
      add(o + " Country/Region", group, p.place, P::kCountry, "Country");
      add(o + " Country", group, p.place, P::kCountry, "Country");
      // The whole address in one cell (Thunderbird's Home Address is the
      // street alone; both read the same way, see contact_record.h).
      if (o != t) {
        add(o + " Address", group, p.place, P::kStreet,
            "Address 1 and 2, City, State/Prov, ZIP/Postal Code from the lines");
      }
    }
    if (!t.empty()) {
      // For Home this is the one entry named "Home Address", as the whole-address entry above is
      // left out when both spellings are equal.
      add(t + " Address", group, p.place, P::kStreet, "Address 1 (further lines Address 2)");
      add(t + " Address 2", group, p.place, P::kStreet2, "Address 2");
      if (t != o) add(t + " City", group, p.place, P::kCity, "City");
      if (t != o) add(t + " State", group, p.place, P::kRegion, "State/Prov");
      add(t + " ZipCode", group, p.place, P::kPostalCode, "ZIP/Postal Code");
      add(t + " ZIP", group, p.place, P::kPostalCode, "ZIP/Postal Code");
      if (t != o) add(t + " Country", group, p.place, P::kCountry, "Country");
    }
  }
}

// Built once, on the first call, and constant afterwards. The order matters: the record's own
// field names come first, and ByName keeps the first entry of a name, so they win over a source's
// column of the same name.
const std::vector<Named>& Table() {
  static const std::vector<Named> table = [] {
    std::vector<Named> t;
    // Our own export's headers: the record's fields themselves.
    for (int i = 0; i < records::kRecordFieldCount; ++i) {
      // Relies on the values of RecordField running without gaps from 0 to kRecordFieldCount - 1.
      // A new field gets its column from this loop without an entry below.
      auto field = static_cast<RecordField>(i);
      t.push_back({FieldName(field), Field(field), FieldName(field)});
    }
    // Several names may share a role. For a record field, ReadRow lets the first value that is not
    // empty win ("Company" beside "Organization Name"); telephones and e-mail addresses are all
    // collected, each as an entry of its own.
    const Named named[] = {
        // Google Contacts (and its older layout).
        {"Given Name", Field(RecordField::kFirstName), "First Name"},
        {"Family Name", Field(RecordField::kLastName), "Last Name"},
        {"Name Prefix", Field(RecordField::kTitle), "Title"},
        {"Name", KindOnly(ColumnRole::kFullName), "First Name and Last Name when neither is given"},
        {"Organization Name", Field(RecordField::kOrganization), "Organization"},
        {"Organization Title", Field(RecordField::kPosition), "Position"},
        {"Organization 1 - Name", Field(RecordField::kOrganization), "Organization"},
        {"Organization 1 - Title", Field(RecordField::kPosition), "Position"},
        {"Notes", Field(RecordField::kRemarks), "Remarks"},
        // Outlook.
        {"Company", Field(RecordField::kOrganization), "Organization"},
        {"Job Title", Field(RecordField::kPosition), "Position"},
        {"Business Phone", PhoneOf(PhoneKind::kWorkVoice), "Office Area Code and Number"},
        {"Business Phone 2", PhoneOf(PhoneKind::kWorkVoice), "Office Area Code and Number"},
        {"Company Main Phone", PhoneOf(PhoneKind::kWorkVoice), "Office Area Code and Number"},
        {"Home Phone", PhoneOf(PhoneKind::kHomeVoice), "Home Area Code and Number"},
        {"Home Phone 2", PhoneOf(PhoneKind::kHomeVoice), "Home Area Code and Number"},
        {"Business Fax", PhoneOf(PhoneKind::kWorkFax), "Fax Area Code and Number"},
        {"Home Fax", PhoneOf(PhoneKind::kHomeFax), "Fax Area Code and Number"},
        {"Other Fax", PhoneOf(PhoneKind::kHomeFax), "Fax Area Code and Number"},
        {"Primary Phone", PhoneOf(PhoneKind::kOther), "Office (else Home) Area Code and Number"},
        {"Mobile Phone", PhoneOf(PhoneKind::kMobile), "Mobile"},
        {"Cell Phone", PhoneOf(PhoneKind::kMobile), "Mobile"},
        {"E-mail Address", EmailOf(false), "E-mail (the first given)"},
        {"E-mail 2 Address", EmailOf(false), "E-mail (the first given)"},
        {"E-mail 3 Address", EmailOf(false), "E-mail (the first given)"},
        {"E-mail Display Name", KindOnly(ColumnRole::kRepeated), "(repeats the address)"},
        {"E-mail 2 Display Name", KindOnly(ColumnRole::kRepeated), "(repeats the address)"},
        {"E-mail 3 Display Name", KindOnly(ColumnRole::kRepeated), "(repeats the address)"},
        {"E-mail Type", KindOnly(ColumnRole::kRepeated), "(the address's kind, SMTP)"},
        {"E-mail 2 Type", KindOnly(ColumnRole::kRepeated), "(the address's kind, SMTP)"},
        {"E-mail 3 Type", KindOnly(ColumnRole::kRepeated), "(the address's kind, SMTP)"},
        {"Other Phone", PhoneOf(PhoneKind::kOther), "Office (else Home) Area Code and Number"},
        // Thunderbird.
        {"Display Name", KindOnly(ColumnRole::kFullName),
         "First Name and Last Name when neither is given"},
        {"Work Phone", PhoneOf(PhoneKind::kWorkVoice), "Office Area Code and Number"},
        {"Mobile Number", PhoneOf(PhoneKind::kMobile), "Mobile"},
        {"Primary Email", EmailOf(true), "E-mail"},
        {"Secondary Email", EmailOf(false), "E-mail (when there is no primary)"},
    };
    for (const Named& n : named) t.push_back(n);
    AddAddressColumns(t);
    return t;
  }();
  return table;
}

const std::map<std::string, ColumnRole>& ByName() {
  static const std::map<std::string, ColumnRole> by_name = [] {
    std::map<std::string, ColumnRole> m;
    // emplace leaves an existing key alone, so the earlier entry of the table keeps a repeated
    // name. Keys are in lower case; look them up only with text that went through Lower.
    for (const Named& n : Table()) m.emplace(Lower(n.name), n.role);
    return m;
  }();
  return by_name;
}

// "address 2 - city" into ("address 2", "city"); false for other shapes.
bool NumberedGroup(const std::string& lower, std::string_view word, std::string& group,
                   std::string& part) {
  // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
  // The word must bring its trailing blank ("address "), since the digits are expected right after
  // it.
  if (lower.rfind(word, 0) != 0) return false;
  size_t at = word.size();
  size_t digits = at;
  while (digits < lower.size() && lower[digits] >= '0' && lower[digits] <= '9') ++digits;
  // At least one digit is required, so "address - city" is refused. In "address 2 - city" the
  // digits run from 8 to 9, " - " stands at 9, and the part starts at 12.
  if (digits == at || lower.compare(digits, 3, " - ") != 0) return false;
  // The group keeps its word as well as its number, so "address 1" and "phone 1" stay different
  // groups.
  group = lower.substr(0, digits);
  part = lower.substr(digits + 3);
  return true;
}

// Expects a name already lowered. A part it does not know falls through the remaining tests to the
// empty role, kNothing, which ReadHeader then reports.
ColumnRole GoogleGroup(const std::string& lower) {
  using P = ColumnRole::Part;
  std::string group, part;
  if (NumberedGroup(lower, "address ", group, part)) {
    static const std::map<std::string, P> parts = {
        {"street", P::kStreet},  {"extended address", P::kStreet2},
        {"po box", P::kPoBox},   {"city", P::kCity},
        {"region", P::kRegion},  {"postal code", P::kPostalCode},
        {"country", P::kCountry}};
    if (part == "type" || part == "label") {
      ColumnRole role = KindOnly(ColumnRole::kAddressType);
      role.group = group;
      return role;
    }
    // The formatted address repeats the parts in the group's other columns. As kRepeated it is
    // passed over without a report.
    if (part == "formatted") return KindOnly(ColumnRole::kRepeated);
    auto it = parts.find(part);
    // The name does not tell the place, so kOther stands in until ReadRow has seen the group's
    // type column.
    if (it != parts.end()) return AddressPart(group, Place::kOther, it->second);
  }
  if (NumberedGroup(lower, "phone ", group, part)) {
    ColumnRole role;
    if (part == "type" || part == "label") role.kind = ColumnRole::kPhoneType;
    if (part == "value") role.kind = ColumnRole::kPhoneValue;
    role.group = group;
    if (role.kind != ColumnRole::kNothing) return role;
  }
  if (NumberedGroup(lower, "e-mail ", group, part)) {
    ColumnRole role;
    if (part == "type" || part == "label") role.kind = ColumnRole::kEmailType;
    if (part == "value") role.kind = ColumnRole::kEmailValue;
    role.group = group;
    if (role.kind != ColumnRole::kNothing) return role;
  }
  return {};
}

bool Contains(std::string_view text, std::string_view word) {
  return text.find(word) != std::string_view::npos;
}

}  // namespace

// Looks for words anywhere in the text, so marks around them do no harm: "* Home" gives kHome.
// Work is tested first and wins when both are named; an empty or unknown type gives kOther.
Place PlaceOf(std::string_view type) {
  std::string lower = Lower(type);
  if (Contains(lower, "work") || Contains(lower, "business")) return Place::kWork;
  if (Contains(lower, "home")) return Place::kHome;
  return Place::kOther;
}

// Fax is settled first because it changes every later answer: "Work Fax" gives kWorkFax, "Home"
// gives kHomeVoice. A fax that names no place counts as a work fax, and a type with none of these
// words gives kOther.
PhoneKind PhoneKindOf(std::string_view type) {
  std::string lower = Lower(type);
  bool fax = Contains(lower, "fax");
  // A mobile is one whatever place it names ("Work Mobile").
  if (!fax && (Contains(lower, "mobile") || Contains(lower, "cell"))) return PhoneKind::kMobile;
  if (Contains(lower, "work") || Contains(lower, "business")) {
    return fax ? PhoneKind::kWorkFax : PhoneKind::kWorkVoice;
  }
  if (Contains(lower, "home")) return fax ? PhoneKind::kHomeFax : PhoneKind::kHomeVoice;
  return fax ? PhoneKind::kWorkFax : PhoneKind::kOther;
}

// Gives exactly one role per column, kNothing included, because ReadRow uses the same index for
// roles, row and header. The lowered names are all gathered first, since the meaning of "Fax
// Number" depends on whether another column exists, before or after it.
std::vector<ColumnRole> ReadHeader(const std::vector<std::string>& header, ImportReport* report) {
  std::vector<std::string> lower;
  for (const std::string& name : header) lower.push_back(Lower(name));
  auto has = [&](std::string_view name) {
    return std::find(lower.begin(), lower.end(), name) != lower.end();
  };
  std::vector<ColumnRole> roles;
  for (size_t i = 0; i < header.size(); ++i) {
    ColumnRole role;
    auto it = ByName().find(lower[i]);
    if (it != ByName().end()) {
      role = it->second;
    } else {
      role = GoogleGroup(lower[i]);
    }
    // Thunderbird's "Fax Number" is a whole number; ours, beside its "Fax
    // Area Code", the part after the area code.
    if (lower[i] == "fax number" && !has("fax area code")) role = PhoneOf(PhoneKind::kWorkFax);
    // Columns without a name are passed over silently, as there is nothing to report them by.
    if (role.kind == ColumnRole::kNothing && report && !header[i].empty()) {
      report->NotUsed(header[i]);
    }
    roles.push_back(role);
  }
  return roles;
}

// Works in two passes. The loop over the columns fills the contact and gathers the numbered
// groups; the steps after it settle what needs the whole row, as a group's type may stand before
// or after its value. The header must be the one the roles were read from, because its names are
// taken by the same index as sources.
Contact ReadRow(const std::vector<ColumnRole>& roles, const std::vector<std::string>& row,
                const std::vector<std::string>& header, const std::vector<uint64_t>* beyond) {
  using P = ColumnRole::Part;
  Contact contact;
  // An index rather than a pointer, because contact.addresses moves its elements as it grows.
  std::map<std::string, size_t> address_of;  // group to its index in contact.addresses
  std::map<std::string, Place> place_of;     // a group's type column
  struct GroupPhone {
    std::string type, value, source;
    uint64_t beyond = 0;
  };
  std::map<std::string, GroupPhone> phones;
  // The groups in the order of their columns. The map alone would sort them as text, "phone 10"
  // before "phone 2", and the order decides which number comes first in the contact.
  std::vector<std::string> phone_order;
  std::map<std::string, GroupPhone> emails;  // Google's E-mail N groups
  std::vector<std::string> email_order;
  // Finds the group's address or starts it, taking place and source from the first column seen,
  // even if that cell is empty. The reference holds only until the next address is added.
  auto address = [&](const ColumnRole& role, size_t column) -> PostalAddress& {
    auto [it, added] = address_of.emplace(role.group, contact.addresses.size());
    if (added) {
      PostalAddress a;
      a.place = role.place;
      a.source = header[column];
      contact.addresses.push_back(a);
    }
    return contact.addresses[it->second];
  };
  // Joins lines without leaving blank ones: "Suite 5", an empty cell and "Floor 2" become "Suite
  // 5\nFloor 2".
  auto append_line = [](std::string& to, const std::string& line) {
    if (line.empty()) return;
    if (!to.empty()) to += '\n';
    to += line;
  };
  for (size_t i = 0; i < roles.size(); ++i) {
    const ColumnRole& role = roles[i];
    // Our own export put an apostrophe before values a spreadsheet would run.
    std::string value = i < row.size() ? std::string(WithoutFormulaGuard(row[i])) : std::string();
    // The counts may be absent or shorter than the row; a column without one counts as fully kept.
    uint64_t not_kept = beyond && i < beyond->size() ? (*beyond)[i] : 0;
    switch (role.kind) {
      case ColumnRole::kNothing:
      case ColumnRole::kRepeated:
        break;
      case ColumnRole::kField: {
        const std::optional<std::string>& given = contact.Get(role.field);
        // The first of two columns for one field wins unless it is empty.
        if (!given || given->empty()) contact.Set(role.field, value, not_kept);
        break;
      }
      case ColumnRole::kFullName:
        // The first full name that is not empty wins, and its count is taken with it so that the
        // two belong to the same column.
        if (contact.full_name.empty()) {
          contact.full_name = value;
          contact.full_name_beyond = not_kept;
        }
        break;
      case ColumnRole::kAddressPart: {
        PostalAddress& a = address(role, i);
        using A = PostalAddress;
        switch (role.part) {
          case P::kStreet:
            append_line(a.street, value);
            // Added up, not assigned, because several columns can feed one street: "Home Street"
            // and "Home Address" share a group. The same holds for street2 and the PO box.
            a.beyond[A::kStreet] += not_kept;
            break;
          case P::kStreet2:
            append_line(a.street2, value);
            a.beyond[A::kStreet2] += not_kept;
            break;
          case P::kPoBox:
            // The prefix tells the box number from a street line: "123" becomes "PO Box 123". An
            // empty cell must not leave the bare prefix.
            if (!value.empty()) append_line(a.street2, "PO Box " + value);
            a.beyond[A::kStreet2] += not_kept;
            break;
          case P::kCity:
            a.city = value;
            a.beyond[A::kCity] = not_kept;
            break;
          case P::kRegion:
            a.region = value;
            a.beyond[A::kRegion] = not_kept;
            break;
          case P::kPostalCode:
            a.postal_code = value;
            a.beyond[A::kPostalCode] = not_kept;
            break;
          case P::kCountry:
            a.country = value;
            a.beyond[A::kCountry] = not_kept;
            break;
        }
        break;
      }
      case ColumnRole::kAddressType:
        // Only noted here and applied after the loop. A type column alone starts no address.
        place_of[role.group] = PlaceOf(value);
        break;
      case ColumnRole::kPhone:
        if (!value.empty()) contact.phones.push_back({role.phone, value, header[i], not_kept});
        break;
      case ColumnRole::kEmail:
        if (!TrimBlanks(value).empty()) {
          contact.emails.push_back({TrimBlanks(value), role.preferred, header[i]});
        }
        break;
      case ColumnRole::kEmailValue:
      case ColumnRole::kEmailType: {
        auto [it, added] = emails.emplace(role.group, GroupPhone{});
        if (added) email_order.push_back(role.group);
        if (role.kind == ColumnRole::kEmailType) {
          it->second.type = value;
        } else {
          it->second.value = value;
          it->second.source = header[i];
        }
        break;
      }
      case ColumnRole::kPhoneValue:
      case ColumnRole::kPhoneType: {
        // Whichever of the type and value columns comes first creates the group and enters it in
        // the order list, once.
        auto [it, added] = phones.emplace(role.group, GroupPhone{});
        if (added) phone_order.push_back(role.group);
        if (role.kind == ColumnRole::kPhoneType) {
          it->second.type = value;
        } else {
          it->second.value = value;
          it->second.source = header[i];
          it->second.beyond = not_kept;
        }
        break;
      }
    }
  }
  for (PostalAddress& a : contact.addresses) {
    // A PO box stands as the street when there is no street.
    if (a.street.empty() && !a.street2.empty()) {
      std::swap(a.street, a.street2);
      // The counts change places with the texts; otherwise characters lost from the box line would
      // be charged to the wrong part.
      std::swap(a.beyond[PostalAddress::kStreet], a.beyond[PostalAddress::kStreet2]);
    }
  }
  for (const auto& [group, index] : address_of) {
    auto it = place_of.find(group);
    if (it != place_of.end()) contact.addresses[index].place = it->second;
  }
  for (const std::string& group : phone_order) {
    const GroupPhone& p = phones[group];
    // Google writes several numbers of one type in one cell, " ::: " between.
    std::string_view rest = p.value;
    // Cuts the cell at each ":::" and trims the pieces: "555-1234 ::: 555-9876" gives "555-1234",
    // leaves " 555-9876" as the rest, and the next turn takes that whole. An empty cell gives no
    // turn at all.
    while (!rest.empty()) {
      size_t at = rest.find(":::");
      std::string number = TrimBlanks(rest.substr(0, at));
      rest = at == std::string_view::npos ? std::string_view() : rest.substr(at + 3);
      // What was not kept belongs to the last number.
      uint64_t not_kept = rest.empty() ? p.beyond : 0;
      // An empty piece is dropped unless characters were lost from it; then it is entered without
      // a number so that the count is not lost.
      if (!number.empty() || not_kept > 0) {
        contact.phones.push_back({PhoneKindOf(p.type), number, p.source, not_kept});
      }
    }
  }
  for (const std::string& group : email_order) {
    const GroupPhone& e = emails[group];
    // "* " before the type marks the preferred address; several of a type
    // share a cell, " ::: " between.
    bool preferred = TrimBlanks(e.type).rfind('*', 0) == 0;
    std::string_view rest = e.value;
    while (!rest.empty()) {
      size_t at = rest.find(":::");
      std::string address = TrimBlanks(rest.substr(0, at));
      if (!address.empty()) contact.emails.push_back({address, preferred, e.source});
      // The mark belongs to the group, but only the first address in its cell takes it.
      preferred = false;
      rest = at == std::string_view::npos ? std::string_view() : rest.substr(at + 3);
    }
  }
  return contact;
}

// Lists the fixed names in table order. The numbered groups are missing because they are known by
// shape, not by entry. The views stay valid for the whole run, as the table is static.
std::vector<KnownColumn> KnownColumns() {
  std::vector<KnownColumn> known;
  for (const Named& n : Table()) known.push_back({n.name, n.becomes});
  return known;
}

}  // namespace exchange
