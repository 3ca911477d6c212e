// Export for address books and spreadsheets, beside the list's own format:
// CSV with a header row of our field names, or vCard 3.0, one row or card
// per record of the listing, in UTF-8 with CR LF line ends; the text is the
// whole values of the record's second half where it keeps them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "jobs/listing_choices.h"
#include "platform/settings_file.h"
#include "record_data/record_state.h"
#include "store/store_state.h"

namespace output {

enum class ExportFormat { kAscii, kCsv, kVcard };

// The format the E command writes, as the print set-up screen keeps it under
// "export.format" (ascii, csv or vcard); ascii, the list's own, by default
// and for a value that cannot be read.
ExportFormat ReadExportFormat(const platform::Settings& settings);
void WriteExportFormat(ExportFormat format, platform::Settings& settings);
// "ASCII", "CSV" or "VCARD", as the screens name the format.
std::string_view ExportFormatName(ExportFormat format);

// The export file of the current list in the format: current directory +
// "\ASCII\" + DOS name + ".ASC", ".CSV" or ".VCF".
std::string ExportFileNameFor(const store::StoreState& store, std::string_view current_dir,
                              ExportFormat format);

// The CSV header row: the field names in the form's order (Last Name,
// First Name, Title, ...), then "E-mail Address" and "Mobile Phone".
std::string CsvHeaderRow();

// The CSV row of a record: each field's whole text (records::WholeText),
// then the half's e-mail and mobile; a value a spreadsheet would run as a
// formula after an apostrophe unless raw.
std::string CsvRecordRow(const records::AddressRecord& record, const records::SecondHalf& half,
                         bool raw = false);

// Replaces the file with the listing's rows (CSV: the header first; bom puts
// a UTF-8 byte-order mark before it, for spreadsheets that want one) or
// cards; the count of records written. An empty listing gives the header
// alone, or an empty file of cards. A CSV value that a spreadsheet would
// run as a formula is written after an apostrophe, unless raw asks for the
// values as they are.
int32_t ExportContactsToFile(store::StoreState& store, records::RecordState& rec,
                             ListingChoices& listing, const std::string& file_name,
                             ExportFormat format, bool bom,
                             const std::function<void(int32_t)>& progress, bool raw = false,
                             bool named_by_user = false);

}  // namespace output
