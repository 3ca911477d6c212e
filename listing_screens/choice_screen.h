// The cycle that the order, scope and format screens share: draw the texts
// and the key bar, wait for a key or a click, and act on it. Each screen is
// this cycle over its own tables.
#pragma once

#include <span>
#include <string_view>

#include "jobs/listing_choices.h"
#include "platform/console.h"
#include "record_data/record_state.h"
#include "screen/key_bar_table.h"
#include "screen/screen_state.h"
#include "screen/screen_text.h"
#include "store/store_state.h"

namespace output {

using ScreenStep = void (*)(con::Console& console, screen::ScreenState& scr,
                            store::StoreState& store, records::RecordState& rec,
                            ListingChoices& listing);

struct ChoiceScreen {
  std::span<const screen::ScreenText> texts;  // work-area window
  screen::KeyBar bar;                         // its cells, and the work-area zones
  std::string_view choices;                   // the letters that choose
  ScreenStep help;
  // Whether an extended key other than F1 redraws the title panel as well.
  bool title_on_other_scan;
  ScreenStep draw_more = nullptr;   // texts that are not fixed, after the table
  ScreenStep on_any_key = nullptr;  // run for every key taken, before it acts
};

// Shows the screen until the user picks one of its choice letters, which it
// returns upper-cased, or leaves with R or Esc, for which it returns 0. Help,
// extended keys, keys that name nothing, right clicks and clicks outside the
// zones show the screen again; both buttons act as a left click.
int RunChoiceScreen(con::Console& console, screen::ScreenState& scr, store::StoreState& store,
                    records::RecordState& rec, ListingChoices& listing, const ChoiceScreen& screen);

}  // namespace output
