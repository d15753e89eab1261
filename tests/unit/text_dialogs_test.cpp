/*
 * Drives the Dates/Times, Insert Symbol, Alt Keypad Sequence and Set Sound forms without a screen.
 * Each test fills a controls record, calls OkButtonClick, and checks what comes back: either a
 * FormRefusal, or the token text and record the form keeps. A refusal leaves the form unconfirmed
 * and the caller's remembered values unchanged. An accepted click sets result_token and result,
 * and FromRecord turns a stored record back into the controls a reopened form shows. The sound
 * tests make a real file and a folder in the test temp directory, so the existence checks and the
 * playing through SimSound can be observed.
 */
#include "language/text_dialogs.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/sim/sim_desktop.h"

namespace quillomat::language {
namespace {

using Kind = TDateOrTime::Kind;

// Builds the refusal OkButtonClick is expected to return: the title "Error", the message text, and
// the name of the field the message is about.
FormRefusal Error(const char* text, const char* field) { return {"Error", text, field}; }

// --- Dates / Times ---

struct DateTimeCase {
  // Selects which list, dates or times, the form offers.
  Kind kind;
  // The controls as typed, in the order format row counted from 1, suppress zeros, future, and the
  // days box text.
  DateTimeControls controls;
  std::string token;
  // The stored record: 1 for dates and 0 for times, the format row, whether zeros are shown (the
  // inverse of suppress zeros), the future flag, and days as a number.
  TDateTimeRec values;
};

TEST(DateOrTime, TokensAndValues) {
  // Worked mapping for the first case: suppress zeros false gives Y, future false gives P, and
  // days "7" is padded to three digits as 007, giving {YP007}. An empty days box stores 0 and
  // prints 000. In both time cases the record's fourth field is true whatever the future box
  // holds, and the days become 0.
  const DateTimeCase cases[] = {
      // MM/DD/YY with zeros shown, 7 days into the past.
      {Kind::kDates, {1, false, false, "7"}, "<MM/DD/YY{YP007}>", {1, 1, true, false, 7}},
      {Kind::kDates, {1, true, true, ""}, "<MM/DD/YY{NF000}>", {1, 1, false, true, 0}},
      {Kind::kDates,
       {51, false, true, " 999 "},
       "<Day of Week 4{YF999}>",
       {1, 51, true, true, 999}},
      {Kind::kDates, {4, true, false, "010"}, "<MM/DD/YYYY{NP010}>", {1, 4, false, false, 10}},
      // hh:mm am with leading zeros suppressed; a time keeps no direction or days.
      {Kind::kTimes, {12, true, false, "12"}, "<hh:mm am{N}>", {0, 12, false, true, 0}},
      {Kind::kTimes, {26, false, true, "0"}, "<hh,mma{Y}>", {0, 26, true, true, 0}},
  };
  for (const auto& c : cases) {
    int last = 0;
    bool suppress = true;
    // last and suppress are the remembered row and zero flag, which the form reads when it is
    // built and writes back on OK. Declaring them fresh in each iteration keeps one case from
    // seeding the next.
    TDateOrTime form(c.kind, last, suppress);
    ASSERT_EQ(form.OkButtonClick(c.controls), std::nullopt) << c.token;
    EXPECT_EQ(form.result_token(), c.token);
    EXPECT_EQ(form.result(), c.values) << c.token;
    // A changed line opens on the same choice.
    const DateTimeControls again = TDateOrTime::FromRecord(form.result());
    EXPECT_EQ(again.format, c.controls.format);
    EXPECT_EQ(again.suppress_zeros, c.controls.suppress_zeros);
    // Only dates restore direction and days. Days come back as the stored number, so " 999 "
    // returns as "999" and an empty box returns as "0".
    if (c.kind == Kind::kDates) {
      EXPECT_EQ(again.future, c.controls.future);
      EXPECT_EQ(again.days, std::to_string(c.values.days));
    }
  }
}

TEST(DateOrTime, DaysMustBeAtMostThreeDigits) {
  int last = 5;
  bool suppress = false;
  TDateOrTime form(Kind::kDates, last, suppress);
  // Signs, a decimal point, letters and a fourth digit are all refused with kInvalidDays, naming
  // the days field.
  for (const char* bad : {"-5", "+5", "1.5", "x", "1000"}) {
    EXPECT_EQ(form.OkButtonClick({3, true, true, bad}), Error(kInvalidDays, "days")) << bad;
  }
  // A refusal stores nothing.
  EXPECT_FALSE(form.confirmed());
  EXPECT_EQ(last, 5);
  EXPECT_FALSE(suppress);
  // The days box means nothing for times.
  TDateOrTime times(Kind::kTimes, last, suppress);
  // For times the days box is not validated, so "-5" passes. The token then carries only the zero
  // flag: Y, because suppress_zeros is false.
  EXPECT_EQ(times.OkButtonClick({1, false, true, "-5"}), std::nullopt);
  EXPECT_EQ(times.result_token(), "<hh:mm{Y}>");
}

TEST(DateOrTime, OkRemembersTheFormatAndZerosOfItsKindForTheNextNewCommand) {
  {
    int last_date = 0, last_time = 0;
    bool zeros_date = true, zeros_time = true;
    TDateOrTime dates(Kind::kDates, last_date, zeros_date);
    // With a remembered row of 0 and zeros suppressed, the defaults are row 1, suppress zeros,
    // future, and days "0".
    EXPECT_EQ(dates.Defaults(), (DateTimeControls{1, true, true, "0"}));
    // Row 24 is stored as 23 because the remembered value counts from 0. The dates form writes
    // only its own pair, so the times variables keep their values.
    ASSERT_EQ(dates.OkButtonClick({24, false, false, "3"}), std::nullopt);
    EXPECT_EQ(last_date, 23);  // the row, from 0
    EXPECT_FALSE(zeros_date);
    EXPECT_EQ(last_time, 0);
    EXPECT_TRUE(zeros_time);
    // Direction and days are not remembered.
    EXPECT_EQ(TDateOrTime(Kind::kDates, last_date, zeros_date).Defaults(),
              (DateTimeControls{24, false, true, "0"}));

    TDateOrTime times(Kind::kTimes, last_time, zeros_time);
    ASSERT_EQ(times.OkButtonClick({15, false, true, "0"}), std::nullopt);
    EXPECT_EQ(last_time, 14);
    EXPECT_FALSE(zeros_time);
    EXPECT_EQ(last_date, 23);
  }
  // A remembered row outside the list selects the first format.
  for (int stored : {-1, 26, 1000}) {
    int last = stored;
    bool suppress = true;
    // -1, 26 and 1000 all fall outside rows 0 to 25 of the 26 time formats, so row 1 is selected.
    EXPECT_EQ(TDateOrTime(Kind::kTimes, last, suppress).Defaults().format, 1) << stored;
  }
  // A stored 50 is the last of the 51 date rows and opens on row 51. This shows the range check
  // uses the dates list, not the shorter times list.
  int last = 50;
  bool suppress = true;
  EXPECT_EQ(TDateOrTime(Kind::kDates, last, suppress).Defaults().format, 51);
}

TEST(DateOrTime, RowsShowTheFormatAndItsFixedSample) {
  int last = 0;
  bool suppress = true;
  TDateOrTime dates(Kind::kDates, last, suppress);
  TDateOrTime times(Kind::kTimes, last, suppress);
  EXPECT_EQ(dates.FormatCount(), 51);
  EXPECT_EQ(times.FormatCount(), 26);
  // FormatText and Sample take the same 1-based row as the controls' format field.
  EXPECT_EQ(dates.FormatText(24), "DD Mmm YYYY");
  EXPECT_EQ(dates.Sample(24), "30 Mar 1998");
  EXPECT_EQ(times.FormatText(12), "hh:mm am");
  EXPECT_EQ(times.Sample(12), "3:04 pm");
  EXPECT_EQ(std::string(dates.Caption()) + "/" + dates.Title() + "/" + dates.HelpKeyword(),
            "Dates/Select Date Format/Date Format");
  EXPECT_EQ(std::string(times.Caption()) + "/" + times.Title() + "/" + times.HelpKeyword(),
            "Times/Select Time Format/Time Format");
}

// --- Insert Symbol ---

TEST(InsertSymbol, CellsHoldTheUpperHalfByColumn) {
  TDoSpecial form;
  // Cells fill by column, eight rows to a column, above 128: the code is 128 + column*8 + row. So
  // {0,1} gives 129, {2,3} gives 128+16+3, and {15,7} gives 128+120+7 = 255.
  ASSERT_EQ(form.OkButtonClick({0, 1}), std::nullopt);
  EXPECT_EQ(form.result_token(), std::string(1, '\x81'));
  EXPECT_EQ(form.result(), 129);
  ASSERT_EQ(form.OkButtonClick({15, 7}), std::nullopt);
  EXPECT_EQ(form.result_token(), std::string(1, '\xFF'));
  ASSERT_EQ(form.OkButtonClick({2, 3}), std::nullopt);
  EXPECT_EQ(form.result(), 128 + 16 + 3);
  // 128 + 13*8 + 1 = 233, which is 0xE9.
  EXPECT_EQ(TDoSpecial::CellCharacter(13, 1), 0xE9);  // e acute
}

TEST(InsertSymbol, TakesOverAConfirmedAltKeypadSequenceOnly) {
  TDoSpecial form;
  TDoDelay cancelled;
  // A TDoDelay that was never confirmed hands nothing over, so the symbol form stays unconfirmed.
  form.TakeAltKeypadSequence(cancelled);
  EXPECT_FALSE(form.confirmed());
  TDoDelay alt;
  ASSERT_EQ(alt.OkButtonClick("0233"), std::nullopt);
  // Once the alt form is confirmed, its token becomes the symbol form's token, and result reads 0
  // instead of a character code.
  form.TakeAltKeypadSequence(alt);
  EXPECT_EQ(form.result_token(), "<ALT4:0233>");
  EXPECT_EQ(form.result(), 0);
}

// --- Alt Keypad Sequence ---

TEST(AltKeypad, DigitsBecomeTheToken) {
  // Up to three digits become <ALT:ddd>, zero-padded and trimmed of spaces, so "7" gives 007. Four
  // digits such as "0233" use the ALT4 form, while "065" stays a three-digit token.
  const std::pair<const char*, const char*> cases[] = {
      {"65", "<ALT:065>"},  {"0233", "<ALT4:0233>"}, {"7", "<ALT:007>"},
      {"255", "<ALT:255>"}, {" 12 ", "<ALT:012>"},   {"065", "<ALT:065>"},
  };
  for (const auto& [typed, token] : cases) {
    TDoDelay form;
    ASSERT_EQ(form.OkButtonClick(typed), std::nullopt) << typed;
    EXPECT_EQ(form.result_token(), token);
  }
  // A sign or a point is no keypad digit and would not fit the token's columns.
  for (const char* bad : {"", "  ", "x", "6a", "-5", "+12", "1.5", "12345"}) {
    TDoDelay form;
    // An empty or blank box gets the same numeric message as letters, signs or a point, and five
    // digits are refused too.
    EXPECT_EQ(form.OkButtonClick(bad), Error("Value must be numeric.", "value")) << bad;
    EXPECT_FALSE(form.confirmed());
  }
}

// --- Set Sound ---

class SetSound : public testing::Test {
 protected:
  // Creates a small file and a folder whose names both end in .wav, so only a real file check
  // tells them apart. missing_ is never created.
  void SetUp() override {
    wave_ = testing::TempDir() + "qlx-sound-test.wav";
    std::ofstream(wave_) << "RIFF";
    folder_ = testing::TempDir() + "qlx-sound-folder.wav";
    std::filesystem::create_directory(folder_);
  }
  // Removes both so later runs start without them. The folder must still be empty for
  // std::filesystem::remove to delete it.
  void TearDown() override {
    std::remove(wave_.c_str());
    std::filesystem::remove(folder_);
  }
  std::string wave_, folder_;
  std::string missing_ = testing::TempDir() + "qlx-no-such-sound.wav";
};

TEST_F(SetSound, TokensAndValues) {
  TDoSound beep;
  // The defaults are a beep, stored as type 1 with an empty path and wait set.
  ASSERT_EQ(beep.OkButtonClick(TDoSound::Defaults()), std::nullopt);
  EXPECT_EQ(beep.result_token(), "<BEEP>");
  EXPECT_EQ(beep.result(), (TSoundRec{1, "", true}));
  // A beep needs no file, whatever the path box holds.
  ASSERT_EQ(beep.OkButtonClick({false, missing_, false}), std::nullopt);
  EXPECT_EQ(beep.result_token(), "<BEEP>");

  TDoSound wait;
  // Spaces around the path are trimmed. Waiting gives WAV1 and not waiting gives WAV2, and both
  // are stored as type 2 with the trimmed path.
  ASSERT_EQ(wait.OkButtonClick({true, " " + wave_ + " ", true}), std::nullopt);
  EXPECT_EQ(wait.result_token(), "<WAV1:" + wave_ + ">");
  EXPECT_EQ(wait.result(), (TSoundRec{2, wave_, true}));
  TDoSound no_wait;
  ASSERT_EQ(no_wait.OkButtonClick({true, wave_, false}), std::nullopt);
  EXPECT_EQ(no_wait.result_token(), "<WAV2:" + wave_ + ">");
  EXPECT_EQ(no_wait.result(), (TSoundRec{2, wave_, false}));

  // FromRecord reverses the mapping. A beep record gives back exactly the defaults, whatever the
  // wait flag's use.
  EXPECT_EQ(TDoSound::FromRecord(no_wait.result()), (SoundControls{true, wave_, false}));
  EXPECT_EQ(TDoSound::FromRecord({1, "", true}), TDoSound::Defaults());
}

TEST_F(SetSound, TheWaveFileMustBeAFileThatFitsTheToken) {
  const FormRefusal missing = Error(kWaveMissing, "path");
  EXPECT_EQ(std::string(kWaveMissing), "Specified WAV File does not exist.  Please correct.");
  TDoSound form;
  EXPECT_EQ(form.OkButtonClick({true, missing_, true}), missing);
  EXPECT_EQ(form.OkButtonClick({true, "", true}), missing);
  // An empty path and a folder are both reported as missing, with the same message as a file that
  // does not exist.
  EXPECT_EQ(form.OkButtonClick({true, folder_, true}), missing);
  EXPECT_FALSE(form.confirmed());

  // A ">" would end the token inside the name, and a name that makes the token longer than
  // 255 characters would be cut.
  const std::string arrow = testing::TempDir() + "qlx>sound.wav";
  std::ofstream(arrow) << "RIFF";
  // The file exists here, so the refusal comes from the name alone.
  EXPECT_EQ(form.OkButtonClick({true, arrow, true}), Error(kWaveNameUnusable, "path"));
  std::remove(arrow.c_str());
  std::string deep = testing::TempDir();
  while (deep.size() < 230) deep += "d/";
  std::filesystem::create_directories(deep);
  // deep grows by "d/" until it reaches at least 230 characters, and fits pads it with w's to
  // exactly 248. The token "<WAV1:" is 6 characters, plus 248, plus ">" makes 255. One more w
  // makes 256, which is refused.
  const std::string fits = deep + std::string(248 - deep.size(), 'w');
  const std::string too_long = fits + "w";
  for (const auto& path : {fits, too_long}) std::ofstream(path) << "RIFF";
  EXPECT_EQ(form.OkButtonClick({true, too_long, true}), Error(kWaveNameUnusable, "path"));
  ASSERT_EQ(form.OkButtonClick({true, fits, true}), std::nullopt);
  EXPECT_EQ(form.result_token().size(), 255u);
  // Removes the whole nest of "d" folders, which starts directly under the temp directory.
  std::filesystem::remove_all(testing::TempDir() + "d");
}

TEST_F(SetSound, TestPlaysAnExistingFileWithoutWaiting) {
  sim::SimSound sound;
  // Test does not go through OK. It checks the file itself and refuses a folder or a missing file
  // without playing anything.
  EXPECT_EQ(TDoSound::TestButtonClick(missing_, sound), Error(kWaveMissing, "path"));
  EXPECT_EQ(TDoSound::TestButtonClick(folder_, sound), Error(kWaveMissing, "path"));
  EXPECT_TRUE(sound.played().empty());
  // The leading space is trimmed before playing. The sound is started once, with wait off, so the
  // dialog is not held up.
  EXPECT_EQ(TDoSound::TestButtonClick(" " + wave_, sound), std::nullopt);
  ASSERT_EQ(sound.played().size(), 1u);
  EXPECT_EQ(sound.played()[0].path, wave_);
  EXPECT_FALSE(sound.played()[0].wait);
}

}  // namespace
}  // namespace quillomat::language
