// What the output tests share: the journey fixture with records of any
// content added as record entry adds them, the printer opened at LPT1 in the
// test's directory, and a console whose key test can be held back.
#pragma once

#include <string>

#include "engine/data_file.h"
#include "engine/engine_state.h"
#include "jobs/printer_port.h"
#include "platform/printer.h"
#include "record_data/record_keys.h"
#include "store/list_files.h"
#include "tests/support/journey.h"

namespace output_tests {

// A console that answers "no key waiting" to the first held key tests, as
// a user who types only after a while.
class PacedConsole : public con::VirtualConsole {
 public:
  bool KeyPressed() override {
    if (held > 0) {
      --held;
      return false;
    }
    return VirtualConsole::KeyPressed();
  }
  int held = 0;
};

// Every field of a record, by name, for building test records.
struct Fields {
  std::string title{};
  std::string first{};
  std::string last{};
  std::string salutation{};
  std::string position{};
  std::string organization{};
  std::string address1{};
  std::string address2{};
  std::string city{};
  std::string state{};
  std::string country{};
  std::string zip{};
  std::string office_area{};
  std::string office_number{};
  std::string home_area{};
  std::string home_number{};
  std::string fax_area{};
  std::string fax_number{};
  std::string started = "19910305";
  std::string revised{};
  std::string remarks{};
  std::string mark = "N";
};

inline records::AddressRecord RecordOf(const Fields& f) {
  records::AddressRecord r;
  records::ClearRecord(r);
  r.Title.Assign(f.title);
  r.FirstName.Assign(f.first);
  r.LastName.Assign(f.last);
  r.Salutation.Assign(f.salutation);
  r.Position.Assign(f.position);
  r.Organization.Assign(f.organization);
  r.Address1.Assign(f.address1);
  r.Address2.Assign(f.address2);
  r.City.Assign(f.city);
  r.StateProv.Assign(f.state);
  r.Country.Assign(f.country);
  r.ZipCode.Assign(f.zip);
  r.OfficeAreaCode.Assign(f.office_area);
  r.OfficeNumber.Assign(f.office_number);
  r.HomeAreaCode.Assign(f.home_area);
  r.HomeNumber.Assign(f.home_number);
  r.FaxAreaCode.Assign(f.fax_area);
  r.FaxNumber.Assign(f.fax_number);
  r.RecordStarted.Assign(f.started);
  r.RecordRevised.Assign(f.revised);
  r.Remarks.Assign(f.remarks);
  r.FileMark.Assign(f.mark);
  return r;
}

class OutputTest : public journey::JourneyTest {
 protected:
  void SetUp() override {
    JourneyTest::SetUp();
    auto paced = std::make_unique<PacedConsole>();
    paced_ = paced.get();
    console_ = std::move(paced);
    engine::EngineStartUp();
    Start();
    output::OpenPrinterAtEntry(session_->printer);
    session_->record.order = records::IndexOrder::kName;
    session_->listing.scope = 'A';
  }
  void TearDown() override {
    dos::SetFixedPrinterStatus({});
    dos::ClosePrinter(session_->printer.device);
    JourneyTest::TearDown();
  }
  // Adds the record with its five keys, as record entry does, and flushes
  // the list files (or leaves that to the caller).
  engine::DataRef Add(const records::AddressRecord& record, bool flush = true) {
    records::RecordState state;
    state.record = record;
    records::BuildKeys(state);
    engine::DataRef ref = 0;
    engine::AddRec(session_->store.list.data, ref, &state.record);
    store::AddRecordKeys(session_->store.list, ref, state.keys);
    if (flush) store::FlushListFiles(session_->store.list);
    return ref;
  }
  engine::DataRef Add(const Fields& fields) { return Add(RecordOf(fields)); }

  PacedConsole* paced_ = nullptr;
};

}  // namespace output_tests
