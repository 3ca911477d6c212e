// The record viewer: pages through the current order one record at a time on
// the record form, with the status lines, and hands the record shown to
// editing and deletion. It always ends into the main menu.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/console.h"
#include "record_data/record_state.h"
#include "screen/screen_state.h"
#include "store/store_state.h"

namespace browse {

// Chosen records that PgDn and PgUp follow in place of the order (the
// records that hold a text, in name order): at is the one shown.
struct ViewerWalk {
  std::vector<records::DataRef> refs;
  size_t at = 0;
  std::string end_message;  // on PgDn at the last record
};

// Shows the record under the cursor (the current DataRef, a live record) and
// serves the viewer's keys and clicks until the user leaves. Returns with the
// empty form drawn; the main menu then shows again. With a walk, PgDn and
// PgUp go to the walk's next and previous record; PgUp at its first beeps.
void RecordViewer(con::Console& console, screen::ScreenState& scr, store::StoreState& store,
                  records::RecordState& rec, ViewerWalk* walk = nullptr);

// The viewer's screen apart from the form's labels: the status lines, the
// record's values with its mobile and e-mail, and the key bar.
void DrawViewerKeyBar(con::Console& console, screen::ScreenState& scr, store::StoreState& store,
                      records::RecordState& rec);

// Help topics {301} and {302}, then the title panel and the record form.
void ViewerHelp(con::Console& console, screen::ScreenState& scr, store::StoreState& store);

}  // namespace browse
