// Fuzz target: a sound list of 120 records with the input's patches laid over
// its seven files (catalog, data file, five indexes), then opened, walked in
// every order both ways, searched, changed and closed. Damage must end in the
// engine's fatal stop (caught here) or pass unnoticed; never in a crash, a
// hang, or an access outside a buffer.
//
// Input: repeated patches of [file 1 byte][offset 2 bytes LE][length 1 byte]
// [bytes]; the file byte picks one of the seven files.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/data_file.h"
#include "engine/engine_state.h"
#include "engine/key_index.h"
#include "platform/process_exit.h"
#include "platform/virtual_console.h"
#include "record_data/record_keys.h"
#include "screen/help_viewer.h"
#include "shell/session_state.h"
#include "shell/startup.h"
#include "store/list_files.h"

namespace {

struct ProgramStopped {};

const char* const kFiles[] = {"NAMEFILE.DTA",          "POSTROLL/POSTROLL.DAT",
                              "POSTROLL/POSTROLL.NAX", "POSTROLL/POSTROLL.ZIX",
                              "POSTROLL/POSTROLL.MAX", "POSTROLL/POSTROLL.OTX",
                              "POSTROLL/POSTROLL.HTX"};

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Runs body; a stop of the program (fatal error, runtime error) comes back as
// an exception through the exit handlers.
template <typename Body>
void Guarded(Body body) {
  static bool armed = false;
  armed = true;
  platform::AtProgramExit([] {
    if (armed) throw ProgramStopped{};
  });
  try {
    body();
  } catch (const ProgramStopped&) {
  } catch (const con::ScriptExhausted&) {
  }
  armed = false;
  platform::RunExitHandlers();  // drops the handler if the program did not stop
}

void WalkAndChange(con::VirtualConsole& console, shell::SessionState& session) {
  shell::DetectDisplay(console, session.screen);
  shell::StartUp(console, session);
  store::ListFileSet& list = session.store.list;
  for (engine::KeyIndex* index : {&list.name, &list.zip, &list.mark, &list.office, &list.home}) {
    KeyString key;
    engine::DataRef ref = 0;
    engine::RewindIndex(*index);
    for (int steps = 0; steps < 400; ++steps) {
      engine::NextKey(*index, ref, key);
      if (!engine::EngineOk()) break;
      records::AddressRecord record;
      if (ref >= 1 && ref < engine::RecSlots(list.data)) engine::GetRec(list.data, ref, &record);
    }
    engine::RewindIndex(*index);
    for (int steps = 0; steps < 400; ++steps) {
      engine::PrevKey(*index, ref, key);
      if (!engine::EngineOk()) break;
    }
    KeyString probe("M");
    engine::SearchKey(*index, ref, probe);
  }
  // A change: one record added with its keys, one deleted.
  records::RecordState state;
  records::ClearRecord(state.record);
  state.record.LastName.Assign("Fuzz");
  state.record.FileMark.Assign("N");
  records::BuildKeys(state);
  engine::DataRef ref = 0;
  engine::AddRec(list.data, ref, &state.record);
  store::AddRecordKeys(list, ref, state.keys);
  store::DeleteRecordKeys(list, ref, state.keys);
  engine::DeleteRec(list.data, ref);
  store::CloseListFiles(list);
}

struct Template {
  std::string dir;
  std::map<std::string, std::string> files;
};

const Template& SoundList() {
  static const Template t = [] {
    Template made;
    made.dir = std::filesystem::temp_directory_path().string() + "/list-fuzz-" +
               std::to_string(::getpid());
    std::filesystem::remove_all(made.dir);
    std::filesystem::create_directories(made.dir);
    std::filesystem::current_path(made.dir);
    screen::SetInstalledHelpFile("");
    con::VirtualConsole console;
    auto session = std::make_unique<shell::SessionState>();
    engine::EngineStartUp();
    shell::StartUp(console, *session);
    for (int i = 0; i < 120; ++i) {
      records::RecordState state;
      records::ClearRecord(state.record);
      state.record.LastName.Assign("Name" + std::to_string(i * 7 % 120));
      state.record.ZipCode.Assign(std::to_string(10000 + i * 13 % 97));
      state.record.OfficeAreaCode.Assign(std::to_string(800 + i % 9));
      state.record.OfficeNumber.Assign("555-" + std::to_string(1000 + i));
      state.record.FileMark.Assign(std::string(1, static_cast<char>('A' + i % 5)));
      records::BuildKeys(state);
      engine::DataRef ref = 0;
      engine::AddRec(session->store.list.data, ref, &state.record);
      store::AddRecordKeys(session->store.list, ref, state.keys);
      if (i % 10 == 3) {
        store::DeleteRecordKeys(session->store.list, ref, state.keys);
        engine::DeleteRec(session->store.list.data, ref);
      }
    }
    store::CloseListFiles(session->store.list);
    for (const char* f : kFiles) made.files[f] = Slurp(f);
    return made;
  }();
  return t;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Template& sound = SoundList();
  std::map<std::string, std::string> files = sound.files;
  size_t at = 0;
  while (at + 4 <= size) {
    const std::string& name = kFiles[data[at] % 7];
    size_t offset = data[at + 1] | static_cast<size_t>(data[at + 2]) << 8;
    size_t len = data[at + 3];
    at += 4;
    std::string& bytes = files[name];
    for (size_t i = 0; i < len && at < size; ++i, ++at) {
      size_t pos = offset + i;
      if (pos < bytes.size()) bytes[pos] = static_cast<char>(data[at]);
    }
  }
  std::filesystem::remove(std::string(sound.dir) + "/POSTROLL/POSTROLL.OPN");
  std::filesystem::remove(std::string(sound.dir) + "/NAMEFILE.OPN");
  for (const auto& [name, bytes] : files) {
    std::ofstream(name, std::ios::binary | std::ios::trunc) << bytes;
  }
  std::ofstream("Postroll.def", std::ios::binary | std::ios::trunc) << "POSTROLL";

  static con::VirtualConsole console;
  for (int i = 0; i < 8; ++i) console.PushKey(' ');  // the fatal box waits for a key
  auto session = std::make_unique<shell::SessionState>();
  engine::EngineStartUp();
  Guarded([&] { WalkAndChange(console, *session); });
  // Whatever stayed open is closed without writing (the program has ended).
  store::ListFileSet& list = session->store.list;
  for (engine::RecordFile* f :
       {&list.data, &list.name.File, &list.zip.File, &list.mark.File, &list.office.File,
        &list.home.File, &session->store.catalog.file, &session->store.catalog.index.File}) {
    if (f->Handle != dos::kNoHandle) ::close(f->Handle);
  }
  while (console.PendingInput() > 0) console.ReadKey();
  return 0;
}
