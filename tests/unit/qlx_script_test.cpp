// qlx script through the built binary.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "macro_file_test_util.h"
#include "qlx_test_util.h"

namespace quillomat {
namespace {

using Result = qlx_test::QlxResult;
using qlx_test::Qlx;

// A Trigword macro with chosen text and scope. The nickname and activation do not affect the
// script output.
store::MacroRecord Macro(const std::string& text, int scope) {
  store::MacroRecord r;
  r.nickname.Set("m");
  r.activation.Set(store::kTrigwordMacro);
  r.scope.Set(scope);
  r.SetText(text);
  return r;
}

TEST(QlxScript, PrintsTheIndentedScriptAsCp1252) {
  testutil::TempDir dir;
  // The argument is UTF-8; the script comes out in cp1252 ("\xE9" is e acute).
  const Result r = Qlx(dir, "script 'caf\xC3\xA9<REPEAT:0003><CTLD>x<CTLU><ENDREP><MM/DD/YY{Y}>'");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out,
            "Text: caf\xE9\nRepeat Start: 3\n   Control Key Down\n      Text: x\n"
            "   Control Key Up\nRepeat End\nDate: MM/DD/YY  (03/30/98)\n");
  EXPECT_EQ(r.err, "");
}

TEST(QlxScript, RebuildPrintsTheStoredTextAsRawBytes) {
  testutil::TempDir dir;
  const std::string file = dir / "text";
  const std::string text = "a\r\nb<MM/DD/YY{Y}><REPEAT:  12>\xE9";
  testutil::WriteBytes(file, testutil::Bytes(text.begin(), text.end()));
  const Result r = Qlx(dir, "script --rebuild --text-file '" + file + "'");
  EXPECT_EQ(r.code, 0) << r.err;
  // Rebuild writes tokens in their full stored form: "{Y}" gains "F000" and the repeat count "
  // 12" becomes "0012". The other bytes, CRLF and E9 included, are copied unchanged.
  EXPECT_EQ(r.out, "a\r\nb<MM/DD/YY{YF000}><REPEAT:0012>\xE9");
  // A Text line whose shown part holds a line break prints it as it is.
  EXPECT_EQ(Qlx(dir, "script --text-file '" + file + "'").out,
            "Text: a\r\nb\nDate: MM/DD/YY  (03/30/98)\nRepeat Start: 12\n   Text: \xE9\n");
  // Stored text beyond 5000 characters is cut between tokens, and the size message is shown.
  const std::string dates = dir / "dates";
  std::string many;
  for (int i = 0; i < 600; ++i) many += "<DD{Y}>";
  testutil::WriteBytes(dates, testutil::Bytes(many.begin(), many.end()));
  const Result cut = Qlx(dir, "script --rebuild --text-file '" + dates + "'");
  EXPECT_EQ(cut.code, 0);
  // Each "<DD{Y}>" rebuilds to the 11-character "<DD{YF000}>". 454 tokens make 4994 characters and
  // a 455th would make 5005, so the output stops after 454 whole tokens.
  EXPECT_EQ(cut.out.size(), 454u * 11);
  EXPECT_NE(cut.err.find("exceeds the 5000 character limit"), std::string::npos);
  // "--" lets macro text begin with a dash.
  EXPECT_EQ(Qlx(dir, "script --rebuild -- '--<BEEP>'").out, "--<BEEP>");
}

TEST(QlxScript, ReadsAMacroOfAFileAndRefusesMenusAndSystemMacros) {
  testutil::TempDir dir;
  const std::string file = dir / "work.qlx";
  store::MacroRecord menu = Macro("", store::kScopePopupMenu);
  menu.SetMenuItems({1});
  const auto bytes = testutil::Concat(
      {testutil::SystemRecord(1), Macro("<WMAX:\"CURRENT\"><BEEP>", store::kScopeGlobal), menu});
  testutil::WriteBytes(file, bytes);

  // Macro 2 is the global macro, and its two tokens give two lines.
  const Result ok = Qlx(dir, "script --file '" + file + "' --macro 2");
  EXPECT_EQ(ok.code, 0) << ok.err;
  EXPECT_EQ(ok.out, "Maximize Window - Current Win\nSound Beep\n");
  // Record 1 is the system macro and record 3 the popup menu. Neither has a script; each gives
  // exit code 1, no output and one error line.
  for (const char* n : {"1", "3"}) {
    const Result r = Qlx(dir, "script --file '" + file + "' --macro " + n);
    EXPECT_EQ(r.code, 1) << n;
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("has no script"), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
  // 9 lies past the file's three records.
  EXPECT_EQ(Qlx(dir, "script --file '" + file + "' --macro 9").code, 1);
  EXPECT_EQ(testutil::ReadBytes(file), bytes);
}

TEST(QlxScript, UsageErrors) {
  testutil::TempDir dir;
  EXPECT_EQ(Qlx(dir, "script --help").code, 0);
  // Missing files or values, --macro without --file and the reverse, macro 0, an unknown option,
  // and text together with --text-file all exit with 2.
  for (const char* args :
       {"script", "script a b", "script --bogus x", "script --text-file", "script --macro 1",
        "script --file f.qlx", "script --file f.qlx --macro 0", "script x --text-file t"}) {
    const Result r = Qlx(dir, args);
    EXPECT_EQ(r.code, 2) << args;
    EXPECT_NE(r.err.find("qlx script: "), std::string::npos) << args;
  }
  // A missing text file is a failure, exit code 1, not a usage error.
  EXPECT_EQ(Qlx(dir, "script --text-file '" + std::string(dir / "missing") + "'").code, 1);
}

}  // namespace
}  // namespace quillomat
