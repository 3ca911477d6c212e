// The integrity check. Files are read through handles of the check's own,
// never through the engine's operations (which write headers on close).
#include "tools/postroll_tool/list_check.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <tuple>

#include "engine/file_layout.h"
#include "engine/index_check.h"
#include "engine/index_page.h"
#include "platform/dos_files.h"
#include "records/address_record.h"
#include "records/record_keys.h"
#include "records/record_state.h"
#include "store/catalog_entry.h"

namespace toolcheck {
namespace {

using Entry = std::pair<std::string, engine::DataRef>;  // key text, DataRef

// A data file read whole, slot by slot.
struct RawFile {
  // Means usable, not just found: ReadRaw also leaves it false for a file shorter than its header
  // or with another record size, where slot arithmetic would make no sense.
  bool present = false;
  uint16_t rec_size = 0;
  // A free_head of -1 is an empty chain; a root of 0 is an index without pages.
  int32_t free_head = -1, free_count = 0, root = 0;
  // Whole slots, counting slot 0, which holds the header: records and pages are 1 to slots - 1.
  int32_t slots = 0;
  std::vector<uint8_t> bytes;
  // Does no range check; callers keep n below slots.
  const uint8_t* Slot(int32_t n) const { return bytes.data() + static_cast<size_t>(n) * rec_size; }
};

// Only name goes through HostPath; dir is already a host path and is used as given. An empty dir
// leaves the path relative.
std::string Join(std::string_view dir, std::string_view name) {
  std::string path(dir);
  if (!path.empty() && path.back() != '/') path += '/';
  path += dos::HostPath(name);
  return path;
}

RawFile ReadRaw(const std::string& path, uint16_t rec_size, const std::string& label,
                std::vector<std::string>& faults) {
  RawFile f;
  f.rec_size = rec_size;
  dos::Handle h;
  if (dos::Open(path, dos::OpenMode::kRead, h) != dos::kOk) {
    faults.push_back(label + ": missing or unreadable");
    return f;
  }
  int64_t size = 0;
  dos::FileSize(h, size);
  f.bytes.resize(static_cast<size_t>(size));
  size_t done = 0;
  dos::Read(h, f.bytes.data(), f.bytes.size(), done);
  dos::Close(h);
  // After a short read the tail of the buffer is only zero filling, and must not pass for file
  // content.
  f.bytes.resize(done);
  f.present = true;
  if (done < engine::kHeaderFieldBytes) {
    faults.push_back(label + ": shorter than its header");
    f.present = false;
    return f;
  }
  const engine::FileHeader header = engine::DecodeHeader(f.bytes.data());
  f.free_head = header.FreeHead;
  f.free_count = header.FreeCount;
  f.root = header.RootRef;
  const uint16_t stored = header.RecSize;
  // A different size means every slot offset would be wrong, so the file is given up here instead
  // of reporting a fault for each misread slot.
  if (stored != rec_size) {
    faults.push_back(label + ": record size " + std::to_string(stored) + ", expected " +
                     std::to_string(rec_size));
    f.present = false;
    return f;
  }
  // Rounds down: 1000 bytes at 300 per record are 3 slots, and the 100 left over are reported but
  // never read as a slot.
  f.slots = static_cast<int32_t>(done / rec_size);
  if (done % rec_size != 0) faults.push_back(label + ": a partial record at the end");
  return f;
}

// The deleted-slot chain of a data file against the slots' status fields.
void CheckFreeChain(const RawFile& f, const std::string& label, std::vector<std::string>& faults) {
  // Marks the slots reached from the header, which serves both to detect a loop and to find
  // deleted slots that the chain misses.
  std::vector<bool> on_chain(static_cast<size_t>(f.slots), false);
  int32_t count = 0;
  for (int32_t link = f.free_head; link != -1;) {
    // The range test must come first, since link indexes both on_chain and the file's bytes. Each
    // fault ends the walk, as the links after it cannot be followed reliably.
    if (link < 1 || link >= f.slots) {
      faults.push_back(label + ": free chain link " + std::to_string(link) + " outside the file");
      break;
    }
    if (on_chain[link]) {
      faults.push_back(label + ": free chain loops at slot " + std::to_string(link));
      break;
    }
    if (engine::SlotIsLive(f.Slot(link))) {
      faults.push_back(label + ": live record " + std::to_string(link) + " is on the free chain");
      break;
    }
    on_chain[link] = true;
    ++count;
    link = engine::ChainLink(f.Slot(link));
  }
  // After a broken walk this count and the loop below usually report as well, so one bad link can
  // give several lines.
  if (count != f.free_count) {
    faults.push_back(label + ": header counts " + std::to_string(f.free_count) +
                     " deleted slots, the chain holds " + std::to_string(count));
  }
  for (int32_t n = 1; n < f.slots; ++n) {
    if (!engine::SlotIsLive(f.Slot(n)) && !on_chain[n]) {
      faults.push_back(label + ": deleted slot " + std::to_string(n) + " is not on the free chain");
    }
  }
}

// The entries of a sound index, in order. Only called after the structural
// check passed, so links are known to be in range and loop-free.
std::vector<Entry> IndexEntries(const RawFile& f, uint8_t key_len) {
  std::vector<Entry> entries;
  // Walks in key order: the left child, then each item followed by its own child. A page with left
  // child A and items k1 (child B) and k2 (child C) gives A, k1, B, k2, C.
  std::function<void(int32_t, int)> walk = [&](int32_t page_no, int depth) {
    // Page 0 stands for no child, and for the root of an empty index. The depth limit bounds the
    // recursion.
    if (page_no == 0 || depth > engine::kMaxLevels) return;
    engine::IndexPage page;
    engine::DecodePage(f.Slot(page_no), key_len, page);
    walk(page.LeftChild, depth + 1);
    for (int i = 1; i <= page.ItemCount; ++i) {
      entries.emplace_back(page.Item(i).Key.Str(), page.Item(i).DataRef);
      walk(page.Item(i).ChildRef, depth + 1);
    }
  };
  walk(f.root, 1);
  return entries;
}

// Checks the structure first and the contents only if that is sound, because IndexEntries follows
// links without checking them. The contents are then compared as sorted lists of key and record
// number; expected is taken by value since it is cut and sorted here.
void CheckIndexHolds(const std::string& path, const std::string& label, uint8_t key_len,
                     bool allow_dup, std::vector<Entry> expected,
                     std::vector<std::string>& faults) {
  engine::IndexCheckReport report = engine::CheckIndexFile(path, key_len, allow_dup);
  for (const std::string& fault : report.faults) faults.push_back(label + ": " + fault);
  if (!report.Sound()) return;
  std::vector<std::string> ignored;
  RawFile f = ReadRaw(path, engine::PageSize(key_len), label, ignored);
  if (!f.present) return;
  std::vector<Entry> actual = IndexEntries(f, key_len);
  for (Entry& e : expected) {
    // The index is compared at its own key length: a 45-character key counts by its first 40 in an
    // index of 40.
    if (e.first.size() > key_len) e.first.resize(key_len);
  }
  // set_difference needs both sides sorted the same way. It also counts repeats, so a pair held
  // twice in the index but expected once comes out as one extra.
  std::sort(actual.begin(), actual.end());
  std::sort(expected.begin(), expected.end());
  std::vector<Entry> missing, extra;
  std::set_difference(expected.begin(), expected.end(), actual.begin(), actual.end(),
                      std::back_inserter(missing));
  std::set_difference(actual.begin(), actual.end(), expected.begin(), expected.end(),
                      std::back_inserter(extra));
  // A record filed under an outdated key gives two lines: if record 7 should be under NEW but is
  // under OLD, then (NEW, 7) is missing and (OLD, 7) is extra.
  for (const Entry& e : missing) {
    faults.push_back(label + ": no key for record " + std::to_string(e.second));
  }
  for (const Entry& e : extra) {
    faults.push_back(label + ": key \"" + e.first + "\" for record " + std::to_string(e.second) +
                     " that no live record has");
  }
}

}  // namespace

// Rebuilds the five keys of every live record with BuildKeys and holds each index against them, so
// the data file is the measure and the indexes are what is judged. Without a usable data file
// there is nothing to compare, and the indexes are not looked at.
std::vector<std::string> CheckList(std::string_view dir, std::string_view dos_name) {
  std::vector<std::string> faults;
  std::string base = "POSTROLL/" + std::string(dos_name);
  RawFile data =
      ReadRaw(Join(dir, base + ".DAT"), records::kAddressRecordSize, base + ".DAT", faults);
  if (!data.present) return faults;
  // Data and index files share one header layout, but only an index has a root page.
  if (data.root != 0) faults.push_back(base + ".DAT: root field is not 0 in a data file");
  CheckFreeChain(data, base + ".DAT", faults);

  struct Keys {
    std::vector<Entry> name, zip, mark, office, home;
  } keys;
  for (int32_t n = 1; n < data.slots; ++n) {
    if (!engine::SlotIsLive(data.Slot(n))) continue;
    // A fresh state for each record, so nothing of the previous one can end up in its keys.
    records::RecordState state;
    state.record = records::LoadRecord(std::span<const uint8_t, records::kAddressRecordSize>(
        data.Slot(n), records::kAddressRecordSize));
    records::BuildKeys(state);
    keys.name.emplace_back(state.keys.name.Str(), n);
    keys.zip.emplace_back(state.keys.zip.Str(), n);
    keys.mark.emplace_back(state.keys.mark.Str(), n);
    keys.office.emplace_back(state.keys.office_phone.Str(), n);
    keys.home.emplace_back(state.keys.home_phone.Str(), n);
  }
  // Each row ties an extension to its key length and expected entries. The length also sets the
  // page size used to read the file, so it must match the one the index was built with. Duplicates
  // are allowed in all five, as records may share a name or zip.
  const std::tuple<const char*, uint8_t, std::vector<Entry>*> indexes[] = {
      {".NAX", 40, &keys.name},   {".ZIX", 30, &keys.zip},  {".MAX", 21, &keys.mark},
      {".OTX", 38, &keys.office}, {".HTX", 38, &keys.home},
  };
  for (const auto& [ext, key_len, expected] : indexes) {
    CheckIndexHolds(Join(dir, base + ext), base + ext, key_len, true, *expected, faults);
  }
  return faults;
}

// Starts from the catalog, the only source of the list names: if it cannot be used, no list is
// checked. Otherwise the faults of the catalog and its index come first, then those of each list.
std::vector<std::string> CheckDirectory(std::string_view dir) {
  std::vector<std::string> faults;
  RawFile catalog =
      ReadRaw(Join(dir, "NAMEFILE.DTA"), store::kCatalogRecordSize, "NAMEFILE.DTA", faults);
  if (!catalog.present) return faults;
  CheckFreeChain(catalog, "NAMEFILE.DTA", faults);

  std::vector<Entry> names;
  std::vector<std::string> lists;
  for (int32_t n = 1; n < catalog.slots; ++n) {
    if (!engine::SlotIsLive(catalog.Slot(n))) continue;
    store::CatalogEntry entry;
    // Copies the slot's bytes straight into the struct, so CatalogEntry must have the layout of
    // the stored record and be no larger than it.
    std::memcpy(&entry, catalog.Slot(n), sizeof entry);
    std::string name = entry.DosName.Str();
    if (name.empty())
      faults.push_back("NAMEFILE.DTA: entry " + std::to_string(n) + " has no DOS name");
    // An entry without a name is still expected in the index, under an empty key; only the list
    // check further down leaves it out.
    names.emplace_back(name, n);
    lists.push_back(name);
  }
  if (lists.empty()) faults.push_back("NAMEFILE.DTA: no live list entry");
  // No duplicates here, unlike the list indexes: a DOS name must lead to one entry.
  CheckIndexHolds(Join(dir, "NAMEFILE.INX"), "NAMEFILE.INX", 40, false, names, faults);
  // The set makes a list that two entries name get checked once, and shows the clash by its size:
  // A, B, A are 3 names but 2 in the set.
  std::set<std::string> unique(lists.begin(), lists.end());
  if (unique.size() != lists.size()) faults.push_back("NAMEFILE.DTA: two entries share a DOS name");
  for (const std::string& name : unique) {
    // An empty name would look for the file POSTROLL/.DAT and add a misleading second fault.
    if (name.empty()) continue;
    std::vector<std::string> list_faults = CheckList(dir, name);
    faults.insert(faults.end(), list_faults.begin(), list_faults.end());
  }
  return faults;
}

}  // namespace toolcheck
