// The fixture every engine test runs in: a fresh directory as the current
// one, the engine started with a handler that notes each fatal stop and a
// fixed clock, and helpers to read files, build raw index files and watch
// the fatal stop. Nothing here draws.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/little_endian.h"
#include "platform/dos_clock.h"
#include "platform/process_exit.h"
#include "tests/support/faulty_files.h"

namespace engine_test {

inline KeyString Key(std::string_view text) {
  return KeyString(text);
}

// The bytes of a file in the current directory.
inline std::vector<uint8_t> FileBytes(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline std::string FileText(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteFileBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// One page of an index file as a test writes or reads it.
struct RawItem {
  int32_t ref;
  int32_t child;
  std::string key;
  uint8_t len_byte = 0xFF;  // 0xFF: the key's own length
};
struct RawPage {
  int32_t left = 0;
  std::vector<RawItem> items;
  int count = -1;  // -1: the number of items
};

// Writes an index file of key length key_len with the given header and pages
// (page numbers 1 to the highest; missing ones become zeroed slots).
inline void WriteIndexFile(const std::string& name, int key_len, int32_t root,
                           const std::map<int32_t, RawPage>& pages, int32_t free_head = -1,
                           int32_t free_count = 0) {
  const size_t page_size = engine::PageSize(key_len);
  const int32_t slots = pages.empty() ? 1 : pages.rbegin()->first + 1;
  std::vector<uint8_t> bytes(page_size * slots, 0);
  engine::PutLe32(&bytes[0], free_head);
  engine::PutLe32(&bytes[4], free_count);
  engine::PutLe32(&bytes[8], root);
  engine::PutLe16(&bytes[12], static_cast<uint16_t>(page_size));
  for (const auto& [no, page] : pages) {
    uint8_t* p = &bytes[page_size * no];
    p[0] = static_cast<uint8_t>(page.count >= 0 ? page.count : page.items.size());
    engine::PutLe32(p + 1, page.left);
    for (size_t i = 0; i < page.items.size() && i < 50; ++i) {
      uint8_t* item = p + 5 + i * (key_len + 9);
      const RawItem& it = page.items[i];
      engine::PutLe32(item, it.ref);
      engine::PutLe32(item + 4, it.child);
      item[8] = it.len_byte != 0xFF ? it.len_byte : static_cast<uint8_t>(it.key.size());
      std::memcpy(item + 9, it.key.data(), std::min<size_t>(it.key.size(), key_len));
    }
  }
  WriteFileBytes(name, bytes);
}

// Reads page no of an index file of key length key_len.
inline RawPage ReadIndexPage(const std::string& name, int key_len, int32_t no) {
  const std::vector<uint8_t> bytes = FileBytes(name);
  const size_t page_size = engine::PageSize(key_len);
  RawPage page;
  if (bytes.size() < page_size * (no + 1)) return page;
  const uint8_t* p = &bytes[page_size * no];
  page.count = p[0];
  page.left = engine::GetLe32(p + 1);
  for (int i = 0; i < page.count && i < 50; ++i) {
    const uint8_t* item = p + 5 + i * (key_len + 9);
    page.items.push_back(
        {engine::GetLe32(item), engine::GetLe32(item + 4),
         std::string(reinterpret_cast<const char*>(item + 9), std::min<int>(item[8], key_len)),
         item[8]});
  }
  return page;
}

// Keys in a page as one text, "a b c", for compact expectations.
inline std::string KeysOf(const RawPage& page) {
  std::string out;
  for (size_t i = 0; i < page.items.size(); ++i) {
    if (i > 0) out += ' ';
    out += page.items[i].key;
  }
  return out;
}

// A three-digit key, so that number order is key order.
inline std::string K3(int n) {
  std::string s = std::to_string(n);
  return std::string(3 - std::min<size_t>(3, s.size()), '0') + s;
}

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "-" + info->name();
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    dir_ = std::filesystem::temp_directory_path() /
           ("engine-" + std::to_string(::getpid()) + "-" + name);
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    faults_.Clear();
    dos::DateTime t;
    t.year = 1992;
    t.month = 3;
    t.day = 7;
    t.hour = 9;
    t.minute = 5;
    t.second = 3;
    dos::SetFixedClock(t);
    engine::SetFatalHandler(
        [this](const engine::FatalReport& report) { shown_.emplace_back(report.text); });
    engine::EngineStartUp();
  }
  void TearDown() override {
    engine::SetFatalHandler({});
    faults_.Clear();
    dos::SetFixedClock(std::nullopt);
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(dir_);
  }

  // The log the last fatal stop wrote, split into its CR LF lines (a line
  // without CR LF at the end of the file is kept with a "<no CR LF>" mark).
  std::vector<std::string> LogLines() const {
    std::string text = FileText("VACCESS.ERR");
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
      size_t end = text.find("\r\n", at);
      if (end == std::string::npos) {
        lines.push_back(text.substr(at) + "<no CR LF>");
        break;
      }
      lines.push_back(text.substr(at, end - at));
      at = end + 2;
    }
    return lines;
  }

  // The log line "Error <code>...".
  std::string LogErrorLine() const {
    auto lines = LogLines();
    return lines.size() > 2 ? lines[2] : std::string();
  }

  dos_test::FaultyFiles faults_;
  std::vector<std::string> shown_;  // the text of each fatal stop the handler was told of
  std::filesystem::path dir_, old_;
};

}  // namespace engine_test

// Runs statement in a child process and expects the engine's fatal stop.
#define EXPECT_ENGINE_FATAL(statement) \
  EXPECT_EXIT({ statement; }, ::testing::ExitedWithCode(engine::kEngineFatalExitCode), "")
