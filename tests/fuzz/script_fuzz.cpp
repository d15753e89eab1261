// Any byte string makes a script without crashing, every line of it is known by its display
// text, and storing the script is stable: the text stored from the script of stored text is
// that same text, with the same commands in the same order.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "language/script_view.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

std::vector<int> Commands(const std::vector<quillomat::language::ScriptLine>& lines) {
  std::vector<int> commands;
  for (const auto& line : lines) {
    const int command = quillomat::language::IdentifyLine(line.text);
    Check(command >= 1 && command <= quillomat::language::kScriptCommands);
    Check(line.text.size() <= quillomat::language::kMaxDisplayText);
    commands.push_back(command);
  }
  return commands;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quillomat::language;
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<ScriptLine> lines = BuildTheScript(text);
  SetIndents(lines);
  const std::vector<int> commands = Commands(lines);
  for (size_t i = 0; i < lines.size(); ++i) {
    Check(!EncodeLine(commands[i], lines[i].params).empty());
  }

  const StoredScript once = ScriptToStoredText(lines);
  std::vector<ScriptLine> again = BuildTheScript(once.text);
  SetIndents(again);
  if (!once.truncated) Check(Commands(again) == commands);
  const StoredScript twice = ScriptToStoredText(again);
  Check(twice.text == once.text);
  return 0;
}
