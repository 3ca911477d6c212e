// The record form: every label and underline cell for cell, and the values
// written into it.
#include "records/record_form.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/virtual_console.h"
#include "tests/screen/cell_checks.h"
#include "tests/support/screen_dump.h"

namespace {

using cell_checks::AttrRun;

// The cells of a field that its value leaves uncovered: the 25-cell last name holding "O'Neil"
// still shows U(19).
std::string U(int n) {
  return std::string(n, '_');
}

// Pads a form row to the 80 columns of the screen.
std::string Row(std::string text) {
  // RowText gives all 80 columns, so an expected row without its trailing blanks would not compare
  // equal.
  text.resize(80, ' ');
  return text;
}

// Starts the form on a screen full of foreign text, so that a cell it fails to clear, or writes
// outside its area, shows up. The form uses 0x1F neither in colour nor in mono.
con::VirtualConsole ScribbledScreen() {
  con::VirtualConsole c;
  c.SetTextAttr(0x1F);
  c.Write(std::string(80 * 24, 'x'));
  // Without this reset the form could inherit 0x1F, and a drawn cell would look like scribble.
  c.SetTextAttr(0x07);
  return c;
}

// The work area (screen rows 4-19) with the rows around it: labels (l) in
// the label colours, underlines (u) in the normal text colours, the
// scribble (x) outside the work area left alone.
TEST(RecordFormTest, LabelsAndUnderlines) {
  for (bool colour : {true, false}) {
    SCOPED_TRACE(colour ? "colour" : "mono");
    con::VirtualConsole c = ScribbledScreen();
    screen::ScreenState state;
    state.colour = colour;
    records::DrawRecordForm(c, state);
    const screen_dump::AttrLetter legend[] = {
        {'l', uint8_t(colour ? 0x0A : 0x07)}, {'u', uint8_t(colour ? 0x0F : 0x07)}, {'x', 0x1F}};
    EXPECT_TRUE(screen_dump::ScreenIs(c, {.first_row = 3,
                                          .text = R"(
xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx
Last Name:_________________________ First Name:_________________________
Title:    ____________________      Salutation:______________________________
Position: ______________________________
Org.:     ________________________________________
Address 1:________________________________________
Address 2:________________________________________
City:     _________________________ State/Prov:_________________________
Country:  _________________________ ZIP/P.O.CODE: _______________
BUS. Tel: Area Code:__________ Number:________ Record Started:__/__/____
Home Tel: Area Code:__________ Number:________ Record Revised:__/__/____
FAX. Tel: Area Code:__________ Number:________ Mobile:_________________________
Remarks:____________________________________________________________
File Mark:_  E-mail:___________________________________________________________



xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx
)",
                                          .attrs = R"(
x
lllllllllluuuuuuuuuuuuuuuuuuuuuuuuulllllllllllluuuuuuuuuuuuuuuuuuuuuuuuul
lllllllllluuuuuuuuuuuuuuuuuuuullllllllllllllllluuuuuuuuuuuuuuuuuuuuuuuuuuuuuul
lllllllllluuuuuuuuuuuuuuuuuuuuuuuuuuuuuul
lllllllllluuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuul
lllllllllluuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuul
lllllllllluuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuul
lllllllllluuuuuuuuuuuuuuuuuuuuuuuuulllllllllllluuuuuuuuuuuuuuuuuuuuuuuuul
lllllllllluuuuuuuuuuuuuuuuuuuuuuuuullllllllllllllluuuuuuuuuuuuuuul
lllllllllllllllllllluuuuuuuuuulllllllluuuuuuuulllllllllllllllluuuuuuuuuul
lllllllllllllllllllluuuuuuuuuulllllllluuuuuuuulllllllllllllllluuuuuuuuuul
lllllllllllllllllllluuuuuuuuuulllllllluuuuuuuulllllllluuuuuuuuuuuuuuuuuuuuuuuuul
lllllllluuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuul
llllllllllullllllllluuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuul
l
l
l
x
)",
                                          .legend = legend}));
  }
}

// Sets every field but RecordRevised, so that one date shows a value and the other its bare
// underline.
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
      Row("FAX. Tel: Area Code:800" + U(7) + " Number:111-1111 Mobile:" + U(25)),
      Row("Remarks:Met at the fair" + U(45)),
      Row("File Mark:X  E-mail:" + U(59)),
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
  // Checks the attribute too, since a value colour running on into the label would not show in the
  // text.
  EXPECT_TRUE(AttrRun(c, 4, 37, 47, 0x0A));
  // A 15-character ZIP covers 50-64; the last underline cell at 65 stays.
  EXPECT_EQ(c.TextAt(11, 50, 65), "ABCDEFGHIJKLMNO_");
  EXPECT_EQ(c.TextAt(12, 63, 72), "03/07/1992");
  EXPECT_EQ(c.TextAt(13, 63, 72), "09/11/2001");
  // A code page 437 letter is one byte and one cell, so the name takes six columns although its
  // UTF-8 form has eight bytes.
  EXPECT_EQ(cell_checks::Utf8At(c, 15, 9, 14), "Jérôme");

  // Written over the form as it stands: a shorter value leaves the rest of
  // the earlier one.
  r.LastName.Assign("Ng");
  // An emptied date writes nothing, so the earlier 09/11/2001 stays on screen. Showing a different
  // record cleanly therefore needs the form drawn again first.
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

// The second half's values on their fields: as many characters as the
// cells show, letters CP437 lacks as the field editor shows them.
TEST(ShowSecondHalfValuesTest, MobileAndEmailOnTheirRows) {
  con::VirtualConsole c;
  screen::ScreenState state;
  records::DrawRecordForm(c, state);
  records::SecondHalf half;
  half.mobile = "+44 7700 900123";
  half.email = "\xC5\x82ukasz." + std::string(60, 'k') + "@example.com";
  records::ShowSecondHalfValues(c, state, half);
  EXPECT_EQ(c.TextAt(14, 47, 79), " Mobile:+44 7700 900123" + U(10));
  EXPECT_TRUE(AttrRun(c, 14, 55, 69, 0x0F));
  EXPECT_EQ(c.TextAt(16, 13, 79), " E-mail:lukasz." + std::string(52, 'k'));
  EXPECT_EQ(c.At(80, 16).ch, ' ');
  EXPECT_TRUE(AttrRun(c, 16, 13, 20, 0x0A));
}

// The date is cut by position: characters 5-6, 7-8, then 1-4, with both slashes put in regardless.
// "199203" has nothing at 7-8, so its two slashes meet.
TEST(DisplayDateTest, CharactersFiveToEightThenTheYear) {
  EXPECT_EQ(records::DisplayDate("19920307"), "03/07/1992");
  EXPECT_EQ(records::DisplayDate("199203"), "03//1992");  // as far as it has them
  EXPECT_EQ(records::DisplayDate("1992"), "//1992");
}

}  // namespace
