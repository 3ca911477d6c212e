// The record form: thirteen rows of labels and underline fields on the work
// area that show one address record everywhere in the program, and the
// writing of a record's values into it.
#pragma once

#include <string>
#include <string_view>

#include "platform/console.h"
#include "records/address_record.h"
#include "screen/screen_state.h"

namespace records {

// The example line below the form (work-area row 14): its label at column 1,
// the example text from column 11. Entry and the find screens write it.
inline constexpr int kExampleRow = 14;
inline constexpr int kExampleCol = 11;

// Clears the work area in the label colours and draws every label and
// underline, without values.
void DrawRecordForm(con::Console& console, const screen::ScreenState& state);

// Writes the record's fields at their value positions in the normal text
// colours, as stored and unpadded, over whatever the form shows. The dates
// appear as MM/DD/YYYY; an empty date leaves the form's "__/__/____".
void ShowRecordValues(con::Console& console, const screen::ScreenState& state,
                      const AddressRecord& record);

// A stored YYYYMMDD date as MM/DD/YYYY.
std::string DisplayDate(std::string_view yyyymmdd);

}  // namespace records
