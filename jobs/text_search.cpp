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
#include "platform/dos_files.h"
#include "platform/utf8_to_cp437.h"
#include "store/second_half_file.h"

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

void AppendHalf(std::string& out, const records::SecondHalf& half) {
  auto append = [&out](const std::string& value) {
    if (value.empty()) return;
    out += '\n';
    AppendFolded(out, cp437::FromUtf8Transliterated(value));
  };
  append(half.email);
  append(half.mobile);
  for (const std::string& whole : half.whole) append(whole);
}

// The second-half file read in runs of slots, in the order the data file's
// records come (rising DataRefs): a slot is decoded only when asked for.
class HalfRuns {
 public:
  explicit HalfRuns(store::ListFileSet& list) : handle_(list.halves.Handle) {
    if (handle_ == dos::kNoHandle) return;
    if (dos::FileSize(handle_, size_) != 0) handle_ = dos::kNoHandle;
  }
  // The half of the record in slot ref (bytes as stored); empty when none.
  records::SecondHalf Half(engine::DataRef ref, std::span<const uint8_t> bytes) {
    const int64_t offset = static_cast<int64_t>(ref) * static_cast<int64_t>(store::kHalfSlotBytes);
    // The file may end inside a slot: what is past its end reads as zeros.
    if (handle_ == dos::kNoHandle || ref < 1 || offset >= size_) return {};
    if (ref < first_ || ref >= first_ + loaded_) Load(ref);
    if (ref >= first_ + loaded_) return {};
    const uint8_t* slot =
        buffer_.data() + static_cast<size_t>(ref - first_) * store::kHalfSlotBytes;
    // A slot of zeros (no half) is the common case, and cheap to see.
    if (std::all_of(slot, slot + store::kHalfVersionHeadBytes, [](uint8_t b) { return b == 0; }) &&
        std::all_of(slot + store::kHalfVersionBytes,
                    slot + store::kHalfVersionBytes + store::kHalfVersionHeadBytes,
                    [](uint8_t b) { return b == 0; })) {
      return {};
    }
    const store::HalfVersion versions[2] = {store::DecodeVersion(slot),
                                            store::DecodeVersion(slot + store::kHalfVersionBytes)};
    const int chosen = store::ChooseVersion(
        versions, store::RecordCrc(bytes.first<records::kAddressRecordSize>()));
    return chosen < 0 ? records::SecondHalf{} : versions[chosen].half;
  }

 private:
  static constexpr int kRunSlots = 256;  // 1 MB a read
  void Load(engine::DataRef ref) {
    buffer_.assign(static_cast<size_t>(kRunSlots) * store::kHalfSlotBytes, 0);
    size_t done = 0;
    first_ = ref;
    loaded_ = 0;
    if (dos::ReadAt(handle_, static_cast<int64_t>(ref) * store::kHalfSlotBytes, buffer_.data(),
                    buffer_.size(), done) != 0) {
      return;
    }
    loaded_ =
        static_cast<engine::DataRef>((done + store::kHalfSlotBytes - 1) / store::kHalfSlotBytes);
  }
  dos::Handle handle_;
  int64_t size_ = 0;
  std::vector<uint8_t> buffer_;
  engine::DataRef first_ = 0;
  engine::DataRef loaded_ = 0;
};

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

bool TextSearch::Matches(const records::AddressRecord& record,
                         const records::SecondHalf& half) const {
  if (Matches(record)) return true;
  if (folded_.empty() || half.Empty()) return false;
  std::string values;
  AppendHalf(values, half);
  return values.find(folded_) != std::string::npos;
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
  HalfRuns halves(list);
  engine::ForEachLiveRecord(list.data, [&](engine::DataRef ref, std::span<const uint8_t> bytes) {
    if (bytes.size() < records::kAddressRecordSize) return true;
    const records::AddressRecord record =
        records::LoadRecord(bytes.first<records::kAddressRecordSize>());
    fields.clear();
    for (int i = 0; i < records::kRecordFieldCount; ++i) {
      fields += '\n';
      AppendFolded(fields, records::FieldText(record, static_cast<records::RecordField>(i)));
    }
    bool holds = std::search(fields.begin(), fields.end(), finder) != fields.end();
    if (!holds) {
      const records::SecondHalf half = halves.Half(ref, bytes);
      if (!half.Empty()) {
        fields.clear();
        AppendHalf(fields, half);
        holds = std::search(fields.begin(), fields.end(), finder) != fields.end();
      }
    }
    if (holds) found.push_back(ref);
    // Progress at every 2,048 records: often enough to be seen, rarely
    // enough to cost nothing.
    if ((++searched & 2047) == 0 && progress) go_on = progress(searched);
    return go_on;
  });
  if (progress && go_on) progress(searched);
  return found;
}

}  // namespace output
