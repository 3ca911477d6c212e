// Open markers: a list's data file keeps its header, and its indexes their
// changed pages, in memory between flushes, so a program killed in between
// leaves files that must not be written to until they are repaired. While a
// list (or the catalog) is open its marker file exists beside its files:
// "POSTROLL\NAME.OPN" for a list, "NAMEFILE.OPN" for the catalog. Finding a
// marker when opening means the last run did not close the files.
#pragma once

#include <string>
#include <string_view>

namespace store {

// The marker of a list path ("POSTROLL\NAME") or of the catalog ("NAMEFILE").
std::string MarkerName(std::string_view base);

bool MarkerExists(std::string_view base);
// Creates the marker and puts it on disk before anything is written.
void SetMarker(std::string_view base);
// Removes the marker once the files are closed or flushed for good.
void ClearMarker(std::string_view base);

}  // namespace store
