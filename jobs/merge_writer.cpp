// The merge layouts. They test fields only for being empty: a field of blanks
// counts as text and keeps its separators.
#include "jobs/merge_writer.h"

namespace output {

namespace {

// a, sep, b; when a is empty, b alone.
std::string OrAlone(std::string_view a, std::string_view sep, std::string_view b) {
  if (a.empty()) return std::string(b);
  // Only a is tested, so an empty b still leaves the separator: "Manager" with no organization
  // gives "Manager, ".
  std::string text(a);
  text += sep;
  text += b;
  return text;
}

// City, state and country with their blanks, or nothing when all are empty.
std::string Place(const records::AddressRecord& r) {
  // One field with text is enough to keep both blanks: a country of "Canada" alone comes out as "
  // Canada", with two blanks in front.
  if (r.City.Empty() && r.StateProv.Empty() && r.Country.Empty()) return {};
  std::string text(r.City.View());
  text += ' ';
  text += r.StateProv.View();
  text += ' ';
  text += r.Country.View();
  return text;
}

// "(814) 623-0000"; "(   ) 623-0000" without area code; nothing without both.
std::string DelimitedPhone(std::string_view area, std::string_view number) {
  if (area.empty() && number.empty()) return {};
  std::string text = "(";
  // Three blanks stand in for a missing area code, so the number starts in the same column as
  // after a three-digit one. An area code without a number gives "(814) ".
  text += area.empty() ? std::string_view("   ") : area;
  text += ") ";
  text += number;
  return text;
}

// An empty text still writes its field end and line end. The layout tells fields apart by position
// alone, so leaving a line out would shift all that follow.
void AddLine(std::string& out, std::string_view text) {
  out += text;
  out += kFieldEnd;
  out += "\r\n";
}

// An empty text still gets its pair of quotes, which keeps the field count the same in each
// record. The last field takes the line end in place of the comma.
void AddQuoted(std::string& out, std::string_view text, bool last = false) {
  out += '"';
  out += text;
  out += '"';
  out += last ? "\r\n" : ",";
}

}  // namespace

std::string WordPerfectRecordText(const records::AddressRecord& r) {
  std::string name;
  // Below a title both blanks are fixed: "Dr." and "Lee" without a first name give "Dr.  Lee".
  // Without title and first name the last name stands alone, with no blank before it.
  if (!r.Title.Empty()) {
    name = std::string(r.Title.View()) + " " + r.FirstName.Str() + " " + r.LastName.Str();
  } else if (!r.FirstName.Empty()) {
    name = r.FirstName.Str() + " " + r.LastName.Str();
  } else {
    name = r.LastName.Str();
  }
  std::string out;
  AddLine(out, name);
  AddLine(out, OrAlone(r.Position.View(), ", ", r.Organization.View()));
  AddLine(out, r.Address1.View());
  AddLine(out, r.Address2.View());
  AddLine(out, Place(r));
  AddLine(out, r.ZipCode.View());
  AddLine(out, OrAlone(r.OfficeAreaCode.View(), " ", r.OfficeNumber.View()));
  AddLine(out, OrAlone(r.HomeAreaCode.View(), " ", r.HomeNumber.View()));
  AddLine(out, OrAlone(r.FaxAreaCode.View(), " ", r.FaxNumber.View()));
  AddLine(out, r.Remarks.View());
  // The eleventh field does not go through AddLine, because the record end has to come between its
  // field end and the line end.
  out += r.Salutation.View();
  out += kFieldEnd;
  out += kRecordEnd;
  out += "\r\n";
  return out;
}

std::string DelimitedRecordText(const records::AddressRecord& r) {
  std::string name;
  // Unlike the WordPerfect name, any one part brings both blanks: a last name of "Lee" alone gives
  // "  Lee". The test keeps a record without a name from getting a field of two blanks.
  if (!r.Title.Empty() || !r.FirstName.Empty() || !r.LastName.Empty()) {
    name = r.Title.Str() + " " + r.FirstName.Str() + " " + r.LastName.Str();
  }
  std::string out;
  AddQuoted(out, name);
  AddQuoted(out, OrAlone(r.Position.View(), ", ", r.Organization.View()));
  AddQuoted(out, r.Address1.View());
  AddQuoted(out, r.Address2.View());
  AddQuoted(out, Place(r));
  AddQuoted(out, r.ZipCode.View());
  AddQuoted(out, DelimitedPhone(r.OfficeAreaCode.View(), r.OfficeNumber.View()));
  AddQuoted(out, DelimitedPhone(r.HomeAreaCode.View(), r.HomeNumber.View()));
  AddQuoted(out, DelimitedPhone(r.FaxAreaCode.View(), r.FaxNumber.View()));
  AddQuoted(out, r.Remarks.View());
  AddQuoted(out, r.Salutation.View(), true);
  return out;
}

void WriteWordPerfectRecord(textfile::TextWriter& file, const records::AddressRecord& record) {
  file.Write(WordPerfectRecordText(record));
}

void WriteDelimitedRecord(textfile::TextWriter& file, const records::AddressRecord& record) {
  file.Write(DelimitedRecordText(record));
}

}  // namespace output
