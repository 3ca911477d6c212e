// The record form: every label and underline cell for cell, and the values
// written into it.
#include "records/record_form.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/virtual_console.h"
#include "tests/screen/cell_checks.h"

namespace {

using cell_checks::AttrRun;

std::string U(int n) {
  return std::string(n, '_');
}

// Pads a form row to the 80 columns of the screen.
std::string Row(std::string text) {
  text.resize(80, ' ');
  return text;
}

// The thirteen rows as the form shows them empty (work-area rows 1-13 are
// screen rows 4-16).
const std::string kEmptyForm[13] = {
    Row("Last Name:" + U(25) + " First Name:" + U(25)),
    Row("Title:    " + U(20) + "      Salutation:" + U(30)),
    Row("Position: " + U(30)),
    Row("Org.:     " + U(40)),
    Row("Address 1:" + U(40)),
    Row("Address 2:" + U(40)),
    Row("City:     " + U(25) + " State/Prov:" + U(25)),
    Row("Country:  " + U(25) + " ZIP/P.O.CODE: " + U(15)),
    Row("BUS. Tel: Area Code:" + U(10) + " Number:" + U(8) + " Record Started:__/__/____"),
    Row("Home Tel: Area Code:" + U(10) + " Number:" + U(8) + " Record Revised:__/__/____"),
    Row("FAX. Tel: Area Code:" + U(10) + " Number:" + U(8)),
    Row("Remarks:" + U(60)),
    Row("File Mark:" + U(1)),
};

// Label runs (first, last column) of each row; everything else drawn is
// underline.
struct LabelRun {
  int row, first, last;
};
constexpr LabelRun kLabels[] = {
    {1, 1, 10},  {1, 37, 47},  {2, 1, 10},  {2, 37, 47}, {3, 1, 10},   {4, 1, 10},
    {5, 1, 10},  {6, 1, 10},   {7, 1, 10},  {7, 37, 47}, {8, 1, 10},   {8, 37, 50},
    {9, 1, 20},  {9, 31, 38},  {9, 47, 62}, {10, 1, 20}, {10, 31, 38}, {10, 47, 62},
    {11, 1, 20}, {11, 31, 38}, {12, 1, 8},  {13, 1, 10},
};

con::VirtualConsole ScribbledScreen() {
  con::VirtualConsole c;
  c.SetTextAttr(0x1F);
  c.Write(std::string(80 * 24, 'x'));
  c.SetTextAttr(0x07);
  return c;
}

TEST(RecordFormTest, LabelsAndUnderlines) {
  for (bool colour : {true, false}) {
    SCOPED_TRACE(colour ? "colour" : "mono");
    con::VirtualConsole c = ScribbledScreen();
    screen::ScreenState state;
    state.colour = colour;
    records::DrawRecordForm(c, state);
    uint8_t label = colour ? 0x0A : 0x07;
    uint8_t normal = colour ? 0x0F : 0x07;
    for (int row = 1; row <= 13; ++row) {
      EXPECT_EQ(c.RowText(row + 3), kEmptyForm[row - 1]) << "work-area row " << row;
      // Underlines are in the normal text colours, the rest in the label colours.
      for (int col = 1; col <= 80; ++col) {
        bool in_label = false;
        for (const LabelRun& l : kLabels) {
          if (l.row == row && col >= l.first && col <= l.last) in_label = true;
        }
        char ch = kEmptyForm[row - 1][col - 1];
        bool underline = !in_label && (ch == '_' || (ch == '/' && row >= 9));
        EXPECT_EQ(c.AttrAt(col, row + 3), underline ? normal : label)
            << "row " << row << " col " << col;
      }
    }
    for (int row = 17; row <= 19; ++row) {
      EXPECT_EQ(c.RowText(row), std::string(80, ' '));
      EXPECT_TRUE(AttrRun(c, row, 1, 80, label));
    }
    EXPECT_EQ(c.RowText(3), std::string(80, 'x'));  // outside the work area
    EXPECT_EQ(c.RowText(20), std::string(80, 'x'));
  }
}

records::AddressRecord Sample() {
  records::AddressRecord r;
  r.LastName.Assign("O'Neil");
  r.FirstName.Assign("Mary Ann");
  r.Title.Assign("Ms.");
  r.Salutation.Assign("Mary");
  r.Position.Assign("Director");
  r.Organization.Assign("General Wheel Corp.");
  r.Address1.Assign("Suite 510");
  r.Address2.Assign("419 S. Deven St.");
  r.City.Assign("Bedford");
  r.StateProv.Assign("PA");
  r.Country.Assign("USA");
  r.ZipCode.Assign("15522");
  r.OfficeAreaCode.Assign("814");
  r.OfficeNumber.Assign("623-0000");
  r.HomeAreaCode.Assign("814");
  r.HomeNumber.Assign("555-1212");
  r.FaxAreaCode.Assign("800");
  r.FaxNumber.Assign("111-1111");
  r.RecordStarted.Assign("19920307");
  r.Remarks.Assign("Met at the fair");
  r.FileMark.Assign("X");
  return r;
}

TEST(ShowRecordValuesTest, EveryFieldAtItsPlace) {
  con::VirtualConsole c;
  screen::ScreenState state;
  records::DrawRecordForm(c, state);
  records::ShowRecordValues(c, state, Sample());
  const std::string expected[13] = {
      Row("Last Name:O'Neil" + U(19) + " First Name:Mary Ann" + U(17)),
      Row("Title:    Ms." + U(17) + "      Salutation:Mary" + U(26)),
      Row("Position: Director" + U(22)),
      Row("Org.:     General Wheel Corp." + U(21)),
      Row("Address 1:Suite 510" + U(31)),
      Row("Address 2:419 S. Deven St." + U(24)),
      Row("City:     Bedford" + U(18) + " State/Prov:PA" + U(23)),
      Row("Country:  USA" + U(22) + " ZIP/P.O.CODE:15522" + U(11)),
      Row("BUS. Tel: Area Code:814" + U(7) + " Number:623-0000 Record Started:03/07/1992"),
      Row("Home Tel: Area Code:814" + U(7) + " Number:555-1212 Record Revised:__/__/____"),
      Row("FAX. Tel: Area Code:800" + U(7) + " Number:111-1111"),
      Row("Remarks:Met at the fair" + U(45)),
      Row("File Mark:X"),
  };
  for (int row = 1; row <= 13; ++row) {
    EXPECT_EQ(c.RowText(row + 3), expected[row - 1]) << "work-area row " << row;
  }
  EXPECT_TRUE(AttrRun(c, 4, 11, 16, 0x0F));
  EXPECT_TRUE(AttrRun(c, 11, 50, 54, 0x0F));  // the ZIP value on its label's blank
  EXPECT_TRUE(AttrRun(c, 12, 63, 72, 0x0F));
  EXPECT_EQ(c.TextAttr(), 0x0F);
}

TEST(ShowRecordValuesTest, EdgeCases) {
  con::VirtualConsole c;
  screen::ScreenState state;
  records::DrawRecordForm(c, state);
  records::AddressRecord r;
  r.LastName.Assign(std::string(25, 'L'));
  r.ZipCode.Assign("ABCDEFGHIJKLMNO");
  r.RecordStarted.Assign("19920307");
  r.RecordRevised.Assign("20010911");
  r.Remarks.Assign("J\x82r\x93me");  // code page 437: Jérôme
  records::ShowRecordValues(c, state, r);
  // 25 characters fill columns 11-35; the label at 37 stays.
  EXPECT_EQ(c.TextAt(4, 11, 35), std::string(25, 'L'));
  EXPECT_EQ(c.TextAt(4, 36, 47), " First Name:");
  EXPECT_TRUE(AttrRun(c, 4, 37, 47, 0x0A));
  // A 15-character ZIP covers 50-64; the last underline cell at 65 stays.
  EXPECT_EQ(c.TextAt(11, 50, 65), "ABCDEFGHIJKLMNO_");
  EXPECT_EQ(c.TextAt(12, 63, 72), "03/07/1992");
  EXPECT_EQ(c.TextAt(13, 63, 72), "09/11/2001");
  EXPECT_EQ(cell_checks::Utf8At(c, 15, 9, 14), "Jérôme");

  // Written over the form as it stands: a shorter value leaves the rest of
  // the earlier one.
  r.LastName.Assign("Ng");
  r.RecordRevised.Clear();
  records::ShowRecordValues(c, state, r);
  EXPECT_EQ(c.TextAt(4, 11, 35), "Ng" + std::string(23, 'L'));
  EXPECT_EQ(c.TextAt(13, 63, 72), "09/11/2001");
}

// A record never dated (search input, some imported records) keeps the
// bare underline instead of a stray "//".
TEST(ShowRecordValuesTest, EmptyDatesLeaveTheUnderline) {
  con::VirtualConsole c;
  screen::ScreenState state;
  records::DrawRecordForm(c, state);
  records::ShowRecordValues(c, state, records::AddressRecord{});
  EXPECT_EQ(c.TextAt(12, 63, 72), "__/__/____");
  EXPECT_EQ(c.TextAt(13, 63, 72), "__/__/____");
}

TEST(DisplayDateTest, CharactersFiveToEightThenTheYear) {
  EXPECT_EQ(records::DisplayDate("19920307"), "03/07/1992");
  EXPECT_EQ(records::DisplayDate("199203"), "03//1992");  // as far as it has them
  EXPECT_EQ(records::DisplayDate("1992"), "//1992");
}

}  // namespace
