/*
 * Keeps an INI-style profile as a list of lines, each with its raw text and, for a section header
 * or a key line, the parsed name and value. Read loads the bytes through ReadOutsideFile and Parse
 * splits them; Get finds names with a cp1252 case fold; Set edits or inserts lines so that lines
 * it does not touch, comments and blanks among them, keep their text. Text joins the raw lines
 * with CRLF and Write replaces the file as a whole. Lookups take the first matching section and,
 * inside it, the first matching key.
 */
#include "startup/profile_file.h"

#include <filesystem>
#include <system_error>

#include "platform/durable_file.h"
#include "platform/outside_file.h"

namespace quillomat::startup {
namespace {

// The newline is not a blank because Parse has already split the lines at it.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// cp1252 lower case: ASCII, the Latin-1 letters and the four letters of the 0x80 block.
unsigned char FoldCase(unsigned char c) {
  // Both names go through the same fold, so the mapping only has to send each capital to its small
  // letter.
  if (c >= 'A' && c <= 'Z') return c + 0x20;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
  switch (c) {
    case 0x8A:
    case 0x8C:
    case 0x8E:
      return c + 0x10;
    case 0x9F:
      return 0xFF;
    default:
      return c;
  }
}

bool IsQuote(char c) { return c == '"' || c == '\''; }

// The value as a reader sees it: one pair of matching quotes around it dropped.
std::string_view Unquote(std::string_view value) {
  // The size check keeps a lone quote character as it is; "'a b'" gives a b, while a value that
  // opens with " and closes with ' stays as it is.
  if (value.size() > 1 && IsQuote(value.front()) && value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

// The text to write for a value, so that reading it gives the value back.
std::string Encode(std::string_view value) {
  // Quotes are added only where reading would change the value: its outer blanks would be trimmed,
  // or a matching outer pair would be dropped. For a value "hi" held in double quotes, the text
  // written has two quote marks at each end, and Unquote removes just the outer pair. Inner quotes
  // need no escape.
  const bool needs_quotes =
      !value.empty() &&
      (IsBlank(value.front()) || IsBlank(value.back()) ||
       (value.size() > 1 && IsQuote(value.front()) && value.back() == value.front()));
  if (!needs_quotes) return std::string(value);
  std::string out;
  out.reserve(value.size() + 2);
  out += '"';
  out += value;
  out += '"';
  return out;
}

}  // namespace

bool ProfileNamesEqual(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (FoldCase(static_cast<unsigned char>(a[i])) != FoldCase(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

ProfileFile::ReadStatus ProfileFile::Read(const std::string& path, std::string* error) {
  lines_.clear();
  const platform::OutsideText file = platform::ReadOutsideFile(path, kMaxProfileBytes);
  // The error text is passed on whatever the outcome.
  if (error) *error = file.error;
  // A missing file and an unreadable one are told apart; lines_ is left empty in both cases.
  if (file.status == platform::OutsideStatus::kMissing) return ReadStatus::kMissing;
  if (!file.ok()) return ReadStatus::kUnreadable;
  Parse(file.bytes);
  return ReadStatus::kRead;
}

void ProfileFile::Parse(std::string_view text) {
  lines_.clear();
  std::size_t pos = 0;
  // Empty text gives no lines, and a final line break adds no empty line.
  while (pos < text.size()) {
    std::size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = text.size();
    Line line;
    line.raw = std::string(text.substr(pos, end - pos));
    pos = end;
    if (pos < text.size() && text[pos] == '\r') ++pos;
    // A lone CR, a lone LF and a CR LF pair each end one line: "a\r\n\nb" gives "a", "" and "b".
    if (pos < text.size() && text[pos] == '\n' && (end == pos || text[pos - 1] == '\r')) ++pos;

    std::string_view body = Trim(line.raw);
    // A byte-order mark left by an editor must not hide the first section.
    if (lines_.empty() && body.substr(0, 3) == "\xEF\xBB\xBF") body = Trim(body.substr(3));
    // A header without "]" takes the rest of the line as its name.
    if (!body.empty() && body.front() == '[') {
      const std::size_t close = body.find(']');
      line.kind = Kind::kSection;
      line.name = std::string(Trim(
          body.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1)));
    } else if (!body.empty() && body.front() != ';') {
      const std::size_t eq = body.find('=');
      if (eq != std::string_view::npos && !Trim(body.substr(0, eq)).empty()) {
        line.kind = Kind::kKey;
        line.name = std::string(Trim(body.substr(0, eq)));
        // The value is trimmed, so its outer blanks survive only inside quotes.
        line.value = std::string(Trim(body.substr(eq + 1)));
      }
    }
    lines_.push_back(std::move(line));
  }
}

std::size_t ProfileFile::FindSection(std::string_view section) const {
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (lines_[i].kind == Kind::kSection && ProfileNamesEqual(lines_[i].name, section)) return i;
  }
  return lines_.size();
}

std::size_t ProfileFile::FindKey(std::size_t header, std::string_view key) const {
  // The search stops at the next header, so the same key in a later section is never found.
  for (std::size_t i = header + 1; i < lines_.size() && lines_[i].kind != Kind::kSection; ++i) {
    if (lines_[i].kind == Kind::kKey && ProfileNamesEqual(lines_[i].name, key)) return i;
  }
  return lines_.size();
}

std::optional<std::string> ProfileFile::Get(std::string_view section, std::string_view key,
                                            std::size_t max_chars) const {
  const std::size_t header = FindSection(section);
  if (header == lines_.size()) return std::nullopt;
  const std::size_t at = FindKey(header, key);
  if (at == lines_.size()) return std::nullopt;
  // The cut to max_chars comes after unquoting, so the quotes do not count.
  return std::string(Unquote(lines_[at].value).substr(0, max_chars));
}

std::string ProfileFile::Get(std::string_view section, std::string_view key,
                             std::string_view default_value, std::size_t max_chars) const {
  auto value = Get(section, key, max_chars);
  // The default is trimmed and unquoted as if it had been read from the file.
  return value ? *value : std::string(Unquote(Trim(default_value)).substr(0, max_chars));
}

void ProfileFile::Set(std::string_view section, std::string_view key, std::string_view value) {
  // The value is cut at its first line break, so it cannot spill into extra lines.
  value = value.substr(0, value.find_first_of("\r\n"));
  Line line;
  line.kind = Kind::kKey;
  line.name = std::string(key);
  line.value = Encode(value);

  const std::size_t header = FindSection(section);
  if (header == lines_.size()) {
    // A blank line separates a new section from the text before it, unless the last line is
    // already blank.
    if (!lines_.empty() && !Trim(lines_.back().raw).empty()) lines_.push_back(Line{});
    Line head;
    head.kind = Kind::kSection;
    head.name = std::string(section);
    head.raw = "[" + head.name + "]";
    lines_.push_back(std::move(head));
    line.raw = line.name + "=" + line.value;
    lines_.push_back(std::move(line));
    return;
  }
  const std::size_t at = FindKey(header, key);
  if (at != lines_.size()) {
    Line& old = lines_[at];  // keeps the spelling of the name it already has
    // The raw text is rebuilt from name and value, so the line's old spacing around "=" is lost.
    old.value = line.value;
    old.raw = old.name + "=" + old.value;
    return;
  }
  // A new key goes after the section's last key line, so comments and blanks that close the
  // section stay below it; a section with no keys gets it straight after its header.
  std::size_t insert_at = header + 1;
  for (std::size_t i = header + 1; i < lines_.size() && lines_[i].kind != Kind::kSection; ++i) {
    if (lines_[i].kind == Kind::kKey) insert_at = i + 1;
  }
  line.raw = line.name + "=" + line.value;
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insert_at), std::move(line));
}

std::string ProfileFile::Text() const {
  std::string out;
  std::size_t size = 0;
  // Two bytes per line for the CRLF.
  for (const Line& line : lines_) size += line.raw.size() + 2;
  out.reserve(size);
  for (const Line& line : lines_) {
    out += line.raw;
    out += "\r\n";
  }
  return out;
}

bool ProfileFile::Write(const std::string& path) const {
  namespace fs = std::filesystem;
  // An empty path is refused and nothing is written.
  if (path.empty()) return false;
  // A link (a managed dotfile) is written through: its target gets the new content.
  const fs::path target(platform::ReplacementTarget(path));
  const fs::path folder = target.parent_path();
  std::error_code ec;
  if (!folder.empty() && !fs::exists(folder, ec)) {
    fs::create_directories(folder, ec);
    if (ec) return false;
  }
  const std::string text = Text();
  // The whole text is written before it takes the target's place, so a failed write leaves the old
  // file.
  return platform::ReplaceFileAtomically(
      target.string(), [&](int fd) { return platform::WriteAll(fd, text.data(), text.size()); });
}

}  // namespace quillomat::startup
