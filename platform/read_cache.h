// The block store behind the read cache of file handles: copies of file bytes
// in 4 KiB blocks, kept in one least-recently-used pool for all handles.
// It never holds bytes that the file does not have; writes go to the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace dos {

class ReadCache {
 public:
  static constexpr size_t kBlockBytes = 4096;
  // The pool of all handles together; blocks are allocated as they fill.
  static constexpr size_t kCapacityBytes = size_t{32} << 20;
  static constexpr size_t kCapacityBlocks = kCapacityBytes / kBlockBytes;

  // Copies the cached bytes of the file from offset on, up to count, and
  // returns how many; stops at the first byte the cache does not hold.
  size_t Get(int handle, int64_t offset, void* out, size_t count);
  // Keeps bytes just read from the file: data holds the file's bytes from the
  // start of block first_block on, size of them (the last block may be short).
  void Fill(int handle, int64_t first_block, const unsigned char* data, size_t size);
  // Brings the cached bytes in line with count bytes written at offset.
  void Update(int handle, int64_t offset, const void* data, size_t count);
  // Forgets every cached byte of the range.
  void Drop(int handle, int64_t offset, size_t count);
  // Forgets everything of one handle.
  void DropHandle(int handle);
  // Forgets everything and gives the memory back.
  void Clear();

  size_t BlockCount() const { return index_.size(); }

 private:
  struct Block {
    uint64_t key = 0;
    size_t valid = 0;  // bytes 0..valid-1 of the block are the file's
    int32_t prev = -1;
    int32_t next = -1;
    std::unique_ptr<unsigned char[]> bytes;
  };

  static uint64_t Key(int handle, int64_t block) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(handle)) << 40) |
           static_cast<uint64_t>(block);
  }
  Block* Find(uint64_t key);
  // A block for key, most recently used, with nothing valid in it yet.
  Block& Claim(uint64_t key);
  void Unlink(int32_t slot);
  void PushFront(int32_t slot);
  void Release(int32_t slot);

  std::vector<Block> blocks_;
  std::vector<int32_t> free_;
  std::unordered_map<uint64_t, int32_t> index_;
  int32_t head_ = -1;  // most recently used
  int32_t tail_ = -1;  // least recently used
};

}  // namespace dos
