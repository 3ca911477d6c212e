// Generated address records for the engine benchmark: the 497-byte record
// layout, deterministic names, streets, ZIP codes and telephone numbers, and a
// simplified builder of the five index keys (name, mark, office telephone,
// home telephone, ZIP).
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace bench {

inline constexpr int kRecordSize = 497;
using Record = std::array<uint8_t, kRecordSize>;

// The five keys in the order records add them: name, mark, office telephone,
// home telephone, ZIP.
inline constexpr int kKeyCount = 5;
inline constexpr uint8_t kKeyLens[kKeyCount] = {40, 21, 38, 38, 30};
inline constexpr const char* kIndexNames[kKeyCount] = {"NAX", "MAX", "OTX", "HTX", "ZIX"};
using Keys = std::array<std::string, kKeyCount>;

// Record number n (from 0) of the generated list; the same n always gives the
// same record.
void MakeRecord(uint64_t n, Record& record);

// The five keys of a record.
void BuildKeys(const Record& record, Keys& keys);

// A random prefix of a last name as the name search would build it.
std::string NamePrefix(uint64_t n);

// A small fast generator with a fixed seed.
class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed) {}
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  uint64_t Below(uint64_t n) { return Next() % n; }

 private:
  uint64_t state_;
};

}  // namespace bench
