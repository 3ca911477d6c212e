// The same workload on SQLite: one table holding the record and its five
// keys, an index per key, each phase in one transaction, WAL journal and
// synchronous=OFF.
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "address_gen.h"
#include "workload.h"

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;

double PerSecond(uint64_t count, Clock::time_point start) {
  const double s = std::chrono::duration<double>(Clock::now() - start).count();
  return s > 0 ? static_cast<double>(count) / s : 0;
}

// Takes results of both exec and step: SQLITE_OK from the first, SQLITE_ROW or SQLITE_DONE from
// the second. Other codes end the process with SQLite's message for this connection.
void Check(sqlite3* db, int rc, const char* what) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
    std::fprintf(stderr, "sqlite benchmark: %s: %s\n", what, sqlite3_errmsg(db));
    std::exit(1);
  }
}

void Exec(sqlite3* db, const std::string& sql) {
  Check(db, sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), sql.c_str());
}

// The caller owns the statement and must finalize it, or sqlite3_close at the end would refuse to
// close the connection.
sqlite3_stmt* Prepare(sqlite3* db, const std::string& sql) {
  sqlite3_stmt* stmt = nullptr;
  Check(db, sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr), sql.c_str());
  return stmt;
}

// For k = 0 this runs "CREATE INDEX ix0 ON addr(k0)". The indexes are not unique, since many
// records share a key. The rebuild calls this again, so both builds have the same definitions.
void CreateIndexes(sqlite3* db) {
  for (int k = 0; k < kKeyCount; ++k) {
    Exec(db, "CREATE INDEX ix" + std::to_string(k) + " ON addr(k" + std::to_string(k) + ")");
  }
}

}  // namespace

PhaseRates RunSqlite(uint64_t n, const std::string& dir) {
  std::filesystem::current_path(dir);
  sqlite3* db = nullptr;
  if (sqlite3_open("bench.db", &db) != SQLITE_OK) {
    std::fprintf(stderr, "sqlite benchmark: cannot open bench.db\n");
    std::exit(1);
  }
  // Set before the first BEGIN, because the journal mode cannot be changed to WAL inside a
  // transaction.
  Exec(db, "PRAGMA journal_mode=WAL");
  Exec(db, "PRAGMA synchronous=OFF");
  Exec(db,
       "CREATE TABLE addr(id INTEGER PRIMARY KEY, rec BLOB NOT NULL, k0 TEXT, k1 TEXT, k2 TEXT, "
       "k3 TEXT, k4 TEXT)");
  // Created on the empty table, so each insert also has to update five indexes, as on the other
  // two sides.
  CreateIndexes(db);

  PhaseRates rates;
  Record rec;
  Keys keys;

  auto start = Clock::now();
  // Without this each insert would be a transaction of its own and pay for its own commit.
  Exec(db, "BEGIN");
  sqlite3_stmt* insert = Prepare(db, "INSERT INTO addr VALUES(?,?,?,?,?,?,?)");
  for (uint64_t i = 0; i < n; ++i) {
    MakeRecord(i, rec);
    BuildKeys(rec, keys);
    sqlite3_bind_int64(insert, 1, static_cast<sqlite3_int64>(i + 1));
    // SQLITE_STATIC means SQLite keeps the pointer and makes no copy. rec and keys must therefore
    // stay unchanged until the step is done; they are next written in the following round, after
    // the reset.
    sqlite3_bind_blob(insert, 2, rec.data(), kRecordSize, SQLITE_STATIC);
    for (int k = 0; k < kKeyCount; ++k) {
      sqlite3_bind_text(insert, 3 + k, keys[k].data(), static_cast<int>(keys[k].size()),
                        SQLITE_STATIC);
    }
    Check(db, sqlite3_step(insert), "insert");
    // A statement that has been stepped must be reset before new values can be bound to it.
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  Exec(db, "COMMIT");
  rates.per_s[0] = PerSecond(n, start);

  start = Clock::now();
  uint64_t walked = 0, bytes = 0;
  for (int k = 0; k < kKeyCount; ++k) {
    const std::string col = std::string(1, 'k').append(std::to_string(k));
    // INDEXED BY makes the prepare fail if the index cannot be used, so a table scan cannot slip
    // in. The index holds the column and the id, so the walk need not read the table.
    sqlite3_stmt* walk = Prepare(db, "SELECT " + col + ", id FROM addr INDEXED BY ix" +
                                         std::to_string(k) + " ORDER BY " + col);
    // An error also ends this loop; the count check below turns it into a failure.
    while (sqlite3_step(walk) == SQLITE_ROW) {
      bytes += static_cast<uint64_t>(sqlite3_column_bytes(walk, 0)) + sqlite3_column_int(walk, 1);
      ++walked;
    }
    sqlite3_finalize(walk);
  }
  rates.per_s[1] = PerSecond(walked, start);
  if (walked != kKeyCount * n || bytes == 0) std::exit(1);

  start = Clock::now();
  // Takes the first key equal to or above the prefix, the same question the LMDB side asks.
  // Prepared once, so the searches do not pay for parsing.
  sqlite3_stmt* search =
      Prepare(db, "SELECT id, k0 FROM addr INDEXED BY ix0 WHERE k0 >= ? ORDER BY k0 LIMIT 1");
  uint64_t found = 0;
  for (int s = 0; s < kSearches; ++s) {
    const std::string prefix = NamePrefix(s);
    // SQLITE_TRANSIENT makes SQLite copy the text, because prefix is gone at the end of the round
    // while the binding stays until the next one.
    sqlite3_bind_text(search, 1, prefix.data(), static_cast<int>(prefix.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(search) == SQLITE_ROW) found += sqlite3_column_bytes(search, 1) > 0;
    sqlite3_reset(search);
  }
  sqlite3_finalize(search);
  rates.per_s[2] = PerSecond(kSearches, start);
  if (found == 0) std::exit(1);

  start = Clock::now();
  Exec(db, "BEGIN");
  // SQLite removes the entries of the five indexes itself, so unlike the other sides this phase
  // neither reads the record nor builds its keys.
  sqlite3_stmt* del = Prepare(db, "DELETE FROM addr WHERE id = ?");
  uint64_t deleted = 0;
  for (uint64_t i = 0; i < n; ++i) {
    if (!DeletedInBench(i)) continue;
    sqlite3_bind_int64(del, 1, static_cast<sqlite3_int64>(i + 1));
    // A delete that matches no row also returns SQLITE_DONE, so deleted counts the statements run.
    Check(db, sqlite3_step(del), "delete");
    sqlite3_reset(del);
    ++deleted;
  }
  sqlite3_finalize(del);
  Exec(db, "COMMIT");
  rates.per_s[3] = PerSecond(deleted, start);

  start = Clock::now();
  Exec(db, "BEGIN");
  // The new indexes are built from the key columns kept in the table, without BuildKeys. Dropping
  // and creating share one transaction, so the commit covers both.
  for (int k = 0; k < kKeyCount; ++k) Exec(db, "DROP INDEX ix" + std::to_string(k));
  CreateIndexes(db);
  Exec(db, "COMMIT");
  // The number of live rows is worked out and not counted: for 10000 records, 10000 - 1000 = 9000.
  rates.per_s[4] = PerSecond(n - deleted, start);

  sqlite3_close(db);
  return rates;
}

}  // namespace bench
