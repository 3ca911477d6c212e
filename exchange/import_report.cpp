// The import's counts and log lines.
#include "exchange/import_report.h"

namespace exchange {

namespace {

std::string Quoted(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

constexpr uint64_t kShownCharacters = 80;

// UTF-8 continuation bytes have the form 10xxxxxx, so every other byte begins a character: in "é"
// (C3 A9) only C3 counts.
bool StartsLetter(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
}

uint64_t Utf8Characters(std::string_view text) {
  uint64_t n = 0;
  for (char c : text) n += StartsLetter(c);
  return n;
}

// The text's first characters, up to count.
std::string_view FirstCharacters(std::string_view text, uint64_t count) {
  uint64_t seen = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // The count advances on starting bytes only, and the cut falls just before the character after
    // the last one wanted, so no character is split. With count 2, "aéb" returns at i = 3 and
    // gives "aé". Text with count characters or fewer runs through the loop and comes back whole.
    if (StartsLetter(text[i]) && seen++ == count) return text.substr(0, i);
  }
  return text;
}

}  // namespace

// Each entry is one line of the log: a line break inside a value (a street
// of two lines) is shown as \n (and a carriage return as \r).
void ImportReport::Line(const std::string& line) {
  // Without a sink nothing is logged, but the counts stay right because callers update them before
  // they come here.
  if (!sink_) return;
  if (line.find_first_of("\r\n") == std::string::npos) {
    sink_(line);
    return;
  }
  std::string one;
  one.reserve(line.size() + 8);
  for (char c : line) {
    if (c == '\n') {
      one += "\\n";
    } else if (c == '\r') {
      one += "\\r";
    } else {
      one += c;
    }
  }
  sink_(one);
}

void ImportReport::Cut(std::string_view where, std::string_view field, std::string_view value,
                       std::string_view kept) {
  Cut(where, field, value, kept, Utf8Characters(value));
}

void ImportReport::Cut(std::string_view where, std::string_view field, std::string_view value,
                       std::string_view kept, uint64_t characters) {
  ++counts_.cut;
  // The test uses the length given, not that of value, which may be only the kept beginning of a
  // longer text. 80 characters are shown whole; 81 are shown as the first 80, "..." and "(81
  // characters)".
  std::string shown = characters <= kShownCharacters
                          ? Quoted(value)
                          : "\"" + std::string(FirstCharacters(value, kShownCharacters)) +
                                "...\" (" + std::to_string(characters) + " characters)";
  Line(std::string(where) + ": " + std::string(field) + " cut: " + shown + " kept as " +
       Quoted(kept));
}

void ImportReport::Transliterated(std::string_view where, std::string_view field,
                                  std::string_view letter, std::string_view as) {
  ++counts_.transliterated;
  Line(std::string(where) + ": " + std::string(field) + ": " + std::string(letter) + " stored as " +
       Quoted(as));
}

void ImportReport::NotUsed(std::string_view name) {
  // The set compares with std::less<>, so this lookup needs no temporary string.
  if (named_.contains(name)) return;
  // The set and the list grow together and stop at the same limit. A new name after that is still
  // logged, but is missing from the counts.
  if (named_.size() < kMostNames) {
    named_.emplace(name);
    counts_.not_used.emplace_back(name);
  }
  Line("not used: " + Quoted(name));
}

void ImportReport::NotUsedValue(std::string_view where, std::string_view name,
                                std::string_view value) {
  // Called first so that the name's own line comes before the line of its first value.
  NotUsed(name);
  Line(std::string(where) + ": " + std::string(name) + " not used: " + Quoted(value));
}

void ImportReport::LeftOver(std::string_view where, std::string_view name, std::string_view value) {
  Line(std::string(where) + ": " + std::string(name) + " left over: " + Quoted(value));
}

void ImportReport::Duplicate(std::string_view where, std::string_view record) {
  ++counts_.duplicates;
  Line(std::string(where) + ": skipped as a duplicate: " + std::string(record));
}

void ImportReport::Stopped(std::string_view where, std::string_view why) {
  // CountsSuffix takes a non-empty where as the sign that the import stopped.
  counts_.stopped_where = where;
  counts_.stopped_why = why;
  Line(std::string(where) + ": " + std::string(why) + "; nothing from there on was imported");
}

void ImportReport::Note(std::string_view line) {
  Line(std::string(line));
}

std::string Counted(int64_t n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

std::string CountsSuffix(const ImportCounts& counts) {
  // Each part brings its own leading comma, so the result can follow any text directly: 1 cut and
  // 2 duplicates give ", 1 value cut, 2 duplicates skipped", and all zeros give an empty string.
  std::string suffix;
  if (counts.cut) suffix += ", " + Counted(counts.cut, "value", "values") + " cut";
  if (counts.transliterated) {
    suffix += ", " + Counted(counts.transliterated, "letter", "letters") + " transliterated";
  }
  if (counts.duplicates) {
    suffix += ", " + Counted(counts.duplicates, "duplicate", "duplicates") + " skipped";
  }
  if (!counts.stopped_where.empty()) suffix += ", stopped at " + counts.stopped_where;
  return suffix;
}

}  // namespace exchange
