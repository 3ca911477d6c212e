// The program-wide state: one struct, made in main and passed by reference,
// whose members each belong to the subsystem that owns them.
#pragma once

#include "jobs/listing_choices.h"
#include "jobs/printer_port.h"
#include "platform/settings_file.h"
#include "record_data/record_state.h"
#include "screen/screen_state.h"
#include "store/store_state.h"

namespace shell {

struct SessionState {
  screen::ScreenState screen;      // colour flag, mouse, today, field editor outcome, menu flags
  store::StoreState store;         // current list, catalog
  records::RecordState record;     // record buffer, current DataRef, keys, order
  output::ListingChoices listing;  // scope, scope value, merge format
  output::PrinterPort printer;     // LPT1, open for the whole run
  platform::Settings settings;     // POSTROLL.CFG: the print set-up, ...

  SessionState() = default;
  SessionState(const SessionState&) = delete;  // the engine knows the blocks by address
  SessionState& operator=(const SessionState&) = delete;
};

}  // namespace shell
