// Adding a list: the description prompt, the catalog entry, the refusal of a
// DOS name that is empty or taken; the store makes the new list's six files.
#include "lists/add_list.h"

#include "engine/engine_state.h"
#include "engine/key_index.h"
#include "record_data/record_keys.h"
#include "screen/beep.h"
#include "screen/colours.h"
#include "screen/edit_field.h"
#include "screen/screen_text.h"
#include "screen/text_cursor.h"
#include "screen/windows.h"
#include "store/catalog.h"
#include "store/current_list.h"
#include "store/list_files.h"
#include "store/list_lifecycle.h"

namespace lists {

using screen::ColourRole;
using screen::kAtCursor;
using screen::ScreenText;

namespace {

constexpr char kPadding = '\xF9';
constexpr int kPauseMs = 700;

// The prompt's heading at column 7 of work-area rows 1 and 2.
constexpr ScreenText kPromptHeading[] = {
    {7, 1, ColourRole::kNormal, "MAIL LIST FILE DESCRIPTION             "},
    {kAtCursor, 1, ColourRole::kNormal, " "},
    {kAtCursor, 1, ColourRole::kValue, "DOS FILE MAME"},
    {7, 2, ColourRole::kNormal, HeadingRule<40, 13>::kText},
};

constexpr int kDescriptionCol = 7, kDescriptionRow = 3;

// A refusal on the cleared key-bar window: one or two lines in the value
// colours, each with a beep, then the pause.
void KeyBarRefusal(con::Console& console, const screen::ScreenState& state, std::string_view first,
                   std::string_view second) {
  screen::SelectKeyBarWindow(console);
  screen::SelectColours(console, state, ColourRole::kClearing);
  console.ClrScr();
  screen::HideTextCursor(console);
  screen::WriteAt(console, state, 12, 3, ColourRole::kValue, first);
  screen::Beep(console);
  if (!second.empty()) {
    screen::WriteAt(console, state, 24, 4, ColourRole::kValue, second);
    screen::Beep(console);
  }
  console.Refresh();
  console.Delay(kPauseMs);
}

// Asks until the description is not empty; the entry buffer holds it as typed.
void AskDescription(con::Console& console, screen::ScreenState& scr, store::StoreState& store) {
  store::CatalogEntry& entry = store.catalog.entry;
  do {
    screen::SelectColours(console, scr, ColourRole::kNormal);
    store::ClearCatalogEntry(entry);
    screen::SelectWorkArea(console);
    console.ClrScr();
    screen::DrawScreenTexts(console, scr, kPromptHeading);
    screen::EditField(console, scr, entry.Description, static_cast<int>(store::kDescriptionWidth),
                      kDescriptionCol, kDescriptionRow,
                      /*upper_case=*/true, /*hints=*/false);
  } while (entry.Description.Empty());
}

void ShowInitiating(con::Console& console, const screen::ScreenState& state,
                    std::string_view description) {
  constexpr std::string_view kBefore = "INITIATING ", kAfter = " FILE";
  const int length = static_cast<int>(kBefore.size() + description.size() + kAfter.size());
  screen::SelectColours(console, state, ColourRole::kHeading);
  screen::SelectWorkArea(console);
  console.ClrScr();
  screen::WriteAt(console, state, (80 - length) / 2, 3, ColourRole::kHeading, kBefore);
  console.Write(description);
  console.Write(kAfter);
  screen::Beep(console);
  console.Refresh();
}

}  // namespace

std::string StoredDescription(std::string_view typed) {
  std::string description = screen::TrimBlanks(typed);
  if (description.size() > store::kDescriptionWidth) description.resize(store::kDescriptionWidth);
  while (description.size() < store::kDescriptionWidth) description.push_back(kPadding);
  return description;
}

std::string DosNameOf(std::string_view description) {
  std::string name = records::KeepKeyChars(description);
  if (name.size() > store::kDosNameWidth) name.resize(store::kDosNameWidth);
  return name;
}

FilesOutcome AddList(con::Console& console, screen::ScreenState& scr, store::StoreState& store,
                     records::RecordState& rec, CatalogPage& page) {
  store::CatalogState& catalog = store.catalog;
  store::CloseListFiles(store.list);

  // A description with no key character would give a list without a file
  // name: it is refused like an empty one, with the reason shown.
  std::string dos_name;
  for (;;) {
    AskDescription(console, scr, store);
    catalog.entry.Description.Assign(StoredDescription(catalog.entry.Description.View()));
    dos_name = DosNameOf(catalog.entry.Description.View());
    if (!dos_name.empty()) break;
    KeyBarRefusal(console, scr, "DOS Name Needs a Letter or Digit - Please Re-enter", "");
    screen::SelectColours(console, scr, ColourRole::kClearing);
    console.ClrScr();
  }
  catalog.entry.DosName.Assign(dos_name);
  catalog.entry.Status[0] = catalog.entry.Status[1] = catalog.entry.Status[2] =
      catalog.entry.Status[3] = 0;
  store.list_path = store::ListPathOf(dos_name);

  KeyString key(dos_name);
  engine::DataRef found = 0;
  engine::FindKey(catalog.index, found, key);
  if (engine::EngineOk()) {
    KeyBarRefusal(console, scr, "Duplicate DOS Name - Same First 8 Letters not Permitted",
                  "RETURNING TO FIRST FILE ON LIST");
    UseFirstList(console, scr, store, rec, page);
    return FilesOutcome::kMainMenu;
  }

  store::AddCatalogEntry(catalog);
  ShowInitiating(console, scr, catalog.entry.Description.View());
  store::CreateListFiles(store.list, store.list_path.View());
  UseSelectedList(console, scr, store, rec);
  return FilesOutcome::kMainMenu;
}

}  // namespace lists
