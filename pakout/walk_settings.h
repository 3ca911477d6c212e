// What a run does with the members it walks: extract them (the default), list
// them, test them, or send their bytes to standard output; which members it
// chooses; where extracted files go and whether files there are replaced.
#pragma once

#include "platform/relative_files.h"

namespace pakout {

class MemberChooser;
class Listing;

enum class Action {
  kExtract,  // files below the target directory
  kList,     // a line (or a JSON object) per member, nothing decoded
  kTest,     // each member decoded and its CRC checked, nothing written
  kPipe,     // the members' bytes to standard output
};

struct WalkSettings {
  Action action = Action::kExtract;
  // A member whose file exists is left as it is (and counts as done).
  bool keep_existing = false;
  // Chooses the members by name; nullptr chooses all.
  MemberChooser* chooser = nullptr;
  // Where a listing goes (action kList).
  Listing* listing = nullptr;
  // The directory that files are extracted below.
  dos::Handle top = dos::kCurrentDirectory;
};

}  // namespace pakout
