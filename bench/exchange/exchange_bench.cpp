// Import, export, check and reindex of generated lists: postroll-tool
// against SQLite on the same file. For each record count, one file of
// records in the ASCII exchange format is generated; postroll-tool imports
// it into an empty data directory, exports it again in name order, checks
// the whole list and rebuilds its five indexes; SQLite (WAL journal,
// synchronous=OFF) loads it into a table with its five key columns indexed
// (one transaction), writes it back out in name order, runs its integrity
// check, and drops and creates the five indexes (one transaction). Then a
// second file of a tenth as many records goes into each list of count
// records (import_into_big; SQLite's insert into the indexed table, one
// transaction), and, in new data directories, a file of count lines in
// which every fiftieth repeats an earlier line is imported with
// --skip-duplicates into an empty list (import_skipdup; SQLite's side is its
// load into the indexed table as for import, without a duplicate test). Each
// list is exported and its lines counted after its import. Each side runs in
// a child process of its own, so that its wall time and peak memory are its
// own.
//
// Prints, per count, the phases import, export, check, reindex,
// import_into_big and import_skipdup: phase N ours_per_s sqlite_per_s ratio
// ours_peak_kb sqlite_peak_kb (ratio = ours_per_s / sqlite_per_s). N is the
// number of records or lines the phase takes; for import_into_big a tenth of
// the count, into a list of count records.
//
// With --memory instead of counts: the peak memory of postroll-tool import
// and export where a file or a list is large, which must stay below 32 MiB
// whatever the size: 1,000,000 ordinary records imported into an empty
// list and exported as CSV, then into that list a CSV file with one value
// of 300 MB, a vCard with a folded NOTE of 50 MB and the list's own format
// with a value of 300 MB. Prints: memory CASE peak_kb seconds.
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The position in this list is the position in the file. Line() fills its fields by the same
// index, SqliteImport binds them by position and SqliteExport reads them back with SELECT *, so a
// changed order or count has to be carried through all of these.
constexpr int kFields = 22;
constexpr const char* kColumns[kFields] = {
    "FirstName",      "LastName",      "Title",        "Salutation", "Position",    "Organization",
    "Address1",       "Address2",      "City",         "StateProv",  "Country",     "ZipCode",
    "OfficeAreaCode", "OfficeNumber",  "HomeAreaCode", "HomeNumber", "FaxAreaCode", "FaxNumber",
    "RecordStarted",  "RecordRevised", "Remarks",      "FileMark"};
// The columns the five indexes of a list are named after: name, ZIP/postcode,
// file mark, office and home telephone.
constexpr const char* kKeyColumns[] = {"LastName", "ZipCode", "FileMark", "OfficeNumber",
                                       "HomeNumber"};

// Ends the whole benchmark from the parent process. Code that runs in a forked child leaves with
// _exit or a return code instead.
[[noreturn]] void Fail(const std::string& message) {
  std::fprintf(stderr, "exchange_bench: %s\n", message.c_str());
  std::exit(1);
}

// --- the generated file ---

// What postroll-tool import --skip-duplicates compares, for the generated
// fields (letters, digits and blanks): two records are duplicates when their
// name keys (last name and first name cut to 15, the first 10 characters of
// the organization, in capitals) and their ZIP keys (the ZIP code, then the
// same name parts) are equal, and for these fields that is when the last
// name, first name, first 10 characters of the organization and ZIP code
// are equal but for case.
std::string DuplicateKey(std::string_view last, std::string_view first,
                         std::string_view organization, std::string_view zip) {
  std::string key;
  for (std::string_view part :
       {last.substr(0, 15), first.substr(0, 15), organization.substr(0, 10), zip}) {
    for (char c : part) key += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    key += '\0';
  }
  return key;
}

class Generator {
 public:
  // The numbers come straight from mt19937_64 and a remainder, with no library distribution
  // between, so a given seed makes the same records with any standard library.
  explicit Generator(uint64_t seed) : random_(seed) {}

  // One line; with key, also the fields the duplicate rule of
  // --skip-duplicates compares (see DuplicateKey).
  std::string Line(std::string* key = nullptr) {
    std::string fields[kFields];
    fields[0] = Name(3, 10);
    fields[1] = Name(3, 12);
    fields[2] = Pick({"", "Mr.", "Ms.", "Dr.", "Mrs."});
    fields[3] = fields[0];
    fields[4] = Chance(50) ? Words(20) : "";
    fields[5] = Chance(70) ? Words(40) : "";
    fields[6] = std::to_string(1 + Below(9999)) + " " + Name(4, 12) + " St.";
    fields[7] = Chance(20) ? "Suite " + std::to_string(Below(999)) : "";
    fields[8] = Name(4, 15);
    fields[9] = Pick({"PA", "NY", "OH", "ON", "NJ", "MD"});
    fields[10] = Pick({"", "", "USA", "Canada"});
    fields[11] = Digits(5);
    fields[12] = Digits(3);
    fields[13] = Digits(3) + "-" + Digits(4);
    if (Chance(60)) {
      fields[14] = Digits(3);
      fields[15] = Digits(3) + "-" + Digits(4);
    }
    if (Chance(30)) {
      fields[16] = Digits(3);
      fields[17] = Digits(3) + "-" + Digits(4);
    }
    fields[18] = "19" + std::to_string(80 + Below(20)) + "0" + std::to_string(1 + Below(9)) +
                 std::to_string(10 + Below(18));
    if (Chance(50)) fields[19] = fields[18];
    fields[20] = Chance(40) ? Words(60) : "";
    fields[21] = std::string(1, static_cast<char>('A' + Below(26)));
    std::string line = "\"";
    for (int i = 0; i < kFields; ++i) {
      if (i) line += "\",\"";
      line += fields[i];
    }
    line += "\"\r\n";
    if (key) *key = DuplicateKey(fields[1], fields[0], fields[5], fields[11]);
    return line;
  }

  uint64_t Below(uint64_t n) { return random_() % n; }

 private:
  bool Chance(int percent) { return Below(100) < static_cast<uint64_t>(percent); }
  std::string Pick(std::initializer_list<const char*> choices) {
    return *(choices.begin() + Below(choices.size()));
  }
  std::string Digits(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>('0' + Below(10));
    return s;
  }
  std::string Name(int shortest, int longest) {
    int length = shortest + static_cast<int>(Below(longest - shortest + 1));
    std::string s(1, static_cast<char>('A' + Below(26)));
    for (int i = 1; i < length; ++i) s += static_cast<char>('a' + Below(26));
    return s;
  }
  std::string Words(int capacity) {
    std::string s = Name(2, 9);
    while (s.size() + 10 < static_cast<size_t>(capacity) && Chance(60)) {
      s += ' ';
      s += Name(2, 8);
    }
    return s;
  }
  std::mt19937_64 random_;
};

// The seed of the list's own file; the file imported into the full list and
// the file with repeated lines each have a seed of their own.
uint64_t ListSeed(long count) {
  return 20261220 + static_cast<uint64_t>(count);
}
uint64_t IntoBigSeed(long count) {
  return 77170001 + static_cast<uint64_t>(count);
}
uint64_t RepeatsSeed(long count) {
  return 50505050 + static_cast<uint64_t>(count);
}

void Generate(const fs::path& path, long count, uint64_t seed) {
  FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) Fail("cannot create " + path.string());
  Generator generator(seed);
  for (long i = 0; i < count; ++i) {
    std::string line = generator.Line();
    std::fwrite(line.data(), 1, line.size(), out);
  }
  std::fputc(0x1A, out);
  if (std::fclose(out) != 0) Fail("cannot write " + path.string());
}

// A file of count lines of which every fiftieth repeats an earlier line
// exactly (one of a sample of earlier lines, taken evenly over all of them),
// so that --skip-duplicates skips it. Returns the number of records the
// import keeps: the number of distinct duplicate keys among the lines, so
// that a chance duplicate among the generated lines is counted too. The keys
// are counted by 64-bit hash, and the sample is small, so that the parent
// process, whose pages every child starts with, stays small.
long GenerateWithRepeats(const fs::path& path, long count, uint64_t seed) {
  constexpr long kRepeatEvery = 50;
  constexpr size_t kSample = 1000;
  FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) Fail("cannot create " + path.string());
  Generator generator(seed);
  std::vector<uint64_t> hashes;
  hashes.reserve(static_cast<size_t>(count));
  std::vector<std::pair<std::string, uint64_t>> sample;  // line, key hash
  long originals = 0;
  std::string key;
  for (long i = 0; i < count; ++i) {
    if (i % kRepeatEvery == kRepeatEvery - 1) {
      const auto& [line, hash] = sample[generator.Below(sample.size())];
      std::fwrite(line.data(), 1, line.size(), out);
      hashes.push_back(hash);
      continue;
    }
    std::string line = generator.Line(&key);
    uint64_t hash = std::hash<std::string>{}(key);
    std::fwrite(line.data(), 1, line.size(), out);
    hashes.push_back(hash);
    // Reservoir sampling: each original line so far is in the sample with
    // the same chance.
    ++originals;
    if (sample.size() < kSample) {
      sample.emplace_back(std::move(line), hash);
    } else {
      uint64_t at = generator.Below(static_cast<uint64_t>(originals));
      if (at < kSample) sample[at] = {std::move(line), hash};
    }
  }
  std::fputc(0x1A, out);
  if (std::fclose(out) != 0) Fail("cannot write " + path.string());
  std::sort(hashes.begin(), hashes.end());
  return static_cast<long>(std::unique(hashes.begin(), hashes.end()) - hashes.begin());
}

// --- running one side ---

struct Measure {
  double seconds = 0;
  long peak_kb = 0;
};

// Runs work in a child process; its wall time and peak resident memory.
Measure InChild(const std::function<int()>& work) {
  // The clock starts before the fork, so the time covers process start and end as well as the
  // work, on both sides alike.
  auto start = std::chrono::steady_clock::now();
  // The child inherits the stdio buffers, so pending output is written out before the fork.
  std::fflush(nullptr);
  pid_t pid = ::fork();
  if (pid < 0) Fail("fork failed");
  // The result of work becomes the exit status, zero for success. _exit leaves out the exit
  // handlers and the stdio flush, which belong to the parent.
  if (pid == 0) ::_exit(work());
  int status = 0;
  struct rusage usage {};
  // wait4 returns the resource usage of this one child. getrusage with RUSAGE_CHILDREN would give
  // the largest peak of all children so far, and a later phase could not show a smaller one.
  if (::wait4(pid, &status, 0, &usage) != pid) Fail("wait4 failed");
  Measure m;
  m.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  m.peak_kb = usage.ru_maxrss;
  // One failed child ends the benchmark, so a phase that stopped early is never reported as a fast
  // one.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) Fail("a child failed");
  return m;
}

// Runs postroll-tool in dir, its output to /dev/null; with errors, its
// error output to that file (an import that skips duplicates says so there).
int Tool(const fs::path& dir, std::vector<std::string> args, const fs::path& errors = {}) {
  if (::chdir(dir.c_str()) != 0) return 111;
  int null = ::open("/dev/null", O_WRONLY);
  if (null >= 0) ::dup2(null, STDOUT_FILENO);
  if (!errors.empty()) {
    int error_file = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (error_file < 0) return 113;
    ::dup2(error_file, STDERR_FILENO);
  }
  std::vector<char*> argv;
  static std::string tool = POSTROLL_TOOL_BINARY;
  argv.push_back(tool.data());
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  ::execv(tool.c_str(), argv.data());
  return 112;
}

// --- the SQLite side ---

void Check(int rc, sqlite3* db, const char* what) {
  // ROW and DONE are the good results of sqlite3_step, so one function serves both for steps and
  // for the calls that return OK.
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
    std::fprintf(stderr, "exchange_bench: %s: %s\n", what, sqlite3_errmsg(db));
    ::_exit(2);
  }
}

// The lines of the exchange file split as the import splits them: the first
// character dropped, fields up to each separator, the last less its quote.
void ForEachLine(const fs::path& path, const std::function<void(std::string_view*)>& take) {
  FILE* in = std::fopen(path.c_str(), "rb");
  if (!in) ::_exit(3);
  std::vector<char> buffer(1 << 20);
  std::string line;
  std::string_view fields[kFields];
  // Hands one collected line to take. For a line "Ann","Lee" the first quote is dropped, Ann ends
  // at the separator, and the remaining Lee" loses its last quote. Fields the line does not have
  // come out empty; whatever follows a separator after the last expected field is dropped.
  auto flush_line = [&] {
    std::string_view rest = std::string_view(line).substr(line.empty() ? 0 : 1);
    for (int i = 0; i < kFields; ++i) {
      size_t at = rest.find("\",\"");
      if (at == std::string_view::npos) {
        fields[i] = rest;
        if (!rest.empty() && rest.back() == '"') fields[i].remove_suffix(1);
        rest = {};
      } else {
        fields[i] = rest.substr(0, at);
        // The separator is three characters long: quote, comma, quote.
        rest.remove_prefix(at + 3);
      }
    }
    // The views point into line, so they hold only until take returns; the next statement empties
    // the text under them.
    take(fields);
    line.clear();
  };
  bool ended = false;
  while (!ended) {
    // The line is kept outside this loop, so one that is cut by the end of a buffer goes on
    // growing with the next read.
    size_t n = std::fread(buffer.data(), 1, buffer.size(), in);
    if (n == 0) break;
    for (size_t i = 0; i < n; ++i) {
      char c = buffer[i];
      if (c == 0x1A) {
        ended = true;
        break;
      }
      if (c == '\n') {
        flush_line();
      } else if (c != '\r') {
        line += c;
      }
    }
  }
  // A last line without a newline still counts as a record.
  if (!line.empty()) flush_line();
  std::fclose(in);
}

void Exec(sqlite3* db, const std::string& sql) {
  Check(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), db, sql.c_str());
}

sqlite3* OpenDb(const fs::path& dir) {
  sqlite3* db = nullptr;
  // Even a failed open normally yields a handle, which Check needs for the error text.
  Check(sqlite3_open((dir / "list.db").c_str(), &db), db, "open");
  Exec(db, "PRAGMA journal_mode=WAL");
  // The journal mode is stored in the database file, but synchronous belongs to the connection, so
  // each phase that writes has to set it again in its own process.
  Exec(db, "PRAGMA synchronous=OFF");
  return db;
}

// Needs the address table to exist. SqliteReindex drops the indexes by the same by_ names, so the
// two must agree.
void CreateKeyIndexes(sqlite3* db) {
  for (const char* column : kKeyColumns) {
    Exec(db, std::string("CREATE INDEX by_") + column + " ON address(" + column + ")");
  }
}

// The lines of the file inserted in one transaction: into a new table with
// its five indexes made before the load, or with into_table into the table
// there is, indexes and all.
int SqliteImport(const fs::path& dir, const fs::path& file, long count, bool into_table = false) {
  sqlite3* db = OpenDb(dir);
  Check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db, "begin");
  if (!into_table) {
    std::string create = "CREATE TABLE address (";
    for (int i = 0; i < kFields; ++i) {
      create += std::string(i ? ", " : "") + kColumns[i] + " TEXT";
    }
    create += ")";
    Check(sqlite3_exec(db, create.c_str(), nullptr, nullptr, nullptr), db, "create");
    CreateKeyIndexes(db);
  }
  std::string insert = "INSERT INTO address VALUES (";
  for (int i = 0; i < kFields; ++i) insert += i ? ", ?" : "?";
  insert += ")";
  sqlite3_stmt* statement = nullptr;
  Check(sqlite3_prepare_v2(db, insert.c_str(), -1, &statement, nullptr), db, "prepare");
  long added = 0;
  ForEachLine(file, [&](std::string_view* fields) {
    for (int i = 0; i < kFields; ++i) {
      sqlite3_bind_text(statement, i + 1, fields[i].data(), static_cast<int>(fields[i].size()),
                        SQLITE_STATIC);
    }
    Check(sqlite3_step(statement), db, "insert");
    sqlite3_reset(statement);
    ++added;
  });
  sqlite3_finalize(statement);
  Check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
  sqlite3_close(db);
  return added == count ? 0 : 4;
}

// Whether the table holds count rows (not timed).
int SqliteCount(const fs::path& dir, long count) {
  sqlite3* db = OpenDb(dir);
  sqlite3_stmt* statement = nullptr;
  Check(sqlite3_prepare_v2(db, "SELECT count(*) FROM address", -1, &statement, nullptr), db,
        "prepare");
  Check(sqlite3_step(statement), db, "count");
  long rows = static_cast<long>(sqlite3_column_int64(statement, 0));
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return rows == count ? 0 : 8;
}

// The five key indexes dropped and made again from the table.
int SqliteReindex(const fs::path& dir) {
  sqlite3* db = OpenDb(dir);
  Exec(db, "BEGIN");
  for (const char* column : kKeyColumns) Exec(db, std::string("DROP INDEX by_") + column);
  CreateKeyIndexes(db);
  Exec(db, "COMMIT");
  sqlite3_close(db);
  return 0;
}

int SqliteExport(const fs::path& dir, long count) {
  sqlite3* db = OpenDb(dir);
  sqlite3_stmt* statement = nullptr;
  Check(sqlite3_prepare_v2(db, "SELECT * FROM address ORDER BY LastName, FirstName, Organization",
                           -1, &statement, nullptr),
        db, "prepare");
  FILE* out = std::fopen((dir / "export.asc").c_str(), "wb");
  if (!out) return 5;
  std::string line;
  long written = 0;
  int rc;
  while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
    line.assign(1, '"');
    for (int i = 0; i < kFields; ++i) {
      if (i) line += "\",\"";
      const unsigned char* text = sqlite3_column_text(statement, i);
      if (text)
        line.append(reinterpret_cast<const char*>(text), sqlite3_column_bytes(statement, i));
    }
    line += "\"\r\n";
    std::fwrite(line.data(), 1, line.size(), out);
    ++written;
  }
  Check(rc, db, "select");
  std::fputc(0x1A, out);
  std::fclose(out);
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return written == count ? 0 : 6;
}

// SQLite's own check of the whole database, the counterpart of postroll-tool
// check.
int SqliteCheck(const fs::path& dir) {
  sqlite3* db = nullptr;
  Check(sqlite3_open((dir / "list.db").c_str(), &db), db, "open");
  sqlite3_stmt* statement = nullptr;
  Check(sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr), db, "prepare");
  // integrity_check answers with the single row ok when it finds nothing, and otherwise with rows
  // that describe the problems, so the first row decides. Its text is read only if there is a row.
  bool ok =
      sqlite3_step(statement) == SQLITE_ROW &&
      std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))) == "ok";
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return ok ? 0 : 7;
}

// Counts newlines, so the end mark after the last record adds nothing. A file that cannot be
// opened gives -1, which no valid count equals.
long LinesIn(const fs::path& path) {
  FILE* in = std::fopen(path.c_str(), "rb");
  if (!in) return -1;
  long lines = 0;
  int c;
  while ((c = std::fgetc(in)) != EOF) lines += c == '\n';
  std::fclose(in);
  return lines;
}

// With 100000 records in 0.5 s against 1.0 s the rates are 200000 and 100000 and the ratio is
// 2.00; above 1 means postroll-tool was faster.
void Report(const char* phase, long count, const Measure& ours, const Measure& sqlite) {
  double ours_rate = count / ours.seconds;
  double sqlite_rate = count / sqlite.seconds;
  std::printf("%s %ld %.0f %.0f %.2f %ld %ld\n", phase, count, ours_rate, sqlite_rate,
              ours_rate / sqlite_rate, ours.peak_kb, sqlite.peak_kb);
  // Each row appears as soon as its phase is done, even when the output goes to a pipe or file.
  std::fflush(stdout);
}

// --- the files of one huge value ---

// Writes count bytes of the repeated letters, in pieces.
void WriteRepeated(FILE* out, uint64_t count, std::string_view unit) {
  std::string piece;
  while (piece.size() < (1 << 20)) piece += unit;
  piece.resize((1 << 20) / unit.size() * unit.size());
  while (count > 0) {
    size_t n = count < piece.size() ? count : piece.size();
    std::fwrite(piece.data(), 1, n, out);
    count -= n;
  }
}

void GenerateHuge(const fs::path& path, const std::string& before, uint64_t count,
                  std::string_view unit, const std::string& after) {
  FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) Fail("cannot create " + path.string());
  std::fwrite(before.data(), 1, before.size(), out);
  WriteRepeated(out, count, unit);
  std::fwrite(after.data(), 1, after.size(), out);
  if (std::fclose(out) != 0) Fail("cannot write " + path.string());
}

void ReportMemory(const char* name, const Measure& m) {
  std::printf("memory %s %ld %.1f\n", name, m.peak_kb, m.seconds);
  std::fflush(stdout);
}

int MemoryCases(const fs::path& work) {
  constexpr uint64_t kMB = 1000 * 1000;
  fs::path base = work / "memory";
  fs::remove_all(base);
  fs::path dir = base / "postroll";
  fs::create_directories(dir);
  std::printf("memory case peak_kb seconds\n");
  fs::path records = base / "records.asc";
  Generate(records, 1000000, ListSeed(1000000));
  ReportMemory("import_1000000_records", InChild([&] {
                 return Tool(dir, {"import", records.string()});
               }));
  ReportMemory("export_csv_1000000_records", InChild([&] {
                 return Tool(dir, {"export", "--format", "csv"});
               }));
  fs::remove(records);
  fs::remove(dir / "ASCII" / "POSTROLL.CSV");

  // Each into the list of a million records; the log must not take the
  // value either.
  fs::path csv = base / "huge.csv";
  GenerateHuge(csv, "Last Name,Remarks,City\r\nLee,", 300 * kMB, "r", ",Erie\r\n");
  ReportMemory("import_csv_value_300MB", InChild([&] {
                 return Tool(dir, {"import", csv.string()});
               }));
  fs::remove(csv);
  fs::path vcf = base / "huge.vcf";
  std::string line = std::string(74, 'n') + "\r\n ";
  GenerateHuge(vcf, "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Lee;Ann\r\nNOTE:", 50 * kMB / 74 * line.size(),
               line, "x\r\nTEL;TYPE=WORK:814 555 0101\r\nEND:VCARD\r\n");
  ReportMemory("import_vcard_folded_note_50MB", InChild([&] {
                 return Tool(dir, {"import", vcf.string()});
               }));
  fs::remove(vcf);
  fs::path asc = base / "huge.asc";
  GenerateHuge(asc, "\"Ann\",\"Lee\",\"\",\"\",\"\",\"", 300 * kMB, "o",
               "\",\"\",\"\",\"Erie\"\r\n\x1A");
  ReportMemory("import_ascii_value_300MB", InChild([&] {
                 return Tool(dir, {"import", asc.string()});
               }));
  fs::remove(asc);
  uintmax_t log_bytes = fs::file_size(dir / "ASCII" / "IMPORT.LOG");
  std::printf("memory import_log_bytes %ju\n", log_bytes);
  fs::remove_all(base);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: exchange_bench WORK_DIR COUNT... | --memory\n");
    return 2;
  }
  fs::path work = fs::absolute(argv[1]);
  if (std::string_view(argv[2]) == "--memory") return MemoryCases(work);
  std::printf("phase N ours_per_s sqlite_per_s ratio ours_peak_kb sqlite_peak_kb\n");
  for (int a = 2; a < argc; ++a) {
    long count = std::atol(argv[a]);
    if (count <= 0) Fail(std::string("not a record count: ") + argv[a]);
    fs::path base = work / std::to_string(count);
    fs::remove_all(base);
    fs::path ours = base / "postroll", theirs = base / "sqlite";
    fs::create_directories(ours);
    fs::create_directories(theirs);
    fs::path file = base / "records.asc";
    Generate(file, count, ListSeed(count));

    Measure ours_import = InChild([&] { return Tool(ours, {"import", file.string()}); });
    Measure sqlite_import = InChild([&] { return SqliteImport(theirs, file, count); });
    Report("import", count, ours_import, sqlite_import);

    Measure ours_export = InChild([&] { return Tool(ours, {"export"}); });
    Measure sqlite_export = InChild([&] { return SqliteExport(theirs, count); });
    Report("export", count, ours_export, sqlite_export);

    // The check reads every record and every index page; its peak memory is
    // the figure to watch, as it must not grow with the list.
    Measure ours_check = InChild([&] { return Tool(ours, {"check"}); });
    Measure sqlite_check = InChild([&] { return SqliteCheck(theirs); });
    Report("check", count, ours_check, sqlite_check);

    if (LinesIn(ours / "ASCII" / "POSTROLL.ASC") != count) Fail("postroll-tool lost records");
    if (LinesIn(theirs / "export.asc") != count) Fail("SQLite lost records");

    Measure ours_reindex = InChild([&] { return Tool(ours, {"reindex"}); });
    Measure sqlite_reindex = InChild([&] { return SqliteReindex(theirs); });
    Report("reindex", count, ours_reindex, sqlite_reindex);
    fs::remove_all(file);

    // A tenth as many records again into the list of count records (after
    // the phases above, so that theirs are of the list of count records):
    // postroll-tool import into the list there is, SQLite's insert into its
    // table with the five indexes (one transaction). The line's N is the
    // number imported; the list held count records before.
    if (long more = count / 10; more > 0) {
      fs::path into_big = base / "into_big.asc";
      Generate(into_big, more, IntoBigSeed(count));
      Measure ours_into = InChild([&] { return Tool(ours, {"import", into_big.string()}); });
      Measure sqlite_into = InChild([&] { return SqliteImport(theirs, into_big, more, true); });
      Report("import_into_big", more, ours_into, sqlite_into);
      InChild([&] { return Tool(ours, {"export"}); });
      if (LinesIn(ours / "ASCII" / "POSTROLL.ASC") != count + more) {
        Fail("postroll-tool's list does not hold the records imported into it");
      }
      InChild([&] { return SqliteCount(theirs, count + more); });
      fs::remove_all(into_big);
    }
    fs::remove_all(ours);
    fs::remove_all(theirs);

    // import --skip-duplicates into an empty list of a file in which every
    // fiftieth line repeats an earlier one, against SQLite's same load as the
    // import's above, of the same file, without a duplicate test: the load
    // into the indexed table is the measure the import is held to, with and
    // without --skip-duplicates.
    fs::create_directories(ours);
    fs::create_directories(theirs);
    fs::path repeats = base / "repeats.asc";
    long kept = GenerateWithRepeats(repeats, count, RepeatsSeed(count));
    fs::path errors = base / "skipdup.err";
    Measure ours_skipdup = InChild([&] {
      return Tool(ours, {"import", repeats.string(), "--skip-duplicates"}, errors);
    });
    Measure sqlite_skipdup = InChild([&] { return SqliteImport(theirs, repeats, count); });
    Report("import_skipdup", count, ours_skipdup, sqlite_skipdup);
    InChild([&] { return Tool(ours, {"export"}); });
    if (long held = LinesIn(ours / "ASCII" / "POSTROLL.ASC"); held != kept) {
      Fail("import --skip-duplicates kept " + std::to_string(held) + " records, not " +
           std::to_string(kept) + " (see " + errors.string() + ")");
    }
    fs::remove_all(base);
  }
  return 0;
}
