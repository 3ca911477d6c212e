// Import of address-book files: CSV with a header row and vCards, each row
// or card a new record of the current list, beside the list's own format.
// The I command and postroll-tool import share it.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "exchange/import_report.h"
#include "jobs/ascii_import.h"
#include "jobs/import_store.h"
#include "platform/dos_files.h"
#include "record_data/record_state.h"
#include "store/store_state.h"

namespace output {

enum class ImportFormat { kAscii, kCsv, kVcard };

// By the name's extension, in any case: .csv, .vcf or .vcard; the list's
// own format for any other.
ImportFormat FormatOfFile(std::string_view name);

// Fills buffer with up to size bytes; 0 at the end.
using ByteSource = std::function<size_t(char* buffer, size_t size)>;

// What is known of the file behind a source: rewind puts it back at its
// first byte (false when it cannot be positioned), size is its size in
// bytes (-1 when unknown).
struct SourceFile {
  std::function<bool()> rewind;
  int64_t size = -1;
};

// An open file as a SourceFile.
SourceFile SourceFileOf(dos::Handle handle);

// Adds a record for each row under the header (CSV) or each card (vCard).
// A CSV file none of whose columns is known, or a file that holds text but
// no card, is not in the format (nothing is added); an empty file adds
// nothing and is complete. A quote that a CSV file never closes stops the
// import at the line it opened on, with the rows before it added (the
// report says where). A row or card that gives no field, e-mail address or
// mobile a value adds no record (the log says so). Each record goes to the
// store with its second half (rec.half), filled by the mapping. With a
// file's rewind, an import that skips duplicates may read it twice; its
// size tells a large import early (jobs/import_store.h).
ImportResult ImportContacts(ImportFormat format, const ByteSource& source, store::StoreState& store,
                            records::RecordState& rec, std::string_view today,
                            const std::function<void(int32_t)>& progress,
                            exchange::ImportReport* report, const ImportOptions& options,
                            const SourceFile& file = {});

// The bytes of an open file; a read that fails ends the program as every
// text file does (a runtime error at place).
ByteSource FileBytes(dos::Handle handle, std::string_view place);

// Whether the file, up to its end or a 1Ah, is valid UTF-8 and holds a
// letter beyond ASCII: then the list's own format is read as UTF-8. A file
// that cannot be read is not, nor one that cannot be read twice (a pipe),
// which is left unread for the import.
bool FileIsUtf8(std::string_view path);

}  // namespace output
