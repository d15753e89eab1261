// The checks, presets and tokens of "Set Delay", "Repeat Options", "Speed", "Clipboard",
// "Remark" and "Internet Web Site" / "Internet FTP".

#include "language/flow_dialogs.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace quillomat::language {
namespace {

namespace fs = std::filesystem;

// Every refusal expected in this file carries the "Error" caption.
FormRefusal Refusal(const char* text, const char* field) { return {"Error", text, field}; }

// Runs "&Ok" on a fresh dialog; a refusal must leave no token behind.
template <class Dialog, class Controls>
std::optional<FormRefusal> Ok(Dialog& dialog, const Controls& controls) {
  auto refusal = dialog.OkButtonClick(controls);
  if (refusal) {
    EXPECT_EQ(dialog.result_token(), "");
  }
  // confirmed() must be exactly the opposite of a refusal, so every case run through Ok also
  // checks that flag.
  EXPECT_EQ(dialog.confirmed(), !refusal);
  return refusal;
}

TEST(SetDelay, TokensAndValues) {
  using U = DelayUnit;
  const struct {
    Delay2Controls controls;
    const char* token;
    TDelayRec values;
  } cases[] = {
      {{"60", U::kSeconds}, "<DELAY:60.00>", {1.0, 60.0}},
      {{"1.5", U::kSeconds}, "<DELAY:01.50>", {1.0, 1.5}},
      {{" .25 ", U::kSeconds}, "<DELAY:00.25>", {1.0, 0.25}},
      {{"0.01", U::kSeconds}, "<DELAY:00.01>", {1.0, 0.01}},
      {{"10", U::kSeconds}, "<DELAY:10.00>", {1.0, 10.0}},
      {{"5", U::kMilliseconds}, "<MSD:0005>", {2.0, 5.0}},
      {{"9999", U::kMilliseconds}, "<MSD:9999>", {2.0, 9999.0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.controls.delay_time);
    TDoDelay2 dialog;
    ASSERT_EQ(Ok(dialog, c.controls), std::nullopt);
    EXPECT_EQ(dialog.result_token(), c.token);
    EXPECT_EQ(dialog.result(), c.values);
  }
}

TEST(SetDelay, Refusals) {
  using U = DelayUnit;
  const struct {
    Delay2Controls controls;
    const char* text;
  } cases[] = {
      {{"60.01", U::kSeconds}, kDelaySecondsRange},
      {{"0", U::kSeconds}, kDelaySecondsRange},
      {{"-1", U::kSeconds}, kDelaySecondsRange},
      {{"", U::kSeconds}, kDelaySecondsRange},
      {{"1,5", U::kSeconds}, kDelaySecondsRange},
      // Two decimals would write it as no delay at all.
      {{"0.001", U::kSeconds}, kDelaySecondsRange},
      {{"0", U::kMilliseconds}, kValueAboveZero},
      {{"-5", U::kMilliseconds}, kValueAboveZero},
      {{"1.5", U::kMilliseconds}, kValueAboveZero},
      {{"", U::kMilliseconds}, kValueAboveZero},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.controls.delay_time);
    TDoDelay2 dialog;
    // Every refusal here sends the focus back to the delay_time box.
    EXPECT_EQ(Ok(dialog, c.controls), Refusal(c.text, "delay_time"));
  }
}

TEST(RepeatOptions, TokensAndValues) {
  using K = RepeatKind;
  const struct {
    RepeatControls controls;
    const char* token;
    TRepeatRec values;
  } cases[] = {
      {{K::kStart, "1"}, "<REPEAT:0001>", {1, 1}},
      {{K::kStart, " 25 "}, "<REPEAT:0025>", {1, 25}},
      {{K::kStart, "9999"}, "<REPEAT:9999>", {1, 9999}},
      // The box is hidden for these two; what it holds does not matter.
      {{K::kPromptStart, "x"}, "<PROMPTREP>", {2, 0}},
      {{K::kEnd, "0"}, "<ENDREP>", {3, 0}},
      {{K::kCounter, "1"}, "<I>", {4, 1}},
      {{K::kCounter, "2"}, "<II>", {4, 2}},
      {{K::kCounter, "3"}, "<III>", {4, 3}},
      {{K::kCounter, "4"}, "<IIII>", {4, 4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.token);
    TDoRepeat dialog;
    ASSERT_EQ(Ok(dialog, c.controls), std::nullopt);
    EXPECT_EQ(dialog.result_token(), c.token);
    EXPECT_EQ(dialog.result(), c.values);
  }
}

TEST(RepeatOptions, Refusals) {
  using K = RepeatKind;
  const struct {
    RepeatControls controls;
    const char* text;
  } cases[] = {
      {{K::kStart, "0"}, kValueAboveZero}, {{K::kStart, "-2"}, kValueAboveZero},
      {{K::kStart, ""}, kValueAboveZero},  {{K::kStart, "1x"}, kValueAboveZero},
      {{K::kCounter, "5"}, kCounterWidth}, {{K::kCounter, "0"}, kCounterWidth},
      {{K::kCounter, ""}, kCounterWidth},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.controls.value);
    TDoRepeat dialog;
    EXPECT_EQ(Ok(dialog, c.controls), Refusal(c.text, "value"));
  }
}

TEST(Speed, TokensAndValues) {
  using K = SpeedKind;
  const struct {
    SpeedControls controls;
    const char* token;
    TSpeedRec values;
  } cases[] = {
      {{K::kKeyboard, "0"}, "<SPKEY:0000>", {1, 0, 1.0}},
      {{K::kKeyboard, "25"}, "<SPKEY:0025>", {1, 25, 1.0}},
      {{K::kMouse, "9999"}, "<SPMSE:9999>", {2, 9999, 1.0}},
      {{K::kMacro, "0"}, "<SPEED:00.00>", {3, 0, 0.0}},
      {{K::kMacro, "1.5"}, "<SPEED:01.50>", {3, 0, 1.5}},
      {{K::kMacro, ".5"}, "<SPEED:00.50>", {3, 0, 0.5}},
      {{K::kMacro, "-0"}, "<SPEED:00.00>", {3, 0, 0.0}},
      {{K::kMacro, "99.9"}, "<SPEED:99.90>", {3, 0, 99.9}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.token);
    TDoSpeed dialog;
    ASSERT_EQ(Ok(dialog, c.controls), std::nullopt);
    EXPECT_EQ(dialog.result_token(), c.token);
    EXPECT_EQ(dialog.result(), c.values);
  }
}

TEST(Speed, Refusals) {
  using K = SpeedKind;
  const struct {
    SpeedControls controls;
    const char* text;
  } cases[] = {
      {{K::kKeyboard, "-1"}, kValueZeroOrMore},
      {{K::kMouse, "1.5"}, kValueZeroOrMore},
      {{K::kMouse, ""}, kValueZeroOrMore},
      {{K::kMacro, "-0.5"}, kValueZeroOrMore},
      {{K::kMacro, "fast"}, kValueZeroOrMore},
      // "<SPEED:" has five columns for the factor.
      {{K::kMacro, "100"}, kFactorTooLarge},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.controls.value);
    TDoSpeed dialog;
    EXPECT_EQ(Ok(dialog, c.controls), Refusal(c.text, "value"));
  }
}

// Gives the clipboard tests one real file, notes.txt, in a folder of its own.
class ClipboardTest : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/quillomat-clip-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    file_ = dir_ + "/notes.txt";
    std::ofstream(file_) << "text\n";
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string dir_, file_;
};

TEST_F(ClipboardTest, TokensAndValues) {
  using K = ClipKind;
  const struct {
    ClipboardControls controls;
    std::string token;
    TClipRec values;
  } cases[] = {
      {{K::kStartCopy, "missing"}, "<BEGCLIP>", {1, ""}},
      {{K::kEndCopy, ""}, "<ENDCLIP>", {2, ""}},
      {{K::kFileCopy, "  " + file_ + " "}, "<CLIPF:" + file_ + ">", {3, file_}},
      {{K::kCopy, ""}, "<CLIPC>", {4, ""}},
      {{K::kPaste, ""}, "<CLIPP>", {5, ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.token);
    TDoClipboard dialog;
    ASSERT_EQ(Ok(dialog, c.controls), std::nullopt);
    EXPECT_EQ(dialog.result_token(), c.token);
    EXPECT_EQ(dialog.result(), c.values);
  }
}

TEST_F(ClipboardTest, TheFileMustExistAndFitTheToken) {
  const std::string odd = dir_ + "/a>b.txt";
  std::ofstream(odd) << "text\n";
  const struct {
    std::string path;
    // Only a path that names an existing file and holds no '>' is accepted for the file copy.
    const char* text;
  } cases[] = {
      {dir_ + "/missing.txt", kTextFileMissing},
      {dir_, kTextFileMissing},  // a folder is no text file
      {"", kTextFileMissing},
      {odd, kTextEndsCommand},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    TDoClipboard dialog;
    EXPECT_EQ(Ok(dialog, ClipboardControls{ClipKind::kFileCopy, c.path}), Refusal(c.text, "path"));
  }
}

TEST(Remark, TokensAndRefusal) {
  // A remark exactly kCommentLength characters long is accepted; comments are trimmed, an empty
  // one gives "<REM:>", and '>' is refused.
  const std::string longest(TDoRemark::kCommentLength, 'r');
  const struct {
    std::string comment, token;
  } cases[] = {
      {"  check the totals  ", "<REM:check the totals>"},
      {"", "<REM:>"},
      {longest, "<REM:" + longest + ">"},
  };
  for (const auto& c : cases) {
    TDoRemark dialog;
    ASSERT_EQ(Ok(dialog, RemarkControls{c.comment}), std::nullopt);
    EXPECT_EQ(dialog.result_token(), c.token);
    EXPECT_EQ(dialog.result().text, Trimmed(c.comment));
  }
  TDoRemark dialog;
  EXPECT_EQ(Ok(dialog, RemarkControls{"a -> b"}), Refusal(kTextEndsCommand, "comment"));
}

TEST(WebStuff, CaptionsLabelsAndDefaultsByKind) {
  // One class serves both kinds; the caption, help keyword, label and starting address are chosen
  // by the WebKind given to the constructor.
  const TDoWebStuff web(WebKind::kWebSite), ftp(WebKind::kFtp);
  EXPECT_STREQ(web.caption(), "Internet Web Site");
  EXPECT_STREQ(web.help_keyword(), "Web Site URL");
  EXPECT_STREQ(web.label(), "Web Site URL");
  EXPECT_STREQ(ftp.caption(), "Internet FTP");
  EXPECT_STREQ(ftp.help_keyword(), "Web FTP");
  EXPECT_STREQ(ftp.label(), "FTP URL");
  EXPECT_EQ(TDoWebStuff::Defaults(WebKind::kWebSite).address, "http://");
  EXPECT_EQ(TDoWebStuff::Defaults(WebKind::kFtp).address, "ftp://");
}

TEST(WebStuff, TokensAndValues) {
  const struct {
    WebKind kind;
    const char* typed;
    const char* address;
    const char* token;
  } cases[] = {
      {WebKind::kWebSite, "www.example.com", "http://www.example.com",
       "<HTTP:http://www.example.com>"},
      {WebKind::kWebSite, " WwW.example.com ", "http://WwW.example.com",
       "<HTTP:http://WwW.example.com>"},
      {WebKind::kWebSite, "http://www.example.com", "http://www.example.com",
       "<HTTP:http://www.example.com>"},
      {WebKind::kWebSite, "example.com/www", "example.com/www", "<HTTP:example.com/www>"},
      {WebKind::kWebSite, "ww", "ww", "<HTTP:ww>"},
      {WebKind::kFtp, "www.example.com", "www.example.com", "<FTP:www.example.com>"},
      {WebKind::kFtp, "ftp://ftp.example.com/pub", "ftp://ftp.example.com/pub",
       "<FTP:ftp://ftp.example.com/pub>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    TDoWebStuff dialog(c.kind);
    ASSERT_EQ(Ok(dialog, WebControls{c.typed}), std::nullopt);
    EXPECT_EQ(dialog.result_token(), c.token);
    EXPECT_EQ(dialog.result().text, c.address);
  }
  TDoWebStuff dialog(WebKind::kWebSite);
  // A '>' in the query part is still refused, since it would end the token.
  EXPECT_EQ(Ok(dialog, WebControls{"http://x.org/?a>b"}), Refusal(kTextEndsCommand, "address"));
}

TEST(FlowDialogs, NewCommandPresets) {
  // A new command starts with an empty box and the first kind or unit selected.
  EXPECT_EQ(TDoDelay2::Defaults(), (Delay2Controls{"", DelayUnit::kSeconds}));
  EXPECT_EQ(TDoRepeat::Defaults(), (RepeatControls{RepeatKind::kStart, ""}));
  EXPECT_EQ(TDoSpeed::Defaults(), (SpeedControls{SpeedKind::kKeyboard, ""}));
  EXPECT_EQ(TDoClipboard::Defaults(), (ClipboardControls{ClipKind::kStartCopy, ""}));
  EXPECT_EQ(TDoRemark::Defaults(), RemarkControls{""});
}

TEST(FlowDialogs, ChangedLinePresets) {
  // The record's numbers are turned back into text without padding (60 gives "60", not "60.00").
  // Prompt-start and end leave the repeat box empty.
  EXPECT_EQ(TDoDelay2::FromRecord({1.0, 1.5}), (Delay2Controls{"1.5", DelayUnit::kSeconds}));
  EXPECT_EQ(TDoDelay2::FromRecord({1.0, 60}), (Delay2Controls{"60", DelayUnit::kSeconds}));
  EXPECT_EQ(TDoDelay2::FromRecord({2.0, 250}), (Delay2Controls{"250", DelayUnit::kMilliseconds}));
  EXPECT_EQ(TDoRepeat::FromRecord({1, 10}), (RepeatControls{RepeatKind::kStart, "10"}));
  EXPECT_EQ(TDoRepeat::FromRecord({2, 0}), (RepeatControls{RepeatKind::kPromptStart, ""}));
  EXPECT_EQ(TDoRepeat::FromRecord({3, 0}), (RepeatControls{RepeatKind::kEnd, ""}));
  EXPECT_EQ(TDoRepeat::FromRecord({4, 3}), (RepeatControls{RepeatKind::kCounter, "3"}));
  EXPECT_EQ(TDoSpeed::FromRecord({1, 25, 1.0}), (SpeedControls{SpeedKind::kKeyboard, "25"}));
  EXPECT_EQ(TDoSpeed::FromRecord({2, 0, 1.0}), (SpeedControls{SpeedKind::kMouse, "0"}));
  EXPECT_EQ(TDoSpeed::FromRecord({3, 0, 0.5}), (SpeedControls{SpeedKind::kMacro, "0.5"}));
  EXPECT_EQ(TDoSpeed::FromRecord({3, 0, 12.25}), (SpeedControls{SpeedKind::kMacro, "12.25"}));
  EXPECT_EQ(TDoClipboard::FromRecord({3, "/tmp/a.txt"}),
            (ClipboardControls{ClipKind::kFileCopy, "/tmp/a.txt"}));
  EXPECT_EQ(TDoClipboard::FromRecord({5, ""}), (ClipboardControls{ClipKind::kPaste, ""}));
  EXPECT_EQ(TDoRemark::FromRecord({"note"}), RemarkControls{"note"});
  EXPECT_EQ(TDoWebStuff::FromRecord({"ftp://x"}), WebControls{"ftp://x"});
}

// A changed line confirmed without changes keeps its values.
TEST(FlowDialogs, AnUnchangedLineKeepsItsValues) {
  // Each record, turned into controls by FromRecord and confirmed unchanged, comes back equal
  // (0.25 gives "0.25" and back 0.25), so the round trip through text loses nothing for these
  // values.
  for (const TDelayRec r : {TDelayRec{1.0, 0.25}, TDelayRec{1.0, 60}, TDelayRec{2.0, 40}}) {
    TDoDelay2 dialog;
    ASSERT_EQ(dialog.OkButtonClick(TDoDelay2::FromRecord(r)), std::nullopt);
    EXPECT_EQ(dialog.result(), r);
  }
  for (const TRepeatRec r :
       {TRepeatRec{1, 7}, TRepeatRec{2, 0}, TRepeatRec{3, 0}, TRepeatRec{4, 2}}) {
    TDoRepeat dialog;
    ASSERT_EQ(dialog.OkButtonClick(TDoRepeat::FromRecord(r)), std::nullopt);
    EXPECT_EQ(dialog.result(), r);
  }
  for (const TSpeedRec r : {TSpeedRec{1, 30, 1.0}, TSpeedRec{2, 0, 1.0}, TSpeedRec{3, 0, 2.5}}) {
    TDoSpeed dialog;
    ASSERT_EQ(dialog.OkButtonClick(TDoSpeed::FromRecord(r)), std::nullopt);
    EXPECT_EQ(dialog.result(), r);
  }
}

}  // namespace
}  // namespace quillomat::language
