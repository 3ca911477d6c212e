// Drawing the title panel. Row 1 is a double line carrying the version and
// "MAIL LIST"; row 2 names the data file and the drive's free share; row 3
// stays as it is.
#include "screen/title_panel.h"

#include <cstdio>
#include <string>

#include "screen/colours.h"
#include "screen/screen_text.h"
#include "screen/windows.h"

namespace screen {
namespace {

constexpr std::string_view kVersionLine = "Tabrack PostRoll Ver.: 1.01";
constexpr std::string_view kFileLabel = "Address File Name: ";
constexpr int kPathCol = 20;   // right after kFileLabel
constexpr int kDriveCol = 59;  // where the drive part begins
constexpr std::string_view kElision = "...";

// The data file's full name, cut at the front when it would run under the
// drive part, so that the list's own name stays readable.
std::string FileNameText(const DriveFacts& drive, std::string_view list_path) {
  std::string name = drive.current_dir + "\\" + std::string(list_path) + ".DAT";
  constexpr size_t kRoom = kDriveCol - kPathCol;
  if (name.size() > kRoom) {
    name = std::string(kElision) + name.substr(name.size() - (kRoom - kElision.size()));
  }
  return name;
}

// Writes a piece of row 2 without letting it wrap onto row 3; col is where
// the piece starts.
int WriteInRow(con::Console& console, const ScreenState& state, int col, ColourRole role,
               std::string_view text) {
  int room = con::kScreenCols - col + 1;
  if (room <= 0) return col;
  if (static_cast<int>(text.size()) > room) text = text.substr(0, room);
  WriteAt(console, state, col, 2, role, text);
  return col + static_cast<int>(text.size());
}

}  // namespace

DriveFacts ReadDriveFacts() {
  DriveFacts drive;
  drive.current_dir = dos::CurrentDir();
  if (dos::GetDiskSpace(drive.space) != dos::kOk) drive.space = {};
  return drive;
}

std::string FreeShareText(const dos::DiskSpace& space) {
  double share = 0.0;
  if (space.total_bytes != 0) {
    share = static_cast<double>(space.free_bytes) / static_cast<double>(space.total_bytes) * 100.0;
  }
  char text[32];
  std::snprintf(text, sizeof text, "%2.1f", share);
  return text;
}

void DrawTitlePanel(con::Console& console, const ScreenState& state, std::string_view list_path) {
  DrawTitlePanel(console, state, list_path, ReadDriveFacts());
}

void DrawTitlePanel(con::Console& console, const ScreenState& state, std::string_view list_path,
                    const DriveFacts& drive) {
  SelectTitleWindow(console);
  WriteAt(console, state, 1, 1, ColourRole::kHeading, std::string(con::kScreenCols, '\xCD'));
  WriteAt(console, state, 1, 1, ColourRole::kTitle, kVersionLine);
  WriteAt(console, state, 35, 1, ColourRole::kHeading, "MAIL LIST");

  std::string share = FreeShareText(drive.space);

  SelectWorkArea(console);
  console.GotoXY(1, 5);
  SelectColours(console, state, ColourRole::kPanelLabel);
  console.ClrEol();

  SelectTitleWindow(console);
  WriteAt(console, state, 1, 2, ColourRole::kPanelLabel, kFileLabel);
  WriteAt(console, state, kAtCursor, 2, ColourRole::kValue, FileNameText(drive, list_path));
  console.ClrEol();

  std::string drive_letter = drive.current_dir.empty() ? " " : drive.current_dir.substr(0, 1);
  int col = kDriveCol;
  col = WriteInRow(console, state, col, ColourRole::kPanelLabel, " Drive ");
  col = WriteInRow(console, state, col, ColourRole::kValue, drive_letter);
  col = WriteInRow(console, state, col, ColourRole::kPanelLabel, " is ");
  col = WriteInRow(console, state, col, ColourRole::kValue, share + "%");
  WriteInRow(console, state, col, ColourRole::kPanelLabel, " free");
}

}  // namespace screen
