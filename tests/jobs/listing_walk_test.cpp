// Which records a listing takes and in what order: the scope and order tests
// of InListing through the walk over each order's index, as one table over
// one small list, and the scope screen's A after an earlier ZIP listing.
#include "jobs/listing_walk.h"

#include <gtest/gtest.h>

#include "listing_screens/listing_screens.h"
#include "tests/support/journey.h"

namespace {

using records::IndexOrder;

class ListingWalkTest : public journey::JourneyTest {
 protected:
  void SetUp() override {
    JourneyTest::SetUp();
    Start();
    Seed({
        {.last = "Adams",
         .zip = "L9B 1PB",
         .office_area = "814",
         .office_number = "623-0000",
         .city = "Toronto"},
        {.last = "Baker", .zip = "L9B1PB", .office_area = "814", .mark = "X"},
        {.last = "Clark",
         .zip = "L9B 1PB 2",
         .office_area = "412",
         .office_number = "555-1212",
         .home_area = "814",
         .home_number = "111-2222"},
        {.last = "Dunn", .office_number = "555-0000", .city = "Bedford"},
        {.last = "Evans",
         .zip = "15522",
         .office_area = "814",
         .office_number = "100-0000",
         .mark = ""},
        {.last = "Frank", .zip = "15522", .office_area = "814", .office_number = "623-0001"},
    });
  }
  std::vector<std::string> Walk(IndexOrder order, char scope, std::string value) {
    session_->record.order = order;
    session_->listing.scope = scope;
    session_->listing.scope_value.Assign(value);
    std::vector<std::string> names;
    output::ListingWalk(session_->store, session_->record, session_->listing, [&] {
      names.push_back(session_->record.record.LastName.Str());
      return true;
    });
    return names;
  }
  using Names = std::vector<std::string>;
};

TEST_F(ListingWalkTest, ScopeAndOrderTable) {
  struct Case {
    IndexOrder order;
    char scope;
    std::string value;
    Names expected;
  };
  const Case cases[] = {
      {IndexOrder::kName, 'A', "", {"Adams", "Baker", "Clark", "Dunn", "Evans", "Frank"}},
      // Typed as l9b 1pb, stored as L9B 1PB: equal texts only, no prefix.
      {IndexOrder::kName, 'Z', "L9B 1PB", {"Adams"}},
      {IndexOrder::kName, 'Z', "L9B 1PB ", {}},
      {IndexOrder::kName, 'Z', "l9b 1pb", {}},
      {IndexOrder::kZip, 'Z', "L9B 1PB", {"Adams"}},
      // ZIP order leaves out Dunn, who has a city but no ZIP/postcode.
      {IndexOrder::kZip, 'A', "", {"Evans", "Frank", "Clark", "Adams", "Baker"}},
      // Office order: Dunn without area code first; Baker without number left out.
      {IndexOrder::kOfficePhone, 'A', "", {"Dunn", "Clark", "Evans", "Adams", "Frank"}},
      {IndexOrder::kOfficePhone, 'O', "814", {"Evans", "Adams", "Frank"}},
      {IndexOrder::kName, 'O', "814", {"Adams", "Baker", "Evans", "Frank"}},
      {IndexOrder::kHomePhone, 'A', "", {"Clark"}},
      {IndexOrder::kName, 'H', "814", {"Clark"}},
      {IndexOrder::kOfficePhone, 'H', "814", {"Clark"}},
      {IndexOrder::kName, 'F', "X", {"Baker"}},
      // An empty mark scope takes only records without a mark.
      {IndexOrder::kName, 'F', "", {"Evans"}},
      {IndexOrder::kName, 'F', "x", {}},
      // Mark order, which only the find screens choose, lists everything.
      {IndexOrder::kMark, 'A', "", {"Evans", "Adams", "Clark", "Dunn", "Frank", "Baker"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Walk(c.order, c.scope, c.value), c.expected)
        << "order " << static_cast<int>(c.order) << " scope " << c.scope << " '" << c.value << "'";
  }
}

TEST_F(ListingWalkTest, TheStepEndsTheWalkEarly) {
  session_->record.order = IndexOrder::kName;
  session_->listing.scope = 'A';
  int steps = 0;
  output::ListingWalk(session_->store, session_->record, session_->listing,
                      [&] { return ++steps < 2; });
  EXPECT_EQ(steps, 2);
  // The next walk starts from the first key again.
  EXPECT_EQ(Walk(IndexOrder::kName, 'A', "").front(), "Adams");
}

TEST_F(ListingWalkTest, AllAfterAnEarlierZipListingListsEveryRecord) {
  console_->PushText("Z15522\r");
  output::ScopeScreen(*console_, session_->screen, session_->store, session_->record,
                      session_->listing);
  session_->record.order = IndexOrder::kName;
  Names names;
  output::ListingWalk(session_->store, session_->record, session_->listing, [&] {
    names.push_back(session_->record.record.LastName.Str());
    return true;
  });
  EXPECT_EQ(names, (Names{"Evans", "Frank"}));

  console_->PushText("A");
  output::ScopeScreen(*console_, session_->screen, session_->store, session_->record,
                      session_->listing);
  names.clear();
  output::ListingWalk(session_->store, session_->record, session_->listing, [&] {
    names.push_back(session_->record.record.LastName.Str());
    return true;
  });
  EXPECT_EQ(names.size(), 6u);
}

TEST_F(ListingWalkTest, AnEmptyListOrAScopeMatchingNothingWalksNothing) {
  EXPECT_TRUE(Walk(IndexOrder::kZip, 'Z', "99999").empty());
  for (int32_t ref = 1; ref <= 6; ++ref) Unseed(ref);
  EXPECT_TRUE(Walk(IndexOrder::kName, 'A', "").empty());
}

}  // namespace
