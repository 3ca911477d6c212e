// The sheet run: the listing walk of every writer, the label text of
// label_text.h (from the record and its second half), the PDF of the sheets
// library.
#include "jobs/sheet_labels.h"

#include "jobs/label_text.h"
#include "jobs/listing_walk.h"
#include "jobs/output_files.h"

namespace output {

sheets::Placement LabelPlacement(const PrintSetup& setup) {
  return {.start = setup.start,
          .offset_x = setup.offset_x,
          .offset_y = setup.offset_y,
          .outline = setup.outline};
}

std::string SheetLabelsFileName(const store::StoreState& store, std::string_view current_dir) {
  return ListingFileName(current_dir, "LABELS", CurrentDosName(store), ".PDF");
}

SheetLabelsRun WriteSheetLabels(store::StoreState& store, records::RecordState& rec,
                                ListingChoices& listing, const sheets::LabelSheet& sheet,
                                const sheets::Placement& placement, const std::string& pdf_path,
                                const std::function<bool(int32_t labels)>& after_record,
                                bool named_by_user) {
  SheetLabelsRun run;
  sheets::LabelPdf pdf(sheet, placement);
  if (!pdf.Open(pdf_path, &run.error, named_by_user)) return run;
  ListingWalk(store, rec, listing, [&] {
    if (auto lines = SheetLabelLines(rec.record, rec.half)) pdf.Add(*lines);
    if (after_record && !after_record(pdf.Labels())) run.stopped = true;
    return !run.stopped;
  });
  run.labels = pdf.Labels();
  run.sheets = pdf.Sheets();
  if (run.stopped) return run;  // the PDF is dropped with pdf
  if (!pdf.Finish(&run.error)) run.labels = 0;
  return run;
}

}  // namespace output
