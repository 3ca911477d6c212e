// The archive walk: from the first byte, record after record by signature,
// extracting each member at its local header. The central directory is read
// first for the sizes of members whose data descriptor follows their data,
// and read past in the walk; the end record ends the walk.
#pragma once

#include <string_view>

#include "pakout/dos_routines.h"
#include "pakout/message_out.h"
#include "pakout/password_source.h"
#include "pakout/walk_settings.h"

namespace pakout {

// Walks the open archive called archive_name; true when every member met was
// extracted whole and the walk reached an end record whose count of entries
// is the number of members met. A walk that ends before the end record, a
// file that holds no ZIP record and a count that differs are said in a line.
// Encrypted members ask passwords for the password. settings says what is
// done with the members it chooses (the others are passed over): with a
// listing, each is listed and its data passed over.
bool WalkArchive(DosRoutines& dos, dos::Handle archive, MessageOut& screen,
                 std::string_view archive_name, PasswordSource& passwords,
                 const WalkSettings& settings = {});

}  // namespace pakout
