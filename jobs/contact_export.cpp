// Writing CSV rows and vCards over the listing walk, from each record and
// its second half: whole values where the half keeps them, then the e-mail
// and the mobile.
#include "jobs/contact_export.h"

#include <vector>

#include "exchange/csv_file.h"
#include "exchange/csv_formula.h"
#include "exchange/field_names.h"
#include "exchange/vcard_writer.h"
#include "jobs/listing_walk.h"
#include "jobs/output_files.h"
#include "platform/dos_files.h"
#include "platform/text_file.h"

namespace output {

using records::RecordField;

namespace {

// The columns in the order of the record form.
constexpr RecordField kCsvColumns[] = {
    RecordField::kLastName,       RecordField::kFirstName,     RecordField::kTitle,
    RecordField::kSalutation,     RecordField::kPosition,      RecordField::kOrganization,
    RecordField::kAddress1,       RecordField::kAddress2,      RecordField::kCity,
    RecordField::kStateProv,      RecordField::kCountry,       RecordField::kZipCode,
    RecordField::kOfficeAreaCode, RecordField::kOfficeNumber,  RecordField::kHomeAreaCode,
    RecordField::kHomeNumber,     RecordField::kFaxAreaCode,   RecordField::kFaxNumber,
    RecordField::kRecordStarted,  RecordField::kRecordRevised, RecordField::kRemarks,
    RecordField::kFileMark};

// The columns after the record's own.
constexpr std::string_view kEmailColumn = "E-mail Address";
constexpr std::string_view kMobileColumn = "Mobile Phone";

}  // namespace

// Builds 24 values, the 22 of kCsvColumns and then e-mail and mobile. CsvHeaderRow follows the
// same order, so a column added or moved in one must be changed in the other, or values land under
// the wrong heading.
std::string CsvRecordRow(const records::AddressRecord& record, const records::SecondHalf& half,
                         bool raw) {
  std::vector<std::string> values;
  for (RecordField f : kCsvColumns) values.push_back(records::WholeText(record, half, f));
  values.push_back(half.email);
  values.push_back(half.mobile);
  std::vector<std::string> fields;
  for (const std::string& value : values) {
    // The guard goes on the bare value before CsvRow joins the fields, and covers the e-mail and
    // mobile as well as the record's own fields.
    fields.push_back(raw ? value : exchange::FormulaGuarded(value));
  }
  return exchange::CsvRow(fields);
}

// The match is exact and lower case: "CSV" or "vcf" in the settings gives kAscii, just as a
// missing entry does.
ExportFormat ReadExportFormat(const platform::Settings& settings) {
  std::string value = settings.Get("export.format", "ascii");
  if (value == "csv") return ExportFormat::kCsv;
  if (value == "vcard") return ExportFormat::kVcard;
  return ExportFormat::kAscii;
}

void WriteExportFormat(ExportFormat format, platform::Settings& settings) {
  // These words must stay the ones ReadExportFormat compares with, or a saved choice comes back as
  // kAscii.
  settings.Set("export.format", format == ExportFormat::kCsv     ? "csv"
                                : format == ExportFormat::kVcard ? "vcard"
                                                                 : "ascii");
}

// The view points at string literals, so it stays valid however long the caller keeps it.
std::string_view ExportFormatName(ExportFormat format) {
  return format == ExportFormat::kCsv ? "CSV" : format == ExportFormat::kVcard ? "VCARD" : "ASCII";
}

std::string ExportFileNameFor(const store::StoreState& store, std::string_view current_dir,
                              ExportFormat format) {
  std::string_view ext = format == ExportFormat::kCsv     ? ".CSV"
                         : format == ExportFormat::kVcard ? ".VCF"
                                                          : ".ASC";
  // The three formats share the ASCII directory and the DOS name, so only the extension keeps one
  // list's exports apart; for kAscii the result equals that of ExportFileName.
  return ListingFileName(current_dir, "ASCII", CurrentDosName(store), ext);
}

std::string CsvHeaderRow() {
  std::vector<std::string> names;
  for (RecordField f : kCsvColumns) names.emplace_back(exchange::FieldName(f));
  names.emplace_back(kEmailColumn);
  names.emplace_back(kMobileColumn);
  return exchange::CsvRow(names);
}

// Any format other than kCsv is written as cards, kAscii included, so the list's own format has to
// go through ExportToFile instead.
int32_t ExportContactsToFile(store::StoreState& store, records::RecordState& rec,
                             ListingChoices& listing, const std::string& file_name,
                             ExportFormat format, bool bom,
                             const std::function<void(int32_t)>& progress, bool raw,
                             bool named_by_user) {
  textfile::TextWriter file;
  CreateExportFile(file, file_name, "ExportContacts", named_by_user);
  if (format == ExportFormat::kCsv) {
    // The mark has to be the very first bytes of the file, hence before the header; for cards bom
    // has no effect.
    if (bom) file.Write("\xEF\xBB\xBF");
    file.Write(CsvHeaderRow());
  }
  int32_t count = 0;
  ListingWalk(store, rec, listing, [&] {
    const records::AddressRecord& record = rec.record;
    // Nothing is added between records here: each row or card must bring its own CR LF.
    file.Write(format == ExportFormat::kCsv ? CsvRecordRow(record, rec.half, raw)
                                            : exchange::RecordToVcard(record, rec.half));
    // Counted after the write, so progress hears 1 once the first record has been handed to the
    // file; the header row is not counted.
    ++count;
    if (progress) progress(count);
    return true;
  });
  // Unlike ExportToFile, no 1Ah is written before closing.
  file.Close();
  return count;
}

}  // namespace output
