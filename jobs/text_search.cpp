// The fold is one table of the 256 code page 437 bytes; a record's fields
// are folded into one buffer, each after a line end so that no match runs
// from one field into the next, and searched with one pass.
#include "jobs/text_search.h"

#include <algorithm>
#include <array>
#include <functional>
#include <span>

#include "engine/record_runs.h"
#include "platform/cp437.h"
#include "platform/utf8_to_cp437.h"

namespace output {
namespace {

// What each byte folds to: one or two characters (0 ends a short one).
struct Folded {
  char first, second;
};

std::array<Folded, 256> MakeFoldTable() {
  std::array<Folded, 256> table{};
  for (int b = 0; b < 256; ++b) {
    char c = static_cast<char>(b);
    if (b >= 'A' && b <= 'Z') c = static_cast<char>(b - 'A' + 'a');
    table[static_cast<size_t>(b)] = {c, 0};
  }
  // Letters beyond ASCII: their transliteration, in lower case.
  for (int b = 0x80; b < 256; ++b) {
    std::string plain = cp437::ToAsciiTransliterated(cp437::ToUnicode(static_cast<uint8_t>(b)));
    if (plain.empty() || plain.size() > 2) continue;
    bool letters = std::all_of(plain.begin(), plain.end(), [](char c) {
      return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    });
    if (!letters) continue;
    for (char& c : plain) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    table[static_cast<size_t>(b)] = {plain[0], plain.size() > 1 ? plain[1] : '\0'};
  }
  return table;
}

const std::array<Folded, 256>& FoldTable() {
  static const std::array<Folded, 256> table = MakeFoldTable();
  return table;
}

void AppendFolded(std::string& out, std::string_view text) {
  const auto& table = FoldTable();
  for (char c : text) {
    const Folded& f = table[static_cast<uint8_t>(c)];
    out += f.first;
    if (f.second) out += f.second;
  }
}

}  // namespace

std::string FoldForSearch(std::string_view cp437_text) {
  std::string out;
  out.reserve(cp437_text.size());
  AppendFolded(out, cp437_text);
  return out;
}

TextSearch::TextSearch(std::string_view cp437_text) {
  size_t first = cp437_text.find_first_not_of(' ');
  if (first == std::string_view::npos) return;
  size_t last = cp437_text.find_last_not_of(' ');
  folded_ = FoldForSearch(cp437_text.substr(first, last - first + 1));
}

bool TextSearch::Matches(const records::AddressRecord& record) const {
  if (folded_.empty()) return false;
  std::string fields;
  fields.reserve(records::kAddressRecordSize + records::kRecordFieldCount);
  for (int i = 0; i < records::kRecordFieldCount; ++i) {
    fields += '\n';
    AppendFolded(fields, records::FieldText(record, static_cast<records::RecordField>(i)));
  }
  return fields.find(folded_) != std::string::npos;
}

std::vector<records::DataRef> FindRecordsHolding(
    store::ListFileSet& list, const TextSearch& search,
    const std::function<bool(int64_t searched)>& progress) {
  std::vector<records::DataRef> found;
  if (search.Empty()) return found;
  const std::boyer_moore_horspool_searcher finder(search.Folded().begin(), search.Folded().end());
  std::string fields;
  int64_t searched = 0;
  bool go_on = true;
  engine::ForEachLiveRecord(list.data, [&](engine::DataRef ref, std::span<const uint8_t> bytes) {
    if (bytes.size() < records::kAddressRecordSize) return true;
    const records::AddressRecord record =
        records::LoadRecord(bytes.first<records::kAddressRecordSize>());
    fields.clear();
    for (int i = 0; i < records::kRecordFieldCount; ++i) {
      fields += '\n';
      AppendFolded(fields, records::FieldText(record, static_cast<records::RecordField>(i)));
    }
    if (std::search(fields.begin(), fields.end(), finder) != fields.end()) found.push_back(ref);
    // Progress at every 2,048 records: often enough to be seen, rarely
    // enough to cost nothing.
    if ((++searched & 2047) == 0 && progress) go_on = progress(searched);
    return go_on;
  });
  if (progress && go_on) progress(searched);
  return found;
}

}  // namespace output
