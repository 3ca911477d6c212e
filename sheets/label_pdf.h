// Labels on a sheet as a PDF, drawn with cairo and pango: one label per cell,
// row by row, from a start cell of the first sheet; each line of text set in
// the label's cell with a small inner margin and shrunk to the cell's width
// when it is too long, never reaching into the next cell.
#pragma once

#include <cairo.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/replacing_file.h"
#include "sheets/sheet_database.h"

typedef struct _PangoLayout PangoLayout;

namespace sheets {

struct Placement {
  int start = 1;         // the first cell used on the first sheet (1 = top left)
  double offset_x = 0;   // millimetres; positive moves right
  double offset_y = 0;   // millimetres; positive moves down
  bool outline = false;  // draws every cell's edge, for a test on plain paper
};

// Empty, or why the placement does not fit the sheet (the start position).
std::string CheckPlacement(const LabelSheet& sheet, const Placement& placement);

// The font the labels are set in, found through fontconfig, and the one
// whose glyphs stand in for the letters it lacks (Chinese and Japanese
// names): pango takes each letter from the first family of the list that
// has it.
inline constexpr std::string_view kLabelFont = "DejaVu Sans";
inline constexpr std::string_view kCjkFont = "WenQuanYi Micro Hei";

class LabelPdf {
 public:
  LabelPdf(const LabelSheet& sheet, const Placement& placement);
  ~LabelPdf();
  LabelPdf(const LabelPdf&) = delete;
  LabelPdf& operator=(const LabelPdf&) = delete;

  // Starts the document in a new file beside path (a DOS-style path); a path
  // the user named is written as other tools write one (a device or FIFO
  // written into, "-" standard output).
  bool Open(const std::string& path, std::string* why, bool named_by_user = false);
  // One label: its lines in UTF-8, the first at the top.
  void Add(const std::vector<std::string>& lines);
  // Ends the document. With labels, it replaces path; without, no file is
  // left behind.
  bool Finish(std::string* why);

  int Labels() const { return labels_; }
  int Sheets() const { return sheets_; }

 private:
  void StartSheet();
  void DrawLabel(const Rect& cell, const std::vector<std::string>& lines);
  double SetLine(PangoLayout* layout, std::string_view text, double size, double width);

  const LabelSheet& sheet_;
  Placement placement_;
  platform::ReplacingFile file_;
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;
  size_t next_cell_ = 0;
  int labels_ = 0;
  int sheets_ = 0;
  double font_size_ = 10;
  double margin_ = 0;
};

}  // namespace sheets
