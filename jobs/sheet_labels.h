// Labels of the listing on a label sheet: one label for every record that
// the listing choices select (current order, scope), by the label rule of
// LPT1, written as a PDF; and where on the sheets the print set-up puts them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "jobs/listing_choices.h"
#include "jobs/print_setup.h"
#include "record_data/record_state.h"
#include "sheets/label_pdf.h"
#include "sheets/sheet_database.h"
#include "store/store_state.h"

namespace output {

// Where the set-up puts the labels on the sheets; the L command and
// postroll-tool labels both place them through this one reading.
sheets::Placement LabelPlacement(const PrintSetup& setup);

// current_dir\LABELS\NAME.PDF for the current list NAME.
std::string SheetLabelsFileName(const store::StoreState& store, std::string_view current_dir);

struct SheetLabelsRun {
  int32_t labels = 0;
  int sheets = 0;
  bool stopped = false;  // the caller's step asked to stop; no file was written
  std::string error;     // the file could not be written
};

// Walks the listing and writes its labels to pdf_path (a DOS-style path; the
// file is replaced only when complete; one the user named is written as
// other tools write a path). after_record is called after every record the
// walk hands over, with the labels so far; it answers false to stop. A
// listing without labels writes no file.
SheetLabelsRun WriteSheetLabels(store::StoreState& store, records::RecordState& rec,
                                ListingChoices& listing, const sheets::LabelSheet& sheet,
                                const sheets::Placement& placement, const std::string& pdf_path,
                                const std::function<bool(int32_t labels)>& after_record,
                                bool named_by_user = false);

}  // namespace output
