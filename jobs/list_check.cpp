// The integrity check. Files are read through handles of the check's own,
// never through the engine's operations (which write headers on close). A
// list of any size is checked in bounded memory: the data file is read a run
// of slots at a time, the free chain is marked in a bit per slot, and each
// index's entries are compared with the records' keys through a digest;
// single entries are looked up only when the two disagree. The second
// halves are read beside the data file, a slot of each at a time, and the
// e-mail index is compared with the halves' addresses the same way.
#include "jobs/list_check.h"

#include <array>
#include <cstring>
#include <map>
#include <memory>
#include <set>

#include "engine/file_layout.h"
#include "engine/index_check.h"
#include "engine/index_page.h"
#include "platform/directory_lock.h"
#include "platform/dos_files.h"
#include "record_data/address_record.h"
#include "record_data/index_table.h"
#include "record_data/record_keys.h"
#include "record_data/record_state.h"
#include "store/catalog.h"
#include "store/catalog_entry.h"
#include "store/current_list.h"
#include "store/list_files.h"
#include "store/open_marker.h"
#include "store/second_half_file.h"

namespace toolcheck {
namespace {

std::string Join(std::string_view dir, std::string_view name) {
  std::string path(dir);
  if (!path.empty() && path.back() != '/') path += '/';
  path += dos::HostPath(name);
  return path;
}

// A data or index file read through a handle of its own: the header once,
// then single slots or all slots in order, a run of them per read.
class SlotFile {
 public:
  SlotFile() = default;
  SlotFile(const SlotFile&) = delete;
  SlotFile& operator=(const SlotFile&) = delete;
  ~SlotFile() {
    if (handle_ != dos::kNoHandle) dos::Close(handle_);
  }

  // Opens the file and checks its header against rec_size; false (with the
  // fault said) when the slots cannot be checked.
  bool Open(const std::string& path, uint16_t rec_size, const std::string& label,
            const std::function<void(const std::string&)>& fault) {
    rec_size_ = rec_size;
    if (dos::Open(path, dos::OpenMode::kRead, handle_) != dos::kOk) {
      fault(label + ": missing or unreadable");
      return false;
    }
    int64_t size = 0;
    dos::FileSize(handle_, size);
    uint8_t head[engine::kHeaderFieldBytes];
    size_t done = 0;
    if (dos::Read(handle_, head, sizeof head, done) != dos::kOk || done < sizeof head) {
      fault(label + ": shorter than its header");
      return false;
    }
    header_ = engine::DecodeHeader(head);
    if (header_.RecSize != rec_size) {
      fault(label + ": record size " + std::to_string(header_.RecSize) + ", expected " +
            std::to_string(rec_size));
      return false;
    }
    slots_ = static_cast<int32_t>(size / rec_size);
    if (size % rec_size != 0) fault(label + ": a partial record at the end");
    one_.resize(rec_size);
    return true;
  }

  const engine::FileHeader& Header() const { return header_; }
  int32_t Slots() const { return slots_; }

  // Slot n (0 to Slots() - 1), valid until the next call; nullptr when it
  // cannot be read.
  const uint8_t* Slot(int32_t n) {
    size_t done = 0;
    if (dos::Seek(handle_, static_cast<int64_t>(n) * rec_size_, dos::SeekFrom::kStart) !=
            dos::kOk ||
        dos::Read(handle_, one_.data(), rec_size_, done) != dos::kOk || done < rec_size_) {
      return nullptr;
    }
    return one_.data();
  }

  // Calls each(n, bytes) for slots 1 to Slots() - 1 in order; false when a
  // read failed on the way.
  template <typename Each>
  bool ForEachSlot(Each&& each) {
    constexpr size_t kRunBytes = 64 * 1024;
    const int32_t run = static_cast<int32_t>(std::max<size_t>(1, kRunBytes / rec_size_));
    std::vector<uint8_t> buffer(static_cast<size_t>(run) * rec_size_);
    if (dos::Seek(handle_, rec_size_, dos::SeekFrom::kStart) != dos::kOk) return false;
    for (int32_t first = 1; first < slots_; first += run) {
      const int32_t count = std::min(run, slots_ - first);
      const size_t bytes = static_cast<size_t>(count) * rec_size_;
      size_t done = 0;
      if (dos::Read(handle_, buffer.data(), bytes, done) != dos::kOk || done < bytes) return false;
      for (int32_t i = 0; i < count; ++i)
        each(first + i, buffer.data() + static_cast<size_t>(i) * rec_size_);
    }
    return true;
  }

 private:
  dos::Handle handle_ = dos::kNoHandle;
  uint16_t rec_size_ = 0;
  engine::FileHeader header_;
  int32_t slots_ = 0;
  std::vector<uint8_t> one_;
};

// One index of a data file and what the check knows of it.
struct IndexSpec {
  std::string path, label;
  uint8_t key_len = 0;
  bool allow_dup = true;
  engine::EntryDigest expected;  // of the live records' keys, cut to key_len
};

// The keys a live slot of the data file gives its indexes, one per index in
// the order of the specs, not yet cut to the key length.
using KeysOf = std::function<void(const uint8_t* slot, std::string* keys)>;

std::string Cut(std::string key, uint8_t key_len) {
  if (key.size() > key_len) key.resize(key_len);
  return key;
}

// The pages of a structurally sound index, a few hundred of them kept.
class PageReader {
 public:
  PageReader(SlotFile& file, uint8_t key_len) : file_(file), key_len_(key_len) {}

  // The page, or nullptr when it cannot be read.
  const engine::IndexPage* Page(int32_t no) {
    Cached& c = cache_[static_cast<size_t>(no) % cache_.size()];
    if (c.no != no) {
      const uint8_t* raw = file_.Slot(no);
      if (!raw) return nullptr;
      if (!c.page) c.page = std::make_unique<engine::IndexPage>();
      engine::DecodePage(raw, key_len_, *c.page);
      c.no = no;
    }
    return c.page.get();
  }

  // Whether the tree from root holds the entry (key, ref); in an index
  // without duplicates the key's entry must carry ref.
  bool Holds(int32_t root, const KeyString& key, engine::DataRef ref, bool allow_dup) {
    int32_t no = root;
    for (int level = 0; no != 0 && level < engine::kMaxLevels; ++level) {
      const engine::IndexPage* page = Page(no);
      if (!page) return false;
      engine::PageSearch s = engine::SearchPage(*page, key, ref, allow_dup);
      if (s.Found()) return page->Item(s.M).DataRef == ref;
      no = page->Child(s.R);
    }
    return false;
  }

  // Calls each(item) for every entry in key order.
  template <typename Each>
  void Walk(int32_t no, int level, Each&& each) {
    if (no == 0 || level > engine::kMaxLevels) return;
    const engine::IndexPage* cached = Page(no);
    if (!cached) return;
    // The cache slot may be taken by a page below; walk a copy.
    auto page = std::make_unique<engine::IndexPage>(*cached);
    Walk(page->LeftChild, level + 1, each);
    for (int i = 1; i <= page->ItemCount; ++i) {
      each(page->Item(i));
      Walk(page->Item(i).ChildRef, level + 1, each);
    }
  }

 private:
  struct Cached {
    int32_t no = -1;
    std::unique_ptr<engine::IndexPage> page;
  };
  SlotFile& file_;
  uint8_t key_len_;
  std::array<Cached, 256> cache_;
};

// The index's shape, then its entries against the records: the digests
// first, and the entries one by one only when they differ.
void CheckIndexHolds(IndexSpec& spec, size_t which, SlotFile& data, const KeysOf& keys_of,
                     size_t key_count, const CheckOutput& out) {
  engine::IndexCheckReport report = engine::CheckIndexFile(spec.path, spec.key_len, spec.allow_dup);
  for (const std::string& fault : report.faults) out.fault(spec.label + ": " + fault);
  if (!report.Sound() || report.digest == spec.expected) return;

  SlotFile index;
  if (!index.Open(spec.path, engine::PageSize(spec.key_len), spec.label, [](const std::string&) {}))
    return;
  PageReader pages(index, spec.key_len);
  const int32_t root = index.Header().RootRef;
  std::vector<std::string> keys(key_count);
  data.ForEachSlot([&](int32_t n, const uint8_t* slot) {
    if (!engine::SlotIsLive(slot)) return;
    keys_of(slot, keys.data());
    KeyString key(Cut(keys[which], spec.key_len));
    if (!pages.Holds(root, key, n, spec.allow_dup)) {
      out.fault(spec.label + ": no key for record " + std::to_string(n));
    }
  });
  pages.Walk(root, 1, [&](const engine::PageItem& item) {
    const uint8_t* slot =
        item.DataRef >= 1 && item.DataRef < data.Slots() ? data.Slot(item.DataRef) : nullptr;
    if (slot && engine::SlotIsLive(slot)) {
      keys_of(slot, keys.data());
      if (Cut(keys[which], spec.key_len) == item.Key.View()) return;
    }
    out.fault(spec.label + ": key \"" + item.Key.Str() + "\" for record " +
              std::to_string(item.DataRef) + " that no live record has");
  });
}

// The deleted-slot chain against the slots' status fields, marking each
// slot it passes.
void CheckFreeChain(SlotFile& f, const std::string& label, std::vector<bool>& on_chain,
                    const CheckOutput& out) {
  int32_t count = 0;
  for (int32_t link = f.Header().FreeHead; link != -1;) {
    if (link < 1 || link >= f.Slots()) {
      out.fault(label + ": free chain link " + std::to_string(link) + " outside the file");
      break;
    }
    if (on_chain[link]) {
      out.fault(label + ": free chain loops at slot " + std::to_string(link));
      break;
    }
    const uint8_t* slot = f.Slot(link);
    if (!slot) {
      out.fault(label + ": slot " + std::to_string(link) + " cannot be read");
      break;
    }
    if (engine::SlotIsLive(slot)) {
      out.fault(label + ": live record " + std::to_string(link) + " is on the free chain");
      break;
    }
    on_chain[link] = true;
    ++count;
    link = engine::ChainLink(slot);
  }
  if (count != f.Header().FreeCount) {
    out.fault(label + ": header counts " + std::to_string(f.Header().FreeCount) +
              " deleted slots, the chain holds " + std::to_string(count));
  }
}

// A data file and its indexes: the header, the free chain, every slot once
// in order (a deleted slot must be on the chain, a live one gives its keys
// to the digests), then each index against the digest of its keys.
// each_live sees every live slot too.
template <typename EachLive>
void CheckKeyedFile(SlotFile& data, const std::string& label, std::vector<IndexSpec>& indexes,
                    const KeysOf& keys_of, const CheckOutput& out, EachLive&& each_live) {
  std::vector<bool> on_chain(static_cast<size_t>(std::max(data.Slots(), 0)), false);
  CheckFreeChain(data, label, on_chain, out);
  std::vector<std::string> keys(indexes.size());
  const bool read_all = data.ForEachSlot([&](int32_t n, const uint8_t* slot) {
    if (!engine::SlotIsLive(slot)) {
      if (!on_chain[n])
        out.fault(label + ": deleted slot " + std::to_string(n) + " is not on the free chain");
      return;
    }
    each_live(n, slot);
    keys_of(slot, keys.data());
    for (size_t i = 0; i < indexes.size(); ++i) {
      indexes[i].expected.Add(Cut(keys[i], indexes[i].key_len), n);
    }
  });
  if (!read_all) out.fault(label + ": the slots cannot all be read");
  on_chain = {};
  for (size_t i = 0; i < indexes.size(); ++i) {
    CheckIndexHolds(indexes[i], i, data, keys_of, indexes.size(), out);
  }
}

// The second-half file against the data file: the half of every live
// record is the version its CRC chooses; a version that no live record of
// its slot chooses is a stale half (a record changed, deleted or reused by a
// program that knows only the six files), ignored by POSTROLL and said in a
// note. Then the e-mail index against the chosen halves' addresses.
void CheckHalves(std::string_view dir, const std::string& base, SlotFile& data,
                 const CheckOutput& out) {
  const std::string xtr = base + std::string(store::kHalfExtension);
  const std::string emx = base + std::string(records::kEmailIndexFacts.extension);
  // The e-mail keys the index should hold, by record.
  std::vector<std::pair<engine::DataRef, std::string>> keys;
  dos::Handle handle = dos::kNoHandle;
  if (dos::FileExists(Join(dir, xtr)) &&
      dos::Open(Join(dir, xtr), dos::OpenMode::kRead, handle) == dos::kOk) {
    int64_t size = 0;
    dos::FileSize(handle, size);
    std::vector<uint8_t> slot(store::kHalfSlotBytes);
    auto read_slot = [&](int64_t n) {
      std::fill(slot.begin(), slot.end(), 0);
      size_t done = 0;
      return dos::ReadAt(handle, n * static_cast<int64_t>(store::kHalfSlotBytes), slot.data(),
                         slot.size(), done) == dos::kOk;
    };
    const int64_t covered = size / static_cast<int64_t>(store::kHalfSlotBytes) +
                            (size % static_cast<int64_t>(store::kHalfSlotBytes) != 0);
    if (!read_slot(0) || !store::HalfHeaderSound(slot.data())) {
      out.fault(xtr + ": not a second-half file (its header is damaged); POSTROLL ignores it");
    } else {
      for (int64_t n = 1; n < covered; ++n) {
        if (!read_slot(n)) {
          out.fault(xtr + ": slot " + std::to_string(n) + " cannot be read");
          break;
        }
        store::HalfVersion versions[2] = {
            store::DecodeVersion(slot.data()),
            store::DecodeVersion(slot.data() + store::kHalfVersionBytes)};
        const bool any = versions[0].valid || versions[1].valid;
        const uint8_t* record = n < data.Slots() ? data.Slot(static_cast<int32_t>(n)) : nullptr;
        if (!record || !engine::SlotIsLive(record)) {
          if (any) {
            out.note(xtr + ": slot " + std::to_string(n) + " holds the second half of " +
                     (record ? "a deleted record" : "no record (past the data file's end)") +
                     "; it is ignored");
          }
          continue;
        }
        const int chosen = store::ChooseVersion(
            versions, store::RecordCrc(std::span<const uint8_t, records::kAddressRecordSize>(
                          record, records::kAddressRecordSize)));
        if (chosen < 0) {
          if (any) {
            out.note(xtr + ": the second half in slot " + std::to_string(n) + " is not record " +
                     std::to_string(n) +
                     "'s (the record was changed or replaced without it); it is ignored");
          }
          continue;
        }
        std::string key = records::EmailKey(versions[chosen].half.email);
        if (!key.empty()) keys.emplace_back(static_cast<engine::DataRef>(n), std::move(key));
      }
    }
    dos::Close(handle);
  }

  if (!dos::FileExists(Join(dir, emx))) {
    if (!keys.empty()) {
      out.note(emx + ": missing; POSTROLL builds it from the second halves when it opens the list");
    }
    return;
  }
  const records::IndexFacts& facts = records::kEmailIndexFacts;
  IndexSpec wanted{Join(dir, emx), emx, facts.file_key_len, facts.allow_dup, {}};
  for (const auto& [ref, key] : keys) wanted.expected.Add(Cut(key, wanted.key_len), ref);
  engine::IndexCheckReport report =
      engine::CheckIndexFile(wanted.path, wanted.key_len, wanted.allow_dup);
  for (const std::string& fault : report.faults) out.fault(emx + ": " + fault);
  if (!report.Sound() || report.digest == wanted.expected) return;

  // They differ: each record's entry, then each entry's record.
  SlotFile index;
  if (!index.Open(wanted.path, engine::PageSize(wanted.key_len), emx, [](const std::string&) {}))
    return;
  PageReader pages(index, wanted.key_len);
  const int32_t root = index.Header().RootRef;
  std::map<engine::DataRef, std::string> by_ref(keys.begin(), keys.end());
  for (const auto& [ref, key] : keys) {
    if (!pages.Holds(root, KeyString(Cut(key, wanted.key_len)), ref, wanted.allow_dup)) {
      out.fault(emx + ": no key for record " + std::to_string(ref));
    }
  }
  pages.Walk(root, 1, [&](const engine::PageItem& item) {
    auto it = by_ref.find(item.DataRef);
    if (it != by_ref.end() && Cut(it->second, wanted.key_len) == item.Key.View()) return;
    out.fault(emx + ": key \"" + item.Key.Str() + "\" for record " + std::to_string(item.DataRef) +
              " that no live record's e-mail address gives");
  });
}

// The first bytes of the directory's Postroll.def: the current list's DOS name.
std::string CurrentListName(std::string_view dir) {
  dos::Handle h;
  if (dos::Open(Join(dir, store::kCurrentListFile), dos::OpenMode::kRead, h) != dos::kOk) return {};
  char name[store::kDosNameWidth] = {};
  size_t done = 0;
  dos::Read(h, name, sizeof name, done);
  dos::Close(h);
  return std::string(name, done);
}

// Whether the lists of dir may be judged while share lives; the note says
// why not.
bool MayJudge(std::string_view dir, const platform::SharedDirectoryLock& share,
              const CheckOutput& out) {
  if (share.Granted()) return true;
  out.note(std::string(dir) + ": the lists are in use: " + share.Why() +
           "; nothing was checked, run the check when it has ended");
  return false;
}

// One list, read while the caller holds the share: with no writer, a marker
// can only be left by a run that was stopped hard.
void CheckListFiles(std::string_view dir, std::string_view dos_name, const CheckOutput& out) {
  const std::string base = std::string(store::kListDirectory) + "/" + std::string(dos_name);
  if (dos::FileExists(Join(dir, store::MarkerName(store::ListPathOf(dos_name).View())))) {
    out.note(base + ": not closed by the last run (it was stopped hard); POSTROLL repairs it " +
             (CurrentListName(dir) == dos_name ? "at its next start" : "when it next opens it") +
             ", the faults below included");
  }
  SlotFile data;
  if (!data.Open(Join(dir, base + ".DAT"), records::kAddressRecordSize, base + ".DAT", out.fault))
    return;
  if (data.Header().RootRef != 0) out.fault(base + ".DAT: root field is not 0 in a data file");

  // The indexes are checked in the index table's order.
  std::vector<IndexSpec> indexes;
  for (const records::IndexFacts& facts : records::kListIndexes) {
    const std::string name = base + std::string(facts.extension);
    indexes.push_back({Join(dir, name), name, facts.file_key_len, facts.allow_dup, {}});
  }
  const KeysOf keys_of = [](const uint8_t* slot, std::string* keys) {
    records::RecordState state;
    state.record = records::LoadRecord(
        std::span<const uint8_t, records::kAddressRecordSize>(slot, records::kAddressRecordSize));
    records::BuildKeys(state);
    for (int i = 0; i < records::kListIndexCount; ++i) {
      keys[i] = records::KeyOf(state.keys, static_cast<records::ListIndex>(i));
    }
  };
  CheckKeyedFile(data, base + ".DAT", indexes, keys_of, out, [](int32_t, const uint8_t*) {});
  CheckHalves(dir, base, data, out);
}

}  // namespace

bool CheckList(std::string_view dir, std::string_view dos_name, const CheckOutput& out) {
  const platform::SharedDirectoryLock share(dir);
  if (!MayJudge(dir, share, out)) return false;
  CheckListFiles(dir, dos_name, out);
  return true;
}

bool CheckDirectory(std::string_view dir, const CheckOutput& out) {
  const platform::SharedDirectoryLock share(dir);
  if (!MayJudge(dir, share, out)) return false;
  const std::string label(store::kCatalogDataFile);
  if (dos::FileExists(Join(dir, store::MarkerName(store::kCatalogMarkerBase)))) {
    out.note(label +
             ": the catalog was not closed by the last run (it was stopped hard); "
             "POSTROLL repairs it at its next start, the faults below included");
  }
  SlotFile catalog;
  if (!catalog.Open(Join(dir, label), store::kCatalogRecordSize, label, out.fault)) return true;

  auto entry_of = [](const uint8_t* slot) {
    store::CatalogEntry entry;
    std::memcpy(&entry, slot, sizeof entry);
    return entry;
  };
  std::vector<IndexSpec> indexes = {{Join(dir, store::kCatalogIndexFile),
                                     std::string(store::kCatalogIndexFile),
                                     store::kCatalogKeyLength,
                                     false,
                                     {}}};
  const KeysOf keys_of = [&](const uint8_t* slot, std::string* keys) {
    keys[0] = entry_of(slot).DosName.Str();
  };
  size_t live = 0;
  std::set<std::string> lists;
  bool shared = false;
  CheckKeyedFile(catalog, label, indexes, keys_of, out, [&](int32_t n, const uint8_t* slot) {
    ++live;
    std::string name = entry_of(slot).DosName.Str();
    if (name.empty()) out.fault(label + ": entry " + std::to_string(n) + " has no DOS name");
    if (!lists.insert(name).second) shared = true;
  });
  if (live == 0) out.fault(label + ": no live list entry");
  if (shared) out.fault(label + ": two entries share a DOS name");
  for (const std::string& name : lists) {
    if (!name.empty()) CheckListFiles(dir, name, out);
  }
  return true;
}

std::vector<std::string> CheckDirectory(std::string_view dir) {
  std::vector<std::string> faults, notes;
  const bool judged =
      CheckDirectory(dir, {[&](const std::string& line) { notes.push_back(line); },
                           [&](const std::string& line) { faults.push_back(line); }});
  return judged ? faults : notes;
}

std::vector<std::string> CheckList(std::string_view dir, std::string_view dos_name) {
  std::vector<std::string> faults, notes;
  const bool judged = CheckList(dir, dos_name,
                                {[&](const std::string& line) { notes.push_back(line); },
                                 [&](const std::string& line) { faults.push_back(line); }});
  return judged ? faults : notes;
}

}  // namespace toolcheck
