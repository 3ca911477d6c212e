// The benchmark's workload, run the same way on our engine and on SQLite: the
// five phases and the rate each reached, in operations per second.
#pragma once

#include <cstdint>
#include <string>

namespace bench {

inline constexpr int kPhaseCount = 5;
inline constexpr const char* kPhaseNames[kPhaseCount] = {"add+flush", "walk", "search", "delete",
                                                         "rebuild"};
inline constexpr int kSearches = 10000;

struct PhaseRates {
  double per_s[kPhaseCount] = {};
};

// The records deleted in the delete phase: every tenth, from a fixed offset.
inline bool DeletedInBench(uint64_t n) {
  return n % 10 == 3;
}

// Each runs all five phases on n records in the directory dir (the current
// directory is changed to it) and returns the rates:
// add+flush: records stored with their five keys, then everything flushed;
// walk: index entries delivered walking each of the five indexes in full;
// search: name-prefix searches;
// delete: records removed with their five keys (every tenth), then flushed;
// rebuild: live records whose five keys are inserted into new, empty indexes.
PhaseRates RunOurs(uint64_t n, const std::string& dir);
PhaseRates RunSqlite(uint64_t n, const std::string& dir);
PhaseRates RunLmdb(uint64_t n, const std::string& dir);

}  // namespace bench
