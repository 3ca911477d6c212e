// The same workload on LMDB: one environment, a main database of records by
// number and five duplicate-sorted databases of keys (each key's duplicates
// are the record numbers, in number order), one write transaction per phase,
// MDB_NOSYNC. Keys are stored behind one constant byte, since LMDB refuses
// empty keys; that changes no order. With POSTROLL_BENCH_LMDB_SYNC set, the
// add and delete phases end with mdb_env_sync, on disk as our flush is.
#include <lmdb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "address_gen.h"
#include "workload.h"

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;

// Reads the clock itself, so call it right after the timed work. It gives 0 when no time has
// passed.
double PerSecond(uint64_t count, Clock::time_point start) {
  const double s = std::chrono::duration<double>(Clock::now() - start).count();
  return s > 0 ? static_cast<double>(count) / s : 0;
}

// Ends the process on any code but success, MDB_NOTFOUND included, so the walk and search loops
// test their codes themselves.
void Check(int rc, const char* what) {
  if (rc != MDB_SUCCESS) {
    std::fprintf(stderr, "lmdb benchmark: %s: %s\n", what, mdb_strerror(rc));
    std::exit(1);
  }
}

struct Lmdb {
  MDB_env* env = nullptr;
  MDB_dbi records = 0;
  MDB_dbi keys[kKeyCount] = {};
};

MDB_txn* Begin(Lmdb& db, unsigned flags) {
  MDB_txn* txn = nullptr;
  Check(mdb_txn_begin(db.env, nullptr, flags, &txn), "begin");
  return txn;
}

// A key as stored: one constant byte, then the key.
struct StoredKey {
  // Room for keys of up to 64 bytes, which callers must keep to; the largest length in kKeyLens is
  // 40.
  char bytes[1 + 64];
  MDB_val val{};
  void Set(const std::string& key) {
    bytes[0] = '.';
    std::memcpy(bytes + 1, key.data(), key.size());
    val.mv_size = key.size() + 1;
    // val points into this object's own bytes, so the object must outlive the LMDB call and must
    // not be copied after Set.
    val.mv_data = bytes;
  }
};

void PutKeys(Lmdb& db, MDB_txn* txn, const Keys& keys, uint32_t id) {
  StoredKey k;
  MDB_val data{sizeof id, &id};
  for (int i = 0; i < kKeyCount; ++i) {
    k.Set(keys[i]);
    Check(mdb_put(txn, db.keys[i], &k.val, &data, 0), "put key");
  }
}

}  // namespace

// The phases run in order on one environment, each relying on what the one before left, and fill
// per_s in the order of kPhaseNames. Failures exit the process instead of returning.
PhaseRates RunLmdb(uint64_t n, const std::string& dir) {
  const bool sync = std::getenv("POSTROLL_BENCH_LMDB_SYNC") != nullptr;
  auto SyncIfAsked = [sync](Lmdb& db) {
    // The 1 forces the flush; without it MDB_NOSYNC would make this call do nothing.
    if (sync) Check(mdb_env_sync(db.env, 1), "sync");
  };
  std::filesystem::current_path(dir);
  Lmdb db;
  Check(mdb_env_create(&db.env), "env");
  Check(mdb_env_set_maxdbs(db.env, kKeyCount + 1), "maxdbs");
  // 64 GiB is the limit the database may grow to, reserved as address space and not as memory.
  Check(mdb_env_set_mapsize(db.env, size_t{64} << 30), "mapsize");
  Check(mdb_env_open(db.env, ".", MDB_NOSYNC, 0644), "open");

  MDB_txn* txn = Begin(db, 0);
  Check(mdb_dbi_open(txn, "records", MDB_CREATE | MDB_INTEGERKEY, &db.records), "records");
  for (int i = 0; i < kKeyCount; ++i) {
    Check(mdb_dbi_open(txn, kIndexNames[i],
                       MDB_CREATE | MDB_DUPSORT | MDB_DUPFIXED | MDB_INTEGERDUP, &db.keys[i]),
          "keys");
  }
  // The commit keeps the database handles open for the later transactions.
  Check(mdb_txn_commit(txn), "commit");

  PhaseRates rates;
  Record rec;
  Keys keys;

  auto start = Clock::now();
  txn = Begin(db, 0);
  for (uint64_t i = 0; i < n; ++i) {
    MakeRecord(i, rec);
    BuildKeys(rec, keys);
    uint32_t id = static_cast<uint32_t>(i + 1);
    MDB_val key{sizeof id, &id}, data{kRecordSize, rec.data()};
    // MDB_APPEND needs rising keys and fails otherwise; ids 1, 2, 3 and so on meet that.
    Check(mdb_put(txn, db.records, &key, &data, MDB_APPEND), "put record");
    PutKeys(db, txn, keys, id);
  }
  Check(mdb_txn_commit(txn), "commit add");
  SyncIfAsked(db);
  rates.per_s[0] = PerSecond(n, start);

  start = Clock::now();
  uint64_t walked = 0, bytes = 0;
  txn = Begin(db, MDB_RDONLY);
  for (int i = 0; i < kKeyCount; ++i) {
    MDB_cursor* cur = nullptr;
    Check(mdb_cursor_open(txn, db.keys[i], &cur), "cursor");
    MDB_val key, data;
    // MDB_NEXT also steps through the duplicates of a key, so each record number counts as one
    // entry.
    for (int rc = mdb_cursor_get(cur, &key, &data, MDB_FIRST); rc == MDB_SUCCESS;
         rc = mdb_cursor_get(cur, &key, &data, MDB_NEXT)) {
      bytes += key.mv_size + *static_cast<const uint32_t*>(data.mv_data);
      ++walked;
    }
    mdb_cursor_close(cur);
  }
  mdb_txn_abort(txn);
  rates.per_s[1] = PerSecond(walked, start);
  // Each record has five entries, so n = 10 must give 50.
  if (walked != kKeyCount * n || bytes == 0) std::exit(1);

  start = Clock::now();
  uint64_t found = 0;
  txn = Begin(db, MDB_RDONLY);
  MDB_cursor* search = nullptr;
  Check(mdb_cursor_open(txn, db.keys[0], &search), "cursor");
  for (int s = 0; s < kSearches; ++s) {
    StoredKey k;
    k.Set(NamePrefix(s));
    MDB_val data;
    // Finds the first stored key not below the prefix and points k.val at it; the key found need
    // not begin with the prefix.
    if (mdb_cursor_get(search, &k.val, &data, MDB_SET_RANGE) == MDB_SUCCESS) {
      found += k.val.mv_size > 1;
    }
  }
  mdb_cursor_close(search);
  mdb_txn_abort(txn);
  rates.per_s[2] = PerSecond(kSearches, start);
  if (found == 0) std::exit(1);

  start = Clock::now();
  uint64_t deleted = 0;
  txn = Begin(db, 0);
  for (uint64_t i = 0; i < n; ++i) {
    if (!DeletedInBench(i)) continue;
    uint32_t id = static_cast<uint32_t>(i + 1);
    MDB_val key{sizeof id, &id}, data;
    Check(mdb_get(txn, db.records, &key, &data), "get record");
    // Copied out because LMDB's pointer holds only until the next write in this transaction, and
    // the deletes follow.
    std::memcpy(rec.data(), data.mv_data, kRecordSize);
    BuildKeys(rec, keys);
    for (int k = 0; k < kKeyCount; ++k) {
      StoredKey sk;
      sk.Set(keys[k]);
      MDB_val ref{sizeof id, &id};
      // Passing the record number removes just that duplicate; a null there would remove every
      // record's entry under the key.
      Check(mdb_del(txn, db.keys[k], &sk.val, &ref), "delete key");
    }
    Check(mdb_del(txn, db.records, &key, nullptr), "delete record");
    ++deleted;
  }
  Check(mdb_txn_commit(txn), "commit delete");
  SyncIfAsked(db);
  rates.per_s[3] = PerSecond(deleted, start);

  // The rebuild: the five key databases emptied and filled again from the
  // records, read in number order.
  start = Clock::now();
  uint64_t live = 0;
  txn = Begin(db, 0);
  // The 0 empties the database but keeps its handle usable for the refill.
  for (int k = 0; k < kKeyCount; ++k) Check(mdb_drop(txn, db.keys[k], 0), "drop");
  MDB_cursor* cur = nullptr;
  Check(mdb_cursor_open(txn, db.records, &cur), "cursor");
  MDB_val key, data;
  for (int rc = mdb_cursor_get(cur, &key, &data, MDB_FIRST); rc == MDB_SUCCESS;
       rc = mdb_cursor_get(cur, &key, &data, MDB_NEXT)) {
    std::memcpy(rec.data(), data.mv_data, kRecordSize);
    BuildKeys(rec, keys);
    // The number is read before PutKeys writes, while the cursor's pointer still holds.
    PutKeys(db, txn, keys, *static_cast<const uint32_t*>(key.mv_data));
    ++live;
  }
  mdb_cursor_close(cur);
  Check(mdb_txn_commit(txn), "commit rebuild");
  rates.per_s[4] = PerSecond(live, start);
  // With n = 10 only i = 3 was deleted, so 9 records must remain.
  if (live != n - deleted) std::exit(1);

  mdb_env_close(db.env);
  return rates;
}

}  // namespace bench
