// The message texts of the DOS, I/O and engine error codes, as the error box
// and the log show them.
#include <array>
#include <utility>

#include "engine/engine_fatal.h"

namespace engine {
namespace {

constexpr std::array<std::pair<uint16_t, std::string_view>, 31> kTexts{{
    {1, "Invalid DOS function code"},
    {2, "File not found"},
    {3, "Path not found"},
    {4, "Too many open files"},
    {5, "File access denied"},
    {6, "Invalid file handle"},
    {8, "Not enough memory"},
    {12, "Invalid file access code"},
    {15, "Invalid drive number"},
    {16, "Cannot remove current directory"},
    {17, "Cannot rename across drives"},
    {100, "Disk read error"},
    {101, "Disk write error"},
    {102, "File not assigned"},
    {103, "File not open"},
    {104, "File not open for input"},
    {105, "File not open for output"},
    {106, "Invalid numeric format"},
    {200, "Division by zero"},
    {201, "Range check error"},
    {202, "Stack overflow error"},
    {203, "Heap overflow error"},
    {204, "Invalid pointer operation"},
    {1000, "Record size is greater than MaxDataRecSize"},
    {1001, "Record size is too small"},
    {1002, "Key length is greater than MaxKeyLen"},
    {1003, "Data File created with different record size"},
    {1004, "Index File created with different key or page size"},
    {1005, "Not enough memory for page stack"},
    // A file whose contents no engine operation could have written. The texts
    // fit the error box (60 characters after the code) and say what helps: a
    // missing index is rebuilt from the data file when the list is opened.
    {1006, "Index file is damaged: restarting POSTROLL rebuilds it"},
    {1007, "Data file is damaged: its deleted-record chain is broken"},
}};

}  // namespace

std::string_view ErrorText(uint16_t code) {
  for (const auto& [c, text] : kTexts) {
    if (c == code) return text;
  }
  return {};
}

}  // namespace engine
