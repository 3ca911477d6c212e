// The PDF writer. All lengths are points on the page; the offset is the
// user's, in millimetres, and moves every cell and its outline alike. One font
// size serves a whole sheet: five lines fit a cell's height; only a line too
// wide for its cell is set smaller.
#include "sheets/label_pdf.h"

#include <cairo-pdf.h>
#include <pango/pangocairo.h>

#include <algorithm>

namespace sheets {
namespace {

// Lays labels out cell by cell through cairo, whose output bytes pass through WriteToFile into
// file_. The calls must run Open, then Add for each label, then Finish, which commits or abandons
// the file; cr_ is non-null just between Open and Finish, and Add and Finish test it. The
// constructor fixes the margin and font size that DrawLabel later uses. next_cell_ and labels_
// carry the position from one Add to the next, and a full sheet is ended when a further label
// arrives or by Finish.
constexpr double kPointsPerMm = 72.0 / 25.4;
constexpr int kLinesPerLabel = 5;
constexpr double kLineSpacing = 1.2;  // line pitch over font size
constexpr double kLargestFont = 11;
constexpr double kLeastMargin = 1.5 * kPointsPerMm;
constexpr double kOutlineWidth = 0.25;

// A failed write reaches cairo as an error status, which stays on the surface until Finish reads
// it.
cairo_status_t WriteToFile(void* closure, const unsigned char* data, unsigned int length) {
  auto* file = static_cast<platform::ReplacingFile*>(closure);
  return file->Write(data, length) ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

}  // namespace

std::string CheckPlacement(const LabelSheet& sheet, const Placement& placement) {
  int cells = static_cast<int>(sheet.cells.size());
  if (placement.start < 1 || placement.start > cells) {
    return "start position " + std::to_string(placement.start) + " is not on the sheet " +
           sheet.Name() + " (labels 1 to " + std::to_string(cells) + ")";
  }
  return {};
}

// The sheet is held by reference and must outlive this object; the placement is copied.
LabelPdf::LabelPdf(const LabelSheet& sheet, const Placement& placement)
    : sheet_(sheet), placement_(placement) {
  double smaller = std::min(sheet.label_width, sheet.label_height);
  // A quarter of the smaller side caps the margin, so at least half of that side is left for text
  // on tiny labels.
  margin_ = std::min(std::max(sheet.markup_margin, kLeastMargin), smaller / 4);
  double inner = sheet.label_height - 2 * margin_;
  // Five lines at a pitch of 1.2 take 6 times the font size: a label 72 points high with a margin
  // of 4.25 leaves 63.5, which gives about 10.6.
  font_size_ = std::min(kLargestFont, inner / (kLinesPerLabel * kLineSpacing));
}

// Destroying an unfinished surface may still write through file_, which is alive here because
// members are destroyed after this body.
LabelPdf::~LabelPdf() {
  if (cr_) cairo_destroy(cr_);
  if (surface_) cairo_surface_destroy(surface_);
}

bool LabelPdf::Open(const std::string& path, std::string* why, bool named_by_user) {
  if (!(named_by_user ? file_.OpenNamed(path, why) : file_.Open(path, why))) return false;
  surface_ = cairo_pdf_surface_create_for_stream(WriteToFile, &file_, sheet_.page_width,
                                                 sheet_.page_height);
  if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
    if (why)
      *why = std::string("cannot start the PDF: ") +
             cairo_status_to_string(cairo_surface_status(surface_));
    cairo_surface_destroy(surface_);
    surface_ = nullptr;
    file_.Abandon();
    return false;
  }
  cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_TITLE,
                                 ("Labels on " + sheet_.Name()).c_str());
  cr_ = cairo_create(surface_);
  next_cell_ = static_cast<size_t>(std::max(placement_.start, 1) - 1);
  return true;
}

void LabelPdf::StartSheet() {
  ++sheets_;
  if (!placement_.outline) return;
  cairo_save(cr_);
  cairo_set_source_rgb(cr_, 0.6, 0.6, 0.6);
  cairo_set_line_width(cr_, kOutlineWidth);
  for (const Rect& c : sheet_.cells) {
    // Inside the cell, so that the line never touches the neighbour.
    cairo_rectangle(cr_, c.x + placement_.offset_x * kPointsPerMm + kOutlineWidth / 2,
                    c.y + placement_.offset_y * kPointsPerMm + kOutlineWidth / 2,
                    c.width - kOutlineWidth, c.height - kOutlineWidth);
  }
  cairo_stroke(cr_);
  cairo_restore(cr_);
}

void LabelPdf::Add(const std::vector<std::string>& lines) {
  if (!cr_) return;
  // The page is shown only now, so labels that exactly fill a sheet leave no blank page after it.
  if (next_cell_ >= sheet_.cells.size()) {
    cairo_show_page(cr_);
    next_cell_ = 0;
  }
  // The first label may begin mid-sheet (start 5 gives cell 4), so the label count is tested as
  // well as the cell.
  if (labels_ == 0 || next_cell_ == 0) StartSheet();
  DrawLabel(sheet_.cells[next_cell_], lines);
  ++next_cell_;
  ++labels_;
}

double LabelPdf::SetLine(PangoLayout* layout, std::string_view text, double size, double width) {
  PangoFontDescription* font = pango_font_description_new();
  std::string families = std::string(kLabelFont) + "," + std::string(kCjkFont);
  pango_font_description_set_family(font, families.c_str());
  pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
  // Unrounded, unhinted glyph positions scale with the size; a line that is
  // still a hair too wide after one step is measured and set again.
  for (int attempt = 0; attempt < 4; ++attempt) {
    pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
    pango_layout_set_font_description(layout, font);
    PangoRectangle ink, logical;
    pango_layout_get_extents(layout, &ink, &logical);
    // Ink can reach past the logical box, so the further right edge counts.
    double used = std::max(logical.x + logical.width, ink.x + ink.width) / double(PANGO_SCALE);
    if (used <= width || used <= 0) break;
    size *= width / used * 0.99;
  }
  pango_font_description_free(font);
  return size;
}

void LabelPdf::DrawLabel(const Rect& cell, const std::vector<std::string>& lines) {
  Rect box{cell.x + placement_.offset_x * kPointsPerMm + margin_,
           cell.y + placement_.offset_y * kPointsPerMm + margin_, cell.width - 2 * margin_,
           cell.height - 2 * margin_};
  double pitch = font_size_ * kLineSpacing;
  double block = pitch * static_cast<double>(lines.size());
  // Centres the lines: 3 at a pitch of 12 in a box 60 high start 12 down. A block taller than the
  // box starts at its top and the clip cuts the rest.
  double y = box.y + std::max(0.0, (box.height - block) / 2);

  cairo_save(cr_);
  cairo_rectangle(cr_, box.x, box.y, box.width, box.height);
  cairo_clip(cr_);
  cairo_set_source_rgb(cr_, 0, 0, 0);
  PangoLayout* layout = pango_cairo_create_layout(cr_);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  PangoContext* context = pango_layout_get_context(layout);
  pango_cairo_context_set_font_options(context, options);
  pango_context_set_round_glyph_positions(context, FALSE);
  cairo_font_options_destroy(options);
  pango_layout_context_changed(layout);
  // Measures the baseline at the full size, as the reference for the lines below.
  SetLine(layout, "X", font_size_, box.width);
  double full_ascent = pango_layout_get_baseline(layout) / double(PANGO_SCALE);
  for (const std::string& line : lines) {
    SetLine(layout, line, font_size_, box.width);
    // A line set smaller keeps the baseline of the others.
    double ascent = pango_layout_get_baseline(layout) / double(PANGO_SCALE);
    cairo_move_to(cr_, box.x, y + std::max(0.0, full_ascent - ascent));
    pango_cairo_show_layout(cr_, layout);
    y += pitch;
  }
  g_object_unref(layout);
  cairo_restore(cr_);
}

bool LabelPdf::Finish(std::string* why) {
  if (!cr_) return false;
  if (labels_ > 0) cairo_show_page(cr_);
  cairo_destroy(cr_);
  cr_ = nullptr;
  // Finishing sends the remaining output through WriteToFile, so the status is final only after
  // this and must be read before the surface is destroyed.
  cairo_surface_finish(surface_);
  cairo_status_t status = cairo_surface_status(surface_);
  cairo_surface_destroy(surface_);
  surface_ = nullptr;
  if (labels_ == 0) {
    file_.Abandon();
    return true;
  }
  // A write that failed is the file's to tell: it knows the path and why.
  if (status == CAIRO_STATUS_WRITE_ERROR) return file_.Commit(why);
  if (status != CAIRO_STATUS_SUCCESS) {
    file_.Abandon();
    if (why) *why = std::string("cannot write the PDF: ") + cairo_status_to_string(status);
    return false;
  }
  return file_.Commit(why);
}

}  // namespace sheets
