// What an import could not keep as it came: values cut to their field,
// letters that code page 437 lacks, columns and card properties that map to
// nothing, records skipped as duplicates, the place where a file that went
// wrong stopped it. Each is counted for the summary and written as one line
// of the import log.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace exchange {

struct ImportCounts {
  int64_t cut = 0;                    // values longer than their field
  int64_t transliterated = 0;         // letters replaced by others
  int64_t duplicates = 0;             // records skipped
  std::vector<std::string> not_used;  // column or property names, each once, in order met
  // Where the import stopped before the end of the file ("line 7") and why
  // ("a quote opened here is never closed"); empty when it read it all.
  std::string stopped_where, stopped_why;
};

// Texts given here are UTF-8; where names the place in the file ("line 4",
// "card 2"). Every report becomes one line handed to the sink.
class ImportReport {
 public:
  using LineSink = std::function<void(std::string_view line)>;
  explicit ImportReport(LineSink sink = {}) : sink_(std::move(sink)) {}

  // value holds the whole value, or at least its first 80 characters when
  // characters (its whole length) is more. A value of more than 80
  // characters is shown by its first 80 and its length, so that a log line
  // stays short however long the value.
  void Cut(std::string_view where, std::string_view field, std::string_view value,
           std::string_view kept);
  void Cut(std::string_view where, std::string_view field, std::string_view value,
           std::string_view kept, uint64_t characters);
  void Transliterated(std::string_view where, std::string_view field, std::string_view letter,
                      std::string_view as);
  // A column or property that maps to nothing: counted and logged once by
  // name. With a value (a card's property), each value is logged. Only the
  // first kMostNames names are remembered, so that a file of endless new
  // names keeps memory bounded; later ones are logged each time.
  void NotUsed(std::string_view name);
  void NotUsedValue(std::string_view where, std::string_view name, std::string_view value);
  // A part of a value that the record has no room for: an address or a
  // number beyond those it holds, a middle name. Logged, not counted.
  void LeftOver(std::string_view where, std::string_view name, std::string_view value);
  void Duplicate(std::string_view where, std::string_view record);
  // The file goes wrong at where: nothing from there on is imported.
  void Stopped(std::string_view where, std::string_view why);
  // Any other line for the log.
  void Note(std::string_view line);

  const ImportCounts& Counts() const { return counts_; }

  static constexpr size_t kMostNames = 1000;

 private:
  void Line(const std::string& line);

  LineSink sink_;
  ImportCounts counts_;
  std::set<std::string, std::less<>> named_;
};

// A count and its noun, singular for 1: "1 record", "2 records".
std::string Counted(int64_t n, std::string_view one, std::string_view many);

// The summary's counts after "N records added to LIST": ", C values cut",
// ", T letters transliterated", ", S duplicates skipped" (singular for 1),
// each only when not zero, then ", stopped at WHERE" when the import stopped.
std::string CountsSuffix(const ImportCounts& counts);

}  // namespace exchange
