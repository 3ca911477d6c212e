// Rows and cards into records with their second halves. Each goes through
// the same mapping into the record and the same storing step as the list's
// own format; the half is filled before the store adds the record with it.
// The readers keep only the first bytes of each value, so an import of any
// file takes bounded memory.
#include "jobs/contact_import.h"

#include <string>

#include "exchange/contact_record.h"
#include "exchange/csv_columns.h"
#include "exchange/csv_file.h"
#include "exchange/vcard_reader.h"
#include "platform/dos_files.h"
#include "platform/text_file.h"
#include "platform/utf8_to_cp437.h"
#include "record_data/address_record.h"

namespace output {

namespace {

std::string LowerExtension(std::string_view name) {
  size_t dot = name.rfind('.');
  size_t slash = name.find_last_of("/\\");
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
  std::string ext(name.substr(dot));
  for (char& c : ext) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return ext;
}

bool RecordIsEmpty(const records::AddressRecord& record) {
  for (int i = 0; i < records::kRecordFieldCount; ++i) {
    if (!records::FieldText(record, static_cast<records::RecordField>(i)).empty()) return false;
  }
  return true;
}

// Maps the contact into the record buffer and hands it to take; counts it
// in result when it was added.
void AddContact(const exchange::Contact& contact, records::RecordState& rec,
                exchange::ImportReport* report, const TakeRecord& take, const std::string& where,
                ImportResult& result) {
  records::AddressRecord& record = rec.record;
  records::ClearRecord(record);
  rec.half = {};
  exchange::ContactToRecord(contact, record, report, where, &rec.half);
  // A contact with nothing but an e-mail address or a mobile is a record.
  if (RecordIsEmpty(record) && rec.half.Empty()) {
    if (report) report->Note(where + ": no value for any field; no record added");
    return;
  }
  if (take(rec, where)) ++result.added;
}

// Reads every row or card of the source, giving each record to take.
ImportResult ReadContacts(ImportFormat format, const ByteSource& source, records::RecordState& rec,
                          exchange::ImportReport* report, const TakeRecord& take) {
  ImportResult result;
  bool any_byte = false;
  ByteSource counted = [&](char* buffer, size_t size) {
    size_t got = source(buffer, size);
    for (size_t i = 0; i < got && !any_byte; ++i) {
      char c = buffer[i];
      any_byte = c != ' ' && c != '\t' && c != '\r' && c != '\n';
    }
    return got;
  };
  if (format == ImportFormat::kCsv) {
    // Each value keeps what a field can use, and counts the rest.
    exchange::CsvReader reader(counted, exchange::kKeptValueBytes);
    // A quote never closed ends the import at the line it opened on.
    auto unclosed_quote = [&] {
      if (int64_t line = reader.UnclosedQuoteLine()) {
        result.incompatible = true;
        result.stopped_at = line;
        if (report) {
          report->Stopped("line " + std::to_string(line), "a quote opened here is never closed");
        }
      }
      return result;
    };
    std::vector<std::string> header;
    if (!reader.NextRow(header)) return unclosed_quote();  // an empty file, or no header
    std::vector<exchange::ColumnRole> roles = exchange::ReadHeader(header, report);
    bool known = false;
    for (const exchange::ColumnRole& role : roles) {
      known |= role.kind != exchange::ColumnRole::kNothing;
    }
    if (!known) {
      result.incompatible = true;
      result.stopped_at = 1;
      return result;
    }
    std::vector<std::string> row;
    std::vector<uint64_t> beyond;
    while (reader.NextRow(row, &beyond)) {
      std::string where = "row " + std::to_string(reader.RowNumber());
      AddContact(exchange::ReadRow(roles, row, header, &beyond), rec, report, take, where, result);
    }
    return unclosed_quote();
  }
  exchange::VcardReader reader(counted);
  std::vector<exchange::VcardProperty> card;
  while (reader.NextCard(card)) {
    std::string where = "card " + std::to_string(reader.CardNumber());
    if (report && reader.PropertiesPassedOver() > 0) {
      report->Note(where + ": " + std::to_string(reader.PropertiesPassedOver()) +
                   " properties past its first " +
                   std::to_string(exchange::VcardReader::kMostProperties) + " not read");
    }
    AddContact(exchange::CardToContact(card), rec, report, take, where, result);
  }
  if (reader.CardNumber() == 0 && any_byte) {
    result.incompatible = true;
    result.stopped_at = 1;
  }
  return result;
}

}  // namespace

ImportFormat FormatOfFile(std::string_view name) {
  std::string ext = LowerExtension(name);
  if (ext == ".csv") return ImportFormat::kCsv;
  if (ext == ".vcf" || ext == ".vcard") return ImportFormat::kVcard;
  return ImportFormat::kAscii;
}

ImportResult ImportContacts(ImportFormat format, const ByteSource& source, store::StoreState& store,
                            records::RecordState& rec, std::string_view today,
                            const std::function<void(int32_t)>& progress,
                            exchange::ImportReport* report, const ImportOptions& options,
                            const SourceFile& file) {
  ImportStore sink(store, options);
  int64_t bytes_read = 0;
  const ByteSource counted = [&](char* buffer, size_t size) {
    const size_t got = source(buffer, size);
    bytes_read += static_cast<int64_t>(got);
    return got;
  };
  sink.KnowInput(file.size, [&] { return bytes_read; });
  std::function<bool()> rewind;
  if (file.rewind) {
    rewind = [&] {
      bytes_read = 0;
      return file.rewind();
    };
  }
  return sink.Run(
      [&](records::RecordState& state, exchange::ImportReport* to, const TakeRecord& take) {
        return ReadContacts(format, counted, state, to, take);
      },
      rewind, rec, today, progress, report);
}

SourceFile SourceFileOf(dos::Handle handle) {
  SourceFile file;
  file.rewind = [handle] { return dos::Seek(handle, 0, dos::SeekFrom::kStart) == dos::kOk; };
  if (dos::FileSize(handle, file.size) != dos::kOk) file.size = -1;
  return file;
}

ByteSource FileBytes(dos::Handle handle, std::string_view place) {
  return [handle, where = std::string(place)](char* buffer, size_t size) {
    size_t done = 0;
    if (uint16_t code = dos::Read(handle, buffer, size, done)) textfile::RuntimeError(code, where);
    return done;
  };
}

bool FileIsUtf8(std::string_view path) {
  dos::Handle handle = dos::kNoHandle;
  if (dos::Open(path, dos::OpenMode::kRead, handle) != dos::kOk) return false;
  // A pipe read here would leave nothing for the import itself.
  if (dos::Seek(handle, 0, dos::SeekFrom::kCurrent) != dos::kOk) {
    dos::Close(handle);
    return false;
  }
  std::string carry;  // a sequence cut by the end of a chunk
  bool beyond_ascii = false, valid = true, ended = false;
  char chunk[16384];
  while (valid && !ended) {
    size_t got = 0;
    if (dos::Read(handle, chunk, sizeof chunk, got) != dos::kOk) valid = false;
    if (got == 0) break;
    std::string_view data(chunk, got);
    size_t stop = data.find('\x1A');
    if (stop != std::string_view::npos) {
      data = data.substr(0, stop);
      ended = true;
    }
    std::string text = carry + std::string(data);
    carry.clear();
    size_t pos = 0;
    while (pos < text.size()) {
      size_t start = pos;
      char32_t ch = 0;
      if (cp437::NextUtf8(text, pos, ch)) {
        beyond_ascii |= ch >= 0x80;
        continue;
      }
      // An incomplete sequence at the end of the chunk waits for the next.
      if (!ended && text.size() - start < 4 && static_cast<uint8_t>(text[start]) >= 0xC2) {
        carry = text.substr(start);
        break;
      }
      valid = false;
      break;
    }
  }
  if (!carry.empty()) valid = false;
  dos::Close(handle);
  return valid && beyond_ascii;
}

}  // namespace output
