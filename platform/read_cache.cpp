// The block store of the read cache: a hash from (handle, block) to a slot,
// slots chained from most to least recently used, the oldest given up first.
#include "platform/read_cache.h"

#include <algorithm>
#include <cstring>

namespace dos {

// Serves file reads from memory: Fill and Update put bytes into blocks through Claim, and Get
// copies them out again. A slot number, the position in blocks_, ties the structures together:
// index_ maps a key to it, the chain links hold it, and free_ lists slots that hold nothing.
// Between calls a slot is either indexed and on the chain, or in free_. Links are numbers rather
// than pointers because blocks_ may move its elements when it grows; for the same reason a Block
// reference must not be kept across a later Claim.
ReadCache::Block* ReadCache::Find(uint64_t key) {
  auto it = index_.find(key);
  return it == index_.end() ? nullptr : &blocks_[static_cast<size_t>(it->second)];
}

// The slot must be on the chain. One already taken out has both links at -1, and unlinking it
// again would set head_ and tail_ to -1 and lose the whole chain. With 5, 2, 7 chained, taking out
// 2 links 5 and 7 to each other.
void ReadCache::Unlink(int32_t slot) {
  Block& b = blocks_[static_cast<size_t>(slot)];
  if (b.prev >= 0) {
    blocks_[static_cast<size_t>(b.prev)].next = b.next;
  } else {
    head_ = b.next;
  }
  if (b.next >= 0) {
    blocks_[static_cast<size_t>(b.next)].prev = b.prev;
  } else {
    tail_ = b.prev;
  }
  b.prev = b.next = -1;
}

// Expects a slot that is off the chain. The first slot on an empty chain becomes the tail as well.
void ReadCache::PushFront(int32_t slot) {
  Block& b = blocks_[static_cast<size_t>(slot)];
  b.prev = -1;
  b.next = head_;
  if (head_ >= 0) blocks_[static_cast<size_t>(head_)].prev = slot;
  head_ = slot;
  if (tail_ < 0) tail_ = slot;
}

// The block keeps its buffer, so a later Claim reuses it without allocating. The key must still be
// the indexed one here, as it is what finds the entry to erase.
void ReadCache::Release(int32_t slot) {
  Block& b = blocks_[static_cast<size_t>(slot)];
  Unlink(slot);
  index_.erase(b.key);
  b.valid = 0;
  free_.push_back(slot);
}

// A key already cached keeps its slot but loses its valid bytes. Otherwise a freed slot comes
// first, then a new one up to 8192 blocks (32 MiB / 4096), and only then is the oldest block
// evicted. The caller has to fill the bytes and set valid.
ReadCache::Block& ReadCache::Claim(uint64_t key) {
  int32_t slot;
  if (auto it = index_.find(key); it != index_.end()) {
    slot = it->second;
    Unlink(slot);
  } else {
    if (!free_.empty()) {
      slot = free_.back();
      free_.pop_back();
    } else if (blocks_.size() < kCapacityBlocks) {
      slot = static_cast<int32_t>(blocks_.size());
      blocks_.emplace_back();
      blocks_.back().bytes = std::make_unique<unsigned char[]>(kBlockBytes);
    } else {
      slot = tail_;
      Unlink(slot);
      // The old key leaves the index before it is overwritten below; its entry would otherwise
      // lead to another block's bytes.
      index_.erase(blocks_[static_cast<size_t>(slot)].key);
    }
    blocks_[static_cast<size_t>(slot)].key = key;
    index_.emplace(key, slot);
  }
  PushFront(slot);
  Block& b = blocks_[static_cast<size_t>(slot)];
  b.valid = 0;
  return b;
}

// With offset 5000 and count 4000, block 1 is entered at 904 and gives 3192 bytes, and block 2
// gives the other 808. If block 2 is not cached, the result is 3192.
size_t ReadCache::Get(int handle, int64_t offset, void* out, size_t count) {
  auto* dest = static_cast<unsigned char*>(out);
  size_t done = 0;
  while (done < count) {
    const int64_t at = offset + static_cast<int64_t>(done);
    const int64_t block = at / static_cast<int64_t>(kBlockBytes);
    const size_t within = static_cast<size_t>(at % static_cast<int64_t>(kBlockBytes));
    auto it = index_.find(Key(handle, block));
    if (it == index_.end()) break;
    Block& b = blocks_[static_cast<size_t>(it->second)];
    if (within >= b.valid) break;
    const size_t n = std::min(b.valid - within, count - done);
    std::memcpy(dest + done, b.bytes.get() + within, n);
    done += n;
    if (it->second != head_) {
      Unlink(it->second);
      PushFront(it->second);
    }
    if (within + n < kBlockBytes) break;  // the file ends inside this block
  }
  return done;
}

// A size of 10000 fills three blocks with 4096, 4096 and 1808 valid bytes.
void ReadCache::Fill(int handle, int64_t first_block, const unsigned char* data, size_t size) {
  for (size_t at = 0; at < size; at += kBlockBytes) {
    Block& b = Claim(Key(handle, first_block + static_cast<int64_t>(at / kBlockBytes)));
    b.valid = std::min(kBlockBytes, size - at);
    std::memcpy(b.bytes.get(), data + at, b.valid);
  }
}

// A write of 200 bytes at 4000 touches block 0 from 4000 to 4096 and block 1 from 0 to 104; the
// second piece starts 96 bytes into data.
void ReadCache::Update(int handle, int64_t offset, const void* data, size_t count) {
  const auto* src = static_cast<const unsigned char*>(data);
  const int64_t end = offset + static_cast<int64_t>(count);
  const auto block_bytes = static_cast<int64_t>(kBlockBytes);
  for (int64_t block = offset / block_bytes; block * block_bytes < end; ++block) {
    const int64_t start = block * block_bytes;
    const auto from = static_cast<size_t>(std::max(offset, start) - start);
    const auto to = static_cast<size_t>(std::min(end, start + block_bytes) - start);
    const unsigned char* piece = src + (start + static_cast<int64_t>(from) - offset);
    Block* b = Find(Key(handle, block));
    if (b == nullptr) {
      // A write from the start of a block makes those bytes known.
      if (from == 0) {
        Block& fresh = Claim(Key(handle, block));
        std::memcpy(fresh.bytes.get(), piece, to);
        fresh.valid = to;
      }
    } else if (from <= b->valid) {
      // The known bytes stay one run from the block's start; a write beyond
      // them leaves a gap the cache does not know and changes nothing it holds.
      std::memcpy(b->bytes.get() + from, piece, to - from);
      // A write inside the known run must not shorten it; one starting exactly at its end extends
      // it.
      b->valid = std::max(b->valid, to);
    }
  }
}

// Whole blocks go, even where the range covers only part of one.
void ReadCache::Drop(int handle, int64_t offset, size_t count) {
  const int64_t end = offset + static_cast<int64_t>(count);
  const auto block_bytes = static_cast<int64_t>(kBlockBytes);
  for (int64_t block = offset / block_bytes; block * block_bytes < end; ++block) {
    auto it = index_.find(Key(handle, block));
    if (it != index_.end()) Release(it->second);
  }
}

// The handle sits above bit 40 of the key. Release leaves the size of blocks_ alone, so the loop
// can run on; freed slots have valid 0 and are passed over.
void ReadCache::DropHandle(int handle) {
  for (size_t slot = 0; slot < blocks_.size(); ++slot) {
    const Block& b = blocks_[slot];
    if (b.valid > 0 && static_cast<int>(b.key >> 40) == handle && index_.count(b.key) != 0) {
      Release(static_cast<int32_t>(slot));
    }
  }
}

void ReadCache::Clear() {
  blocks_.clear();
  blocks_.shrink_to_fit();
  free_.clear();
  free_.shrink_to_fit();
  index_.clear();
  // The old slot numbers would point into an empty vector.
  head_ = tail_ = -1;
}

}  // namespace dos
