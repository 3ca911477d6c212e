// Start-up: directories, catalog, current list.
#include "shell/startup.h"

#include "engine/engine_state.h"
#include "jobs/user_settings.h"
#include "lists/reindex.h"
#include "platform/dos_files.h"
#include "store/catalog_startup.h"
#include "store/current_list.h"

namespace shell {

void DetectDisplay(con::Console& console, screen::ScreenState& state) {
  state.colour = console.VideoMode() != con::kMonoTextMode;
}

void PrepareCatalog(con::Console& console, SessionState& session) {
  store::PrepareCatalog(
      session.store, [&] { lists::RebuildCatalogIndex(console, session.screen, session.store); });
}

void StartUp(con::Console& console, SessionState& session) {
  // A directory that exists already (or cannot be made) is no concern here.
  dos::MakeDir("POSTROLL");
  dos::MakeDir("MERGE");
  dos::MakeDir("ASCII");
  output::LoadUserSettings(session.settings);
  PrepareCatalog(console, session);
  session.store.list_path = store::ListPathOf(session.store.catalog.entry.DosName.View());
  lists::OpenCurrentList(console, session.screen, session.store, session.record);
}

}  // namespace shell
