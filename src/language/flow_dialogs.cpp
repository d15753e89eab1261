/*
 * Implements the delay, repeat, speed, clipboard, remark and web dialogs. FromRecord turns a
 * stored record back into the text of the boxes; OkButtonClick reads the boxes, refuses an
 * out-of-range value or a ">" with the focus on that control, and otherwise stores the token and
 * the record values. A real value is rounded to hundredths once, and that same rounded value goes
 * into both the token text and the record, so they cannot differ. Whole numbers in tokens are
 * zero-padded to four digits through ZeroPadded.
 */
#include "language/flow_dialogs.h"

#include <cmath>
#include <cstdio>

#include "platform/files.h"

namespace quillomat::language {

namespace {

// A real value as a line shows it in its box: at most two decimals, no trailing zeros.
std::string Compact(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", value);
  std::string result = text;
  while (result.back() == '0') result.pop_back();
  // 1.5 gives "1.50" then "1.5"; 2 gives "2.00" then "2." then "2"; -0.001 gives "-0.00", ends as
  // "-0" and is returned as "0".
  if (result.back() == '.') result.pop_back();
  return result == "-0" ? "0" : result;
}

// The value as its token writes it, with two decimals; adding 0.0 turns -0 into 0.
double Hundredths(double value) { return std::round(value * 100.0) / 100.0 + 0.0; }

// Token("<DELAY:", "01.50") gives "<DELAY:01.50>".
std::string Token(const char* prefix, const std::string& parameter) {
  return std::string(prefix) + parameter + ">";
}

}  // namespace

std::optional<FormRefusal> RefuseCommandEnd(const std::string& text, const char* field) {
  // A ">" anywhere in the text is refused, not only at its end.
  if (text.find('>') != std::string::npos) return DialogError(kTextEndsCommand, field);
  return std::nullopt;
}

// --- Set Delay --------------------------------------------------------------------------------

Delay2Controls TDoDelay2::Defaults() { return {"", DelayUnit::kSeconds}; }

Delay2Controls TDoDelay2::FromRecord(const TDelayRec& r) {
  // Only a unit of exactly 1.0 shows as seconds; any other unit shows as whole milliseconds, with
  // the amount rounded by lround.
  if (r.unit == 1.0) return {Compact(r.amount), DelayUnit::kSeconds};
  return {std::to_string(std::lround(r.amount)), DelayUnit::kMilliseconds};
}

std::optional<FormRefusal> TDoDelay2::OkButtonClick(const Delay2Controls& c) {
  if (c.unit == DelayUnit::kSeconds) {
    const auto seconds = DecimalNumber(c.delay_time);
    // A value that the token's two decimals would write as 00.00 is no delay either.
    if (!seconds || *seconds <= 0 || *seconds > 60 || Hundredths(*seconds) <= 0) {
      return DialogError(kDelaySecondsRange, "delay_time");
    }
    // 1.234 becomes 1.23 and the token "<DELAY:01.23>"; 60 gives "<DELAY:60.00>". The record keeps
    // the unit 1.0 and the rounded amount.
    const double amount = Hundredths(*seconds);
    SetResult(Token("<DELAY:", TwoDecimals(amount)), {1.0, amount});
  } else {
    const auto milliseconds = WholeNumber(c.delay_time);
    // Any value from 1 up to the 9 digits that WholeNumber allows is accepted; 5 gives
    // "<MSD:0005>" and 12345 gives "<MSD:12345>" because padding never shortens.
    if (!milliseconds || *milliseconds <= 0) return DialogError(kValueAboveZero, "delay_time");
    SetResult(Token("<MSD:", ZeroPadded(*milliseconds, 4)), {2.0, double(*milliseconds)});
  }
  return std::nullopt;
}

// --- Repeat Options ---------------------------------------------------------------------------

RepeatControls TDoRepeat::Defaults() { return {RepeatKind::kStart, ""}; }

RepeatControls TDoRepeat::FromRecord(const TRepeatRec& r) {
  // A kind outside 1..4 falls back to a plain start, and the value box is filled only for the
  // kinds that use it.
  const auto kind =
      r.kind >= 1 && r.kind <= 4 ? static_cast<RepeatKind>(r.kind) : RepeatKind::kStart;
  const bool has_value = kind == RepeatKind::kStart || kind == RepeatKind::kCounter;
  return {kind, has_value ? std::to_string(r.value) : ""};
}

std::optional<FormRefusal> TDoRepeat::OkButtonClick(const RepeatControls& c) {
  switch (c.kind) {
    case RepeatKind::kStart: {
      const auto count = WholeNumber(c.value);
      if (!count || *count <= 0) return DialogError(kValueAboveZero, "value");
      // 12 gives "<REPEAT:0012>"; the record keeps kind 1 and the count.
      SetResult(Token("<REPEAT:", ZeroPadded(*count, 4)), {1, *count});
      break;
    }
    case RepeatKind::kPromptStart:
      SetResult("<PROMPTREP>", {2, 0});
      break;
    case RepeatKind::kEnd:
      SetResult("<ENDREP>", {3, 0});
      break;
    case RepeatKind::kCounter: {
      const auto width = WholeNumber(c.value);
      if (!width || *width < 1 || *width > 4) return DialogError(kCounterWidth, "value");
      // The width is written as that many I's: 3 gives "<III>".
      SetResult("<" + std::string(*width, 'I') + ">", {4, *width});
      break;
    }
  }
  return std::nullopt;
}

// --- Speed ------------------------------------------------------------------------------------

SpeedControls TDoSpeed::Defaults() { return {SpeedKind::kKeyboard, ""}; }

SpeedControls TDoSpeed::FromRecord(const TSpeedRec& r) {
  // Kind 3 shows the playback factor; any other kind shows milliseconds, as mouse for kind 2 and
  // as keyboard otherwise.
  if (r.kind == 3) return {SpeedKind::kMacro, Compact(r.factor)};
  return {r.kind == 2 ? SpeedKind::kMouse : SpeedKind::kKeyboard, std::to_string(r.milliseconds)};
}

std::optional<FormRefusal> TDoSpeed::OkButtonClick(const SpeedControls& c) {
  if (c.kind == SpeedKind::kMacro) {
    const auto factor = DecimalNumber(c.value);
    if (!factor || *factor < 0) return DialogError(kValueZeroOrMore, "value");
    const double rounded = Hundredths(*factor);
    // Checked after rounding, so 99.996 rounds to 100 and is refused, while 99.994 becomes 99.99
    // and is accepted.
    if (rounded >= 100) return DialogError(kFactorTooLarge, "value");
    SetResult(Token("<SPEED:", TwoDecimals(rounded)), {3, 0, rounded});
    return std::nullopt;
  }
  const auto milliseconds = WholeNumber(c.value);
  if (!milliseconds || *milliseconds < 0) return DialogError(kValueZeroOrMore, "value");
  const bool mouse = c.kind == SpeedKind::kMouse;
  SetResult(Token(mouse ? "<SPMSE:" : "<SPKEY:", ZeroPadded(*milliseconds, 4)),
            {mouse ? 2 : 1, *milliseconds, 1.0});
  return std::nullopt;
}

// --- Clipboard --------------------------------------------------------------------------------

ClipboardControls TDoClipboard::Defaults() { return {ClipKind::kStartCopy, ""}; }

ClipboardControls TDoClipboard::FromRecord(const TClipRec& r) {
  // A kind outside 1..5 falls back to start copy; the file text is kept whatever the kind.
  const auto kind =
      r.kind >= 1 && r.kind <= 5 ? static_cast<ClipKind>(r.kind) : ClipKind::kStartCopy;
  return {kind, r.file};
}

std::optional<FormRefusal> TDoClipboard::OkButtonClick(const ClipboardControls& c) {
  switch (c.kind) {
    case ClipKind::kStartCopy:
      SetResult("<BEGCLIP>", {1, ""});
      break;
    case ClipKind::kEndCopy:
      SetResult("<ENDCLIP>", {2, ""});
      break;
    case ClipKind::kFileCopy: {
      const std::string file = platform::ShortPath(Trimmed(c.path));
      // Only copying from a file needs a path; the other kinds take no parameter and store an
      // empty file.
      if (file.empty()) return DialogError(kTextFileMissing, "path");
      if (auto refusal = RefuseCommandEnd(file, "path")) return refusal;
      SetResult(Token("<CLIPF:", file), {3, file});
      break;
    }
    case ClipKind::kCopy:
      SetResult("<CLIPC>", {4, ""});
      break;
    case ClipKind::kPaste:
      SetResult("<CLIPP>", {5, ""});
      break;
  }
  return std::nullopt;
}

// --- Remark -----------------------------------------------------------------------------------

RemarkControls TDoRemark::Defaults() { return {""}; }

RemarkControls TDoRemark::FromRecord(const TStringRec& r) { return {r.text}; }

std::optional<FormRefusal> TDoRemark::OkButtonClick(const RemarkControls& c) {
  const std::string comment = Trimmed(c.comment);
  // An empty remark is accepted and gives "<REM:>".
  if (auto refusal = RefuseCommandEnd(comment, "comment")) return refusal;
  SetResult(Token("<REM:", comment), {comment});
  return std::nullopt;
}

// --- Internet Web Site / Internet FTP ---------------------------------------------------------

const char* TDoWebStuff::caption() const {
  // The kind is fixed at construction, so caption, help keyword, label and token always agree.
  return kind_ == WebKind::kWebSite ? "Internet Web Site" : "Internet FTP";
}

const char* TDoWebStuff::help_keyword() const {
  return kind_ == WebKind::kWebSite ? "Web Site URL" : "Web FTP";
}

const char* TDoWebStuff::label() const {
  return kind_ == WebKind::kWebSite ? "Web Site URL" : "FTP URL";
}

WebControls TDoWebStuff::Defaults(WebKind kind) {
  return {kind == WebKind::kWebSite ? "http://" : "ftp://"};
}

WebControls TDoWebStuff::FromRecord(const TStringRec& r) { return {r.text}; }

std::optional<FormRefusal> TDoWebStuff::OkButtonClick(const WebControls& c) {
  std::string address = Trimmed(c.address);
  if (kind_ == WebKind::kWebSite && address.size() >= 3) {
    std::string start = address.substr(0, 3);
    for (char& ch : start) {
      if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    }
    if (start == "WWW") address.insert(0, "http://");
  }
  // The check runs after the prefix is added; an empty address is not refused.
  if (auto refusal = RefuseCommandEnd(address, "address")) return refusal;
  SetResult(Token(kind_ == WebKind::kWebSite ? "<HTTP:" : "<FTP:", address), {address});
  return std::nullopt;
}

}  // namespace quillomat::language
