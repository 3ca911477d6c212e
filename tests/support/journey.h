// The test fixture for journeys through POSTROLL's screens: a fresh data
// directory as the current directory, the engine started on a virtual
// console, start-up run, and the integrity check of the directory at hand.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/virtual_console.h"
#include "record_data/address_record.h"
#include "shell/session_state.h"

namespace journey {

// A record for seeding: the fields that matter in a test, the rest empty.
struct SeedRecord {
  std::string last = "";
  std::string first = "";
  std::string organization = "";
  std::string zip = "";
  std::string office_area = "";
  std::string office_number = "";
  std::string home_area = "";
  std::string home_number = "";
  std::string mark = "N";
  std::string city = "";
};

records::AddressRecord MakeRecord(const SeedRecord& seed);

class JourneyTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Start-up as the program runs it (display, directories, catalog, list)
  // and the opening screen; the main menu is then driven with Pass().
  void Start(int video_mode = con::kColourTextMode);
  // One showing of the main menu and its command; false when the user left.
  bool Pass();
  // Runs passes until the script is used up (con::ScriptExhausted) or the
  // user leaves; answers whether the user left.
  bool RunMenu();

  // Adds records to the current list with their five keys and flushes, as
  // record entry would. Needs Start() first. Returns the DataRefs.
  std::vector<int32_t> Seed(const std::vector<SeedRecord>& seeds);
  // Deletes a record with its keys and flushes.
  void Unseed(int32_t ref);

  // Flushes the list's files and runs the integrity check over the
  // directory: the lines of every fault found.
  std::vector<std::string> Check();
  // The check as an assertion, with the faults in the message.
  void ExpectSound();

  std::string ReadFile(const std::string& name) const;
  bool Exists(const std::string& name) const;

  std::filesystem::path dir_;
  std::unique_ptr<con::VirtualConsole> console_;
  std::unique_ptr<shell::SessionState> session_;

 private:
  std::filesystem::path old_dir_;
};

}  // namespace journey
