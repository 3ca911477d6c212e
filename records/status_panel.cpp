// Status lines: each label in the label colours, its number right-aligned in
// the value colours.
#include "records/status_panel.h"

#include <cinttypes>
#include <cstdio>

#include "engine/engine_state.h"
#include "platform/host_memory.h"
#include "records/record_form.h"
#include "screen/colours.h"
#include "screen/screen_text.h"
#include "screen/windows.h"

namespace records {

using screen::ColourRole;

namespace {

void StatusLine(con::Console& console, const screen::ScreenState& state, int col, int row,
                std::string_view label, long long number, int width) {
  char text[32];
  std::snprintf(text, sizeof text, "%*lld", width, number);
  screen::WriteAt(console, state, col, row, ColourRole::kLabel, label);
  screen::WriteAt(console, state, screen::kAtCursor, row, ColourRole::kValue, text);
}

}  // namespace

void ShowStatusAndRecord(con::Console& console, const screen::ScreenState& scr,
                         const store::StoreState& store, const RecordState& record) {
  screen::SelectWorkArea(console);
  StatusLine(console, scr, 25, 14,
             "Memory Available: ", static_cast<long long>(platform::AvailableMemory()), 7);
  // The catalog is closed while the menu shows; its control block keeps the
  // count of its last use.
  StatusLine(console, scr, 25, 15, "Number of Files: ", engine::LiveRecs(store.catalog.file), 8);
  StatusLine(console, scr, 53, 15, "Record Number: ", record.current, 7);
  StatusLine(console, scr, 43, 16, "Total Number of Records: ", engine::LiveRecs(store.list.data),
             7);
  screen::SelectColours(console, scr, ColourRole::kNormal);
  ShowRecordValues(console, scr, record.record);
}

}  // namespace records
