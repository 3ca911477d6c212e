// The four status lines under the record form (memory, lists, record number,
// records in the list) and the values of the record in the buffer; shown by
// the main menu and the record viewer.
#pragma once

#include "platform/console.h"
#include "shell/session_state.h"

namespace shell {

void ShowStatusAndRecord(con::Console& console, SessionState& session);

}  // namespace shell
