// The five search screens of the FIND BY menu. Each takes a few search
// fields on the record form, builds the search key with the same rules as
// stored keys, puts the cursor on the first record not less than it and
// opens the viewer there.
#pragma once

#include "platform/console.h"
#include "shell/session_state.h"

namespace browse {

// Last name, first name, organization; name order.
void FindByName(con::Console& console, shell::SessionState& session);
// Office area code and number; office telephone order.
void FindByOfficePhone(con::Console& console, shell::SessionState& session);
// Home area code and number; home telephone order.
void FindByHomePhone(con::Console& console, shell::SessionState& session);
// File mark, last name, first name; mark order.
void FindByMark(con::Console& console, shell::SessionState& session);
// ZIP or postal code, last name, first name; ZIP order.
void FindByZip(con::Console& console, shell::SessionState& session);

}  // namespace browse
