// The template database read with pugixml. A template names its paper by the
// id of a paper-sizes.xml entry; one with its own paper ("Other") is a roll or
// a card, not a sheet, and is left out, as are round, elliptic and CD labels.
// An "equiv" template is another part number for the same sheet.
#include "sheets/sheet_database.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <pugixml.hpp>

namespace sheets {
namespace {

constexpr double kPointsPerInch = 72.0;
constexpr double kMmPerInch = 25.4;

// Sizes are in points, as ParseLength returns them.
struct Paper {
  std::string name;
  double width = 0;
  double height = 0;
};

// A grid of nx by ny labels. x0, y0 is the corner of its first cell; dx, dy is the step from one
// cell's corner to the next, so it includes any gap.
struct Layout {
  int nx = 0, ny = 0;
  double x0 = 0, y0 = 0, dx = 0, dy = 0;
};

// One <Template> as written, before equiv entries are resolved.
struct RawTemplate {
  // A filled equiv is the part number, within the same brand, of the template whose shape this one
  // borrows.
  std::string brand, part, description, paper_id, equiv;
  // True only when the label and all its layouts could be read; Load leaves out a shape without
  // it.
  bool rectangle = false;
  double width = 0, height = 0, markup = 0;
  std::vector<Layout> layouts;
};

// Changes ASCII letters only and ignores the locale; the bytes of other UTF-8 characters pass
// unchanged.
char Lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// An empty word is held by any text, so a Search for nothing lists every sheet.
bool Holds(std::string_view text, std::string_view word) {
  if (word.empty()) return true;
  if (word.size() > text.size()) return false;
  for (size_t i = 0; i + word.size() <= text.size(); ++i) {
    if (SameName(text.substr(i, word.size()), word)) return true;
  }
  return false;
}

// The flag is only ever cleared here, so one flag can gather the outcome of many calls. A missing
// attribute reads as an empty string, which ParseLength refuses.
double Length(const pugi::xml_node& node, const char* attribute, bool* ok) {
  std::optional<double> value = ParseLength(node.attribute(attribute).as_string());
  if (!value) {
    *ok = false;
    return 0;
  }
  return *value;
}

std::string Description(const pugi::xml_node& node) {
  // The underscored attribute wins whenever it is present, even if it is empty.
  if (pugi::xml_attribute a = node.attribute("_description")) return a.as_string();
  return node.attribute("description").as_string();
}

RawTemplate ReadTemplate(const pugi::xml_node& node) {
  RawTemplate t;
  t.brand = node.attribute("brand").as_string();
  t.part = node.attribute("part").as_string();
  t.description = Description(node);
  t.paper_id = node.attribute("size").as_string();
  t.equiv = node.attribute("equiv").as_string();
  pugi::xml_node label = node.child("Label-rectangle");
  // An equiv entry may leave here too: Load needs only its names and description, and takes the
  // shape from the other template.
  if (!label) return t;
  bool ok = true;
  t.width = Length(label, "width", &ok);
  t.height = Length(label, "height", &ok);
  if (pugi::xml_node margin = label.child("Markup-margin")) {
    // An unreadable margin becomes 0 without spoiling the template; LabelPdf applies its own least
    // margin.
    t.markup = ParseLength(margin.attribute("size").as_string()).value_or(0);
  }
  for (pugi::xml_node l : label.children("Layout")) {
    Layout layout;
    layout.nx = l.attribute("nx").as_int();
    layout.ny = l.attribute("ny").as_int();
    layout.x0 = Length(l, "x0", &ok);
    layout.y0 = Length(l, "y0", &ok);
    // A single row or column may leave its pitch out.
    layout.dx = l.attribute("dx") ? Length(l, "dx", &ok) : 0;
    layout.dy = l.attribute("dy") ? Length(l, "dy", &ok) : 0;
    // A missing count reads as 0 and fails here. As the flag is shared, one bad layout rejects the
    // whole template.
    if (layout.nx < 1 || layout.ny < 1) ok = false;
    t.layouts.push_back(layout);
  }
  t.rectangle = ok && t.width > 0 && t.height > 0 && !t.layouts.empty();
  return t;
}

std::vector<Rect> Cells(const RawTemplate& t) {
  std::vector<Rect> cells;
  for (const Layout& l : t.layouts) {
    for (int iy = 0; iy < l.ny; ++iy) {
      for (int ix = 0; ix < l.nx; ++ix) {
        cells.push_back({l.x0 + ix * l.dx, l.y0 + iy * l.dy, t.width, t.height});
      }
    }
  }
  // Several layouts interleave: number the cells row by row over the page.
  auto row = [](const Rect& r) { return std::llround(r.y * 100); };
  // Rows are compared in whole hundredths of a point, so that tiny differences between layouts do
  // not split a row: 36.001 and 36.004 both give 3600, and x decides. Rounding, unlike a
  // tolerance, keeps the order consistent, as the sort requires.
  std::stable_sort(cells.begin(), cells.end(), [&](const Rect& a, const Rect& b) {
    if (row(a) != row(b)) return row(a) < row(b);
    return a.x < b.x;
  });
  return cells;
}

}  // namespace

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

// Answers in points, and a bare number already is points: "25.4 mm" gives 72 and "0.5in" gives 36.
// Units must be in lower case; an unknown one gives no value.
std::optional<double> ParseLength(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  double value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars also accepts "inf" and "nan", which the last test turns away.
  if (error != std::errc() || end == text.data() || !std::isfinite(value)) return std::nullopt;
  std::string_view unit(end, static_cast<size_t>(text.data() + text.size() - end));
  while (!unit.empty() && unit.front() == ' ') unit.remove_prefix(1);
  if (unit.empty() || unit == "pt") return value;
  if (unit == "in") return value * kPointsPerInch;
  if (unit == "mm") return value * kPointsPerInch / kMmPerInch;
  if (unit == "cm") return value * 10 * kPointsPerInch / kMmPerInch;
  if (unit == "pc") return value * 12;
  return std::nullopt;
}

// The first directory on the search path that holds paper-sizes.xml wins; the answer is empty when
// none does.
std::string SheetDatabase::DefaultDirectory() {
  const char* env = std::getenv("XDG_DATA_DIRS");
  std::string dirs = env && *env ? env : "/usr/local/share:/usr/share";
  size_t start = 0;
  // After a trailing colon start equals the size; that round yields an empty name, which is
  // skipped, and the loop ends.
  while (start <= dirs.size()) {
    size_t colon = dirs.find(':', start);
    std::string dir = dirs.substr(start, colon == std::string::npos ? colon : colon - start);
    std::string candidate = dir + "/libglabels-3.0/templates";
    std::error_code ec;
    if (!dir.empty() && std::filesystem::exists(candidate + "/paper-sizes.xml", ec)) {
      return candidate;
    }
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  return {};
}

// Clearing the sheets invalidates every pointer that Find or Search gave out earlier. Only an
// unreadable paper file makes this fail; a bad template file is noted in problems_ and the rest
// still load.
bool SheetDatabase::Load(const std::string& dir) {
  sheets_.clear();
  problems_.clear();
  std::map<std::string, Paper> papers;
  pugi::xml_document paper_doc;
  std::string paper_file = dir + "/paper-sizes.xml";
  if (!paper_doc.load_file(paper_file.c_str())) {
    problems_.push_back("cannot read " + paper_file);
    return false;
  }
  for (pugi::xml_node p : paper_doc.child("Glabels-paper-sizes").children("Paper-size")) {
    std::optional<double> w = ParseLength(p.attribute("width").as_string());
    std::optional<double> h = ParseLength(p.attribute("height").as_string());
    if (!w || !h) continue;
    std::string name = p.attribute("_name").as_string();
    if (name.empty()) name = p.attribute("name").as_string();
    // A repeated paper id overwrites the earlier entry, whereas for sheets the first definition is
    // kept.
    papers[p.attribute("id").as_string()] = {name, *w, *h};
  }

  std::vector<std::filesystem::path> files;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    std::string name = entry.path().filename().string();
    // The suffix is 14 characters long, so a name must have something in front of it.
    if (name.size() > 14 && name.ends_with("-templates.xml")) files.push_back(entry.path());
  }
  // Directory order is unspecified; sorting makes it repeatable which of two equal definitions
  // comes first.
  std::sort(files.begin(), files.end());

  std::vector<RawTemplate> raw;
  for (const auto& file : files) {
    pugi::xml_document doc;
    pugi::xml_parse_result parsed = doc.load_file(file.c_str());
    if (!parsed) {
      problems_.push_back(file.string() + ": " + parsed.description());
      continue;
    }
    for (pugi::xml_node t : doc.child("Glabels-templates").children("Template")) {
      raw.push_back(ReadTemplate(t));
    }
  }

  // Templates that are themselves equivalents are passed over, so a reference is followed one step
  // and never along a chain.
  auto find_raw = [&](std::string_view brand, std::string_view part) -> const RawTemplate* {
    for (const RawTemplate& t : raw) {
      if (t.equiv.empty() && SameName(t.brand, brand) && SameName(t.part, part)) return &t;
    }
    return nullptr;
  };
  // Runs after all files are read, because an equiv entry may name a template that comes later or
  // sits in another file.
  for (const RawTemplate& t : raw) {
    const RawTemplate* shape = t.equiv.empty() ? &t : find_raw(t.brand, t.equiv);
    if (!shape || !shape->rectangle || t.brand.empty() || t.part.empty()) continue;
    auto paper = papers.find(shape->paper_id);
    if (paper == papers.end()) continue;         // "Other": a roll or a card of its own size
    if (Find(t.brand + " " + t.part)) continue;  // the first definition counts
    LabelSheet sheet;
    sheet.brand = t.brand;
    sheet.part = t.part;
    sheet.description = t.description.empty() ? shape->description : t.description;
    sheet.paper = paper->second.name;
    sheet.page_width = paper->second.width;
    sheet.page_height = paper->second.height;
    sheet.label_width = shape->width;
    sheet.label_height = shape->height;
    sheet.markup_margin = shape->markup;
    sheet.cells = Cells(*shape);
    sheets_.push_back(std::move(sheet));
  }
  // Sorts by name without regard to case; Search keeps this order in its results.
  std::stable_sort(sheets_.begin(), sheets_.end(), [](const LabelSheet& a, const LabelSheet& b) {
    std::string x = a.Name(), y = b.Name();
    return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end(),
                                        [](char p, char q) { return Lower(p) < Lower(q); });
  });
  return true;
}

const LabelSheet* SheetDatabase::Find(std::string_view name) const {
  for (const LabelSheet& s : sheets_) {
    // The name is split by each sheet's own brand length, as a brand may contain spaces: "Big Co
    // 100" fits brand "Big Co" and part "100". The length test comes first because it keeps the
    // index and both substr calls in range.
    if (s.brand.size() + 1 + s.part.size() == name.size() &&
        SameName(name.substr(0, s.brand.size()), s.brand) && name[s.brand.size()] == ' ' &&
        SameName(name.substr(s.brand.size() + 1), s.part)) {
      return &s;
    }
  }
  return nullptr;
}

// The pointers lead into sheets_ and hold only until the next Load.
std::vector<const LabelSheet*> SheetDatabase::Search(std::string_view word) const {
  std::vector<const LabelSheet*> found;
  for (const LabelSheet& s : sheets_) {
    if (Holds(s.Name(), word) || Holds(s.description, word)) found.push_back(&s);
  }
  return found;
}

}  // namespace sheets
