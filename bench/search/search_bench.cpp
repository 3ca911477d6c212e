// The search of any text: a list of N generated records (its data file
// only; the search reads nothing else), searched for a word that a few of
// them hold, timed best of three; and SQLite finding the same rows with LIKE
// over the same 22 columns. Prints:
//   phase N ours_s ours_per_s sqlite_s ratio found
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/data_file.h"
#include "engine/engine_state.h"
#include "jobs/text_search.h"
#include "record_data/address_record.h"
#include "store/list_files.h"

namespace {

namespace fs = std::filesystem;

// Puts the same made-up records into the engine's data file and into an SQLite table, then times a
// search of each for one word. For each COUNT, main makes a new directory, fills both stores from
// MakeRecord in one loop, and hands both searches to Seconds. Mix scrambles a number into 64 bits
// and keeps no state, so record n has the same contents in every run and the two hit counts can be
// set side by side.
uint64_t Mix(uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

// Gives one capital and length - 1 small letters, each drawn from seed alone, so equal seeds give
// equal words; seed 27 starts with B.
std::string Word(uint64_t seed, int length) {
  std::string s(1, static_cast<char>('A' + seed % 26));
  for (int i = 1; i < length; ++i) s += static_cast<char>('a' + Mix(seed + i) % 26);
  return s;
}

// Record n: names, street, city and remarks of made-up words; one in 10,000
// holds "Featherstone" in its remarks.
records::AddressRecord MakeRecord(uint64_t n) {
  records::AddressRecord r;
  records::ClearRecord(r);
  // One hash feeds the varying fields through shifts and remainders: h % 9 gives last names of 4
  // to 12 letters, and 10000 + h % 89999 keeps to five digits, 10000 to 99998.
  uint64_t h = Mix(n);
  r.LastName.Assign(Word(h, 4 + static_cast<int>(h % 9)));
  r.FirstName.Assign(Word(h >> 8, 3 + static_cast<int>((h >> 8) % 6)));
  r.Organization.Assign(Word(h >> 16, 8) + " " + Word(h >> 24, 6) + " Inc");
  r.Address1.Assign(std::to_string(h % 9999) + " " + Word(h >> 32, 7) + " Street");
  r.City.Assign(Word(h >> 40, 6));
  r.StateProv.Assign("PA");
  r.ZipCode.Assign(std::to_string(10000 + h % 89999));
  r.OfficeAreaCode.Assign("814");
  r.OfficeNumber.Assign(std::to_string(2000000 + h % 7999999));
  r.RecordStarted.Assign("19910305");
  // True for n = 17, 10017, 20017 and so on: a COUNT of 20,000 has 2 such records, one of 17 or
  // less has none.
  r.Remarks.Assign(n % 10000 == 17 ? "met Mr. Featherstone at the fair"
                                   : Word(h >> 48, 10) + " " + Word(h >> 52, 9));
  r.FileMark.Assign("N");
  return r;
}

// Calls run three times and keeps the shortest time, so run must be repeatable; the first pass
// replaces the 1e9 start value.
double Seconds(const std::function<void()>& run) {
  double best = 1e9;
  for (int i = 0; i < 3; ++i) {
    auto start = std::chrono::steady_clock::now();
    run();
    best = std::min(
        best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: search_bench WORK_DIR COUNT...\n");
    return 2;
  }
  const fs::path work = argv[1];
  std::printf("phase N ours_s ours_per_s sqlite_s ratio found\n");
  for (int a = 2; a < argc; ++a) {
    const long count = std::atol(argv[a]);
    const fs::path dir = work / ("search-" + std::to_string(count));
    fs::remove_all(dir);
    fs::create_directories(dir);
    engine::EngineStartUp();
    store::ListFileSet list;
    const std::string data = (dir / "LIST.DAT").string();
    engine::MakeFile(list.data, data, records::kAddressRecordSize);
    sqlite3* db = nullptr;
    sqlite3_open((dir / "list.sqlite").c_str(), &db);
    std::string columns, placeholders, like;
    for (int i = 0; i < records::kRecordFieldCount; ++i) {
      columns += (i ? ",c" : "c") + std::to_string(i);
      placeholders += i ? ",?" : "?";
      // LIKE ignores ASCII case by default, so the small-letter pattern also matches the capital
      // in Featherstone.
      like += std::string(i ? " OR " : "") + "c" + std::to_string(i) + " LIKE '%featherstone%'";
    }
    sqlite3_exec(db, ("CREATE TABLE t(" + columns + ")").c_str(), nullptr, nullptr, nullptr);
    // One transaction spans the inserts; without it SQLite would commit each row separately.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, ("INSERT INTO t VALUES(" + placeholders + ")").c_str(), -1, &insert,
                       nullptr);
    for (long n = 0; n < count; ++n) {
      records::AddressRecord r = MakeRecord(static_cast<uint64_t>(n));
      engine::DataRef ref = 0;
      engine::AddRec(list.data, ref, &r);
      for (int i = 0; i < records::kRecordFieldCount; ++i) {
        std::string_view text = records::FieldText(r, static_cast<records::RecordField>(i));
        // SQLite numbers parameters from 1, hence i + 1; SQLITE_TRANSIENT makes it copy the text,
        // so the binding does not depend on the life of r.
        sqlite3_bind_text(insert, i + 1, text.data(), static_cast<int>(text.size()),
                          SQLITE_TRANSIENT);
      }
      sqlite3_step(insert);
      // A stepped statement must be reset before new values can be bound for the next record.
      sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    engine::FlushFile(list.data);

    size_t found = 0;
    const output::TextSearch search("featherstone");
    const double ours = Seconds([&] { found = output::FindRecordsHolding(list, search).size(); });
    long sqlite_found = 0;
    const double theirs = Seconds([&] {
      sqlite_found = 0;
      sqlite3_exec(
          db, ("SELECT count(*) FROM t WHERE " + like).c_str(),
          [](void* out, int, char** values, char**) {
            *static_cast<long*>(out) = std::atol(values[0]);
            return 0;
          },
          &sqlite_found, nullptr);
    });
    // The ratio is SQLite's time over ours, so above 1 means ours is faster: 1.5 s against 0.5 s
    // prints 3.00.
    std::printf("text-search %ld %.3f %.0f %.3f %.2f %zu/%ld\n", count, ours, count / ours, theirs,
                theirs / ours, found, sqlite_found);
    std::fflush(stdout);
    sqlite3_close(db);
    engine::CloseFile(list.data);
    fs::remove_all(dir);
  }
  std::printf("goal, 1,000,000 records searched in under 1 s\n");
  return 0;
}
