// Label sheets from the label-sheet template database that Linux
// distributions install (libglabels-3.0/templates/*-templates.xml with
// paper-sizes.xml): every rectangular label on a sheet of a known paper size,
// named "BRAND PART", with the rectangle of each of its cells.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sheets {

// Lengths are in points (1/72 inch), measured from the page's top left.
struct Rect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
};

struct LabelSheet {
  std::string brand;
  std::string part;
  std::string description;
  std::string paper;  // the paper size's name, e.g. "A4", "US Letter"
  double page_width = 0;
  double page_height = 0;
  double label_width = 0;
  double label_height = 0;
  double markup_margin = 0;  // the margin the template keeps inside a label
  std::vector<Rect> cells;   // row by row from the top left

  std::string Name() const { return brand + " " + part; }
};

// A length as the templates write it: a number with "pt", "in", "mm", "cm"
// or "pc", or a bare number of points. Nothing for text that is not one.
std::optional<double> ParseLength(std::string_view text);

class SheetDatabase {
 public:
  // Reads paper-sizes.xml and every *-templates.xml of the directory. Files
  // that cannot be parsed are passed over and named in Problems().
  bool Load(const std::string& templates_dir);
  // The first templates directory found below $XDG_DATA_DIRS (by default
  // /usr/local/share and /usr/share), or empty.
  static std::string DefaultDirectory();

  const std::vector<LabelSheet>& Sheets() const { return sheets_; }
  const std::vector<std::string>& Problems() const { return problems_; }

  // The sheet named "BRAND PART", compared without regard to case.
  const LabelSheet* Find(std::string_view name) const;
  // Sheets whose name or description holds word (any case), in name order;
  // every sheet for an empty word.
  std::vector<const LabelSheet*> Search(std::string_view word) const;

 private:
  std::vector<LabelSheet> sheets_;
  std::vector<std::string> problems_;
};

// "ONE TWO" equal to "one two": ASCII letters compared without case.
bool SameName(std::string_view a, std::string_view b);

}  // namespace sheets
