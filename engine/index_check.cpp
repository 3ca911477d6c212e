// The structural check of an index: a walk over every page from the root that
// looks at each page once, the entries in order, the free chain, and the
// slots that neither reaches. It reads through a handle of its own and never
// ends the program.
#include "engine/index_check.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "engine/engine_state.h"
#include "engine/file_layout.h"
#include "engine/key_buffer.h"
#include "engine/page_stack.h"
#include "platform/dos_files.h"

namespace engine {
namespace {

// Caps the report for a badly damaged file; one closing line may follow, so the list holds at most
// 101 lines.
constexpr size_t kMaxFaults = 100;

// What the walk knows of each slot. A slot leaves kUnseen at most once, and a second arrival is a
// fault.
enum : uint8_t { kUnseen = 0, kInTree = 1, kOnChain = 2 };

// What a check needs to know of the index. For a closed file Check fills the last four numbers
// from the header on disk; for an open one they come from the KeyIndex.
struct Source {
  std::string_view name;
  uint8_t key_len = 0;
  bool allow_dup = false;
  int32_t slot_count = 0;
  int32_t root = 0;
  int32_t free_head = -1;
  int32_t free_count = 0;
  const KeyIndex* open_index = nullptr;  // pages in the page stack stand for the disk
};

// Runs one check over one file. It keeps references to the Source and the report, so both must
// outlive it, and it leaves the handle for Check to close.
class Checker {
 public:
  Checker(const Source& src, dos::Handle handle, IndexCheckReport& report)
      : src_(src),
        handle_(handle),
        report_(report),
        page_size_(PageSize(src.key_len)),
        raw_(page_size_),
        seen_(static_cast<size_t>(src.slot_count > 0 ? src.slot_count : 0), kUnseen) {}

  void Run() {
    // The tree goes first so that its pages are marked when the free chain is followed; the sweep
    // after both then finds the slots neither reached. Slot 0 is the header, so the sweep starts
    // at 1.
    if (src_.root != 0) Visit(src_.root, 0, 1);
    WalkFreeChain();
    for (int32_t slot = 1; slot < src_.slot_count; ++slot) {
      if (seen_[slot] == kUnseen) {
        Fault("page " + std::to_string(slot) + " is neither in the tree nor on the free chain");
      }
    }
  }

  void Fault(const std::string& line) {
    if (report_.faults.size() < kMaxFaults) {
      report_.faults.push_back(line);
    } else if (report_.faults.size() == kMaxFaults) {
      report_.faults.push_back("... further faults not listed");
    }
  }

 private:
  bool ReadSlot(int32_t slot) {
    size_t done = 0;
    // A short read counts as a failure too, so raw_ is used only when it holds a whole page.
    if (dos::Seek(handle_, static_cast<int64_t>(slot) * page_size_, dos::SeekFrom::kStart) !=
            dos::kOk ||
        dos::Read(handle_, raw_.data(), page_size_, done) != dos::kOk || done < page_size_) {
      Fault("page " + std::to_string(slot) + " cannot be read");
      return false;
    }
    return true;
  }

  bool ReadPage(int32_t page_no, IndexPage& page) {
    // A page in the page stack may be newer than its copy on disk, so it is preferred when the
    // index is open.
    if (src_.open_index) {
      if (const PageSlot* slot = CachedPage(*src_.open_index, page_no)) {
        page = slot->Page;
        return true;
      }
    }
    if (!ReadSlot(page_no)) return false;
    DecodePage(raw_.data(), src_.key_len, page);
    return true;
  }

  static std::string At(int32_t page_no) { return "page " + std::to_string(page_no) + ": "; }

  // Walks the subtree in key order by recursion. Parent 0 stands for the header's root link, and
  // the root is level 1. A page that can't be followed is reported and left, and the walk goes on
  // with its siblings.
  void Visit(int32_t page_no, int32_t parent, int level) {
    if (page_no < 1 || page_no >= src_.slot_count) {
      Fault((parent ? At(parent) : std::string("header: ")) + "link to page " +
            std::to_string(page_no) + " outside the file");
      return;
    }
    // Marking the page before its children are visited ends any loop: a page linking to itself is
    // reported as reached twice instead of recursing forever.
    if (seen_[page_no] != kUnseen) {
      Fault(At(page_no) + "reached twice");
      return;
    }
    seen_[page_no] = kInTree;
    ++report_.tree_pages;
    if (level > kMaxLevels) {
      Fault(At(page_no) + "deeper than " + std::to_string(kMaxLevels) + " levels");
      return;
    }
    // Each level of the recursion keeps its page until its children are done, so the pages live on
    // the heap rather than the stack.
    auto page = std::make_unique<IndexPage>();
    if (!ReadPage(page_no, *page)) return;
    const int count = page->ItemCount;
    // The count bounds the loops over the items below, so a page with an impossible one is not
    // looked at further.
    if (count == 0 || count > kPageCapacity) {
      Fault(At(page_no) + std::to_string(count) + " items (1 to 50 possible)");
      return;
    }
    // The root alone may hold fewer than kMinFill items. The page is still readable, so the walk
    // continues.
    if (parent != 0 && count < kMinFill) {
      Fault(At(page_no) + std::to_string(count) + " items (at least 25 in a page below the root)");
    }
    const bool leaf = page->LeftChild == 0;
    for (int i = 1; i <= count; ++i) {
      const PageItem& item = page->Item(i);
      const std::string where = At(page_no) + "item " + std::to_string(i) + ": ";
      if (item.Key.len > src_.key_len) {
        Fault(where + "key length " + std::to_string(item.Key.len) + " over " +
              std::to_string(src_.key_len));
      }
      // Record slots start at 1; slot 0 of the data file is its header.
      if (item.DataRef < 1) Fault(where + "DataRef " + std::to_string(item.DataRef));
      if ((item.ChildRef == 0) != leaf) Fault(where + "leaf and inner links mixed");
    }
    if (leaf) {
      // The first leaf reached sets the depth and later ones are compared with it. If the first is
      // at level 3, a leaf at level 2 is reported.
      if (report_.levels == 0) {
        report_.levels = level;
      } else if (report_.levels != level) {
        Fault(At(page_no) + "leaf at level " + std::to_string(level) + ", others at " +
              std::to_string(report_.levels));
      }
    }
    // The left child, then each item followed by the child after it, gives Entry the keys in
    // ascending order across page borders.
    if (page->LeftChild != 0) Visit(page->LeftChild, page_no, level + 1);
    for (int i = 1; i <= count; ++i) {
      Entry(page->Item(i), page_no, i);
      if (page->Item(i).ChildRef != 0) Visit(page->Item(i).ChildRef, page_no, level + 1);
    }
  }

  // The entries come in tree order; each must follow the one before.
  void Entry(const PageItem& item, int32_t page_no, int i) {
    ++report_.keys;
    report_.digest.Add(item.Key.View(), item.DataRef);
    if (have_prev_) {
      // Without allow_dup or with it, a result of 0 is a fault: the entry must come strictly after
      // the previous one.
      int c = CompareEntries(item.Key, item.DataRef, prev_.Key, prev_.DataRef, src_.allow_dup);
      if (c <= 0) {
        Fault(At(page_no) + "item " + std::to_string(i) +
              (c == 0 ? ": equal to the entry before it" : ": out of key order"));
      }
    }
    // A copy, because the page holding the item is freed when its Visit returns. It is taken after
    // a fault too, so the next entry is compared with the misplaced one.
    prev_ = item;
    have_prev_ = true;
  }

  // Follows the links from the header's head to -1, stopping at the first link that can't be
  // right. The slots marked so far still count, so a header count of 5 with a chain broken after 2
  // gives a second fault for the count.
  void WalkFreeChain() {
    int32_t slot = src_.free_head;
    int32_t length = 0;
    while (slot != -1) {
      if (slot < 1 || slot >= src_.slot_count) {
        Fault("free chain: link to slot " + std::to_string(slot) + " outside the file");
        break;
      }
      if (seen_[slot] == kInTree) {
        Fault("free chain: page " + std::to_string(slot) + " is also in the tree");
        break;
      }
      if (seen_[slot] == kOnChain) {
        Fault("free chain: loops back to page " + std::to_string(slot));
        break;
      }
      seen_[slot] = kOnChain;
      ++length;
      if (!ReadSlot(slot)) break;
      slot = ChainLink(raw_.data());
    }
    report_.free_pages = length;
    if (length != src_.free_count) {
      Fault("header: free count " + std::to_string(src_.free_count) + ", the chain holds " +
            std::to_string(length));
    }
  }

  const Source& src_;
  dos::Handle handle_;
  IndexCheckReport& report_;
  // Must stay declared before raw_, whose size is taken from it: members are initialised in the
  // order of declaration.
  size_t page_size_;
  std::vector<uint8_t> raw_;
  std::vector<uint8_t> seen_;
  bool have_prev_ = false;
  PageItem prev_{};
};

// Takes the Source by value because it fills in the header fields itself. Each return after a
// successful open closes the handle first.
IndexCheckReport Check(Source src) {
  IndexCheckReport report;
  if (src.key_len > MaxKeyLen) {
    report.faults.push_back("key length " + std::to_string(src.key_len) + " over 40");
    return report;
  }
  dos::Handle handle = dos::kNoHandle;
  if (dos::Open(src.name, dos::OpenMode::kRead, handle) != dos::kOk) {
    report.faults.push_back("the file cannot be opened");
    return report;
  }
  const size_t page_size = PageSize(src.key_len);
  int64_t size = 0;
  dos::FileSize(handle, size);
  // For an open index the numbers in its block are used, and the header on disk is not read.
  if (!src.open_index) {
    std::vector<uint8_t> header(page_size);
    size_t done = 0;
    if (static_cast<size_t>(size) < page_size ||
        dos::Read(handle, header.data(), page_size, done) != dos::kOk || done < page_size) {
      report.faults.push_back("header: the file is shorter than one page");
      dos::Close(handle);
      return report;
    }
    const FileHeader fields = DecodeHeader(header.data());
    // With another page size every slot offset would be wrong, so the walk is not started. Key
    // length 10, for example, needs 50 * 19 + 5 = 955 bytes.
    if (fields.RecSize != page_size) {
      report.faults.push_back("header: page size " + std::to_string(fields.RecSize) +
                              ", key length " + std::to_string(src.key_len) + " needs " +
                              std::to_string(page_size));
      dos::Close(handle);
      return report;
    }
    src.free_head = fields.FreeHead;
    src.free_count = fields.FreeCount;
    src.root = fields.RootRef;
    // A partial page at the end is not counted: 3000 bytes in pages of 955 make 3 slots.
    src.slot_count = static_cast<int32_t>(size / static_cast<int64_t>(page_size));
  }
  Checker checker(src, handle, report);
  checker.Run();
  dos::Close(handle);
  return report;
}

}  // namespace

namespace {

// The finaliser of SplitMix64: every input bit reaches every output bit.
uint64_t Mix(uint64_t x) {
  // Each step can be undone, so different inputs never give the same result.
  x ^= x >> 30;
  x *= 0xBF58476D1CE4E5B9u;
  x ^= x >> 27;
  x *= 0x94D049BB133111EBu;
  x ^= x >> 31;
  return x;
}

// A hash of the entry's bytes, eight at a time, then its length and DataRef.
uint64_t EntryHash(std::string_view key, DataRef ref, uint64_t seed) {
  uint64_t h = Mix(seed);
  // A 12-character key takes two rounds, the second with 4 characters and 4 zero bytes. Mixing in
  // the length afterwards tells a short key from one that really ends in zero characters.
  for (size_t at = 0; at < key.size(); at += 8) {
    uint64_t word = 0;
    std::memcpy(&word, key.data() + at, std::min<size_t>(8, key.size() - at));
    h = Mix(h ^ word);
  }
  h = Mix(h ^ key.size());
  return Mix(h ^ static_cast<uint32_t>(ref));
}

}  // namespace

void EntryDigest::Add(std::string_view key, DataRef ref) {
  ++count;
  // Sums don't depend on the order of the entries, and an entry added twice still shows, which it
  // would not with exclusive or. They wrap at 64 bits.
  sum_a += EntryHash(key, ref, 0x9E3779B97F4A7C15u);
  sum_b += EntryHash(key, ref, 0xD6E8FEB86659FD93u);
}

// Leaves the root, free chain and slot count at their defaults, since Check reads them from the
// file.
IndexCheckReport CheckIndexFile(std::string_view name, uint8_t key_len, bool allow_dup) {
  Source src;
  src.name = name;
  src.key_len = key_len;
  src.allow_dup = allow_dup;
  return Check(src);
}

IndexCheckReport CheckIndex(KeyIndex& index) {
  // This must come before the fields are copied, as inserting the waiting entries can add pages
  // and change the root.
  ApplyKeys(index);
  Source src;
  src.name = index.File.Name.View();
  src.key_len = index.KeyLen;
  src.allow_dup = index.AllowDup;
  src.slot_count = index.File.SlotCount;
  src.root = index.Root;
  src.free_head = index.File.FreeHead;
  src.free_count = index.File.FreeCount;
  src.open_index = &index;
  return Check(src);
}

}  // namespace engine
