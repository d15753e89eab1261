#include "cli/listed_macros.h"

#include "startup/program_paths.h"
#include "startup/settings_file.h"
#include "store/macro_file_io.h"

namespace quillomat::cli {

ListedMacros ReadListedMacros(const std::string& path,
                              const std::optional<management::SortStrings>& sort) {
  ListedMacros listed;
  // The program loads at most this many macros; the list shows no more.
  const store::MacroFileContents contents =
      store::ReadMacroFileRecords(path, static_cast<size_t>(store::kMaxMacros));
  if (contents.status != store::ReadStatus::kOk) {
    listed.failure = path + ": " + contents.error;
    return listed;
  }
  // Only read: a missing settings file gives the defaults and stays missing.
  const startup::ProgramPaths paths = startup::ProgramPaths::FromEnvironment();
  std::string error;
  if (!startup::LoadSettings(paths.settings_file, paths.program_dir, listed.settings, &error)) {
    listed.failure = paths.settings_file + ": " + error;
    return listed;
  }
  const auto& s = listed.settings;
  const management::SortStrings strings =
      sort.value_or(management::SortStrings{s.primary_sort, s.activation_sort, s.scope_sort});
  std::vector<management::SortFields> fields;
  for (const auto& r : contents.records) {
    // The list sorts by the index's copy of the scope name: its first 20 characters.
    fields.push_back({static_cast<uint16_t>(r.activation.Get()),
                      static_cast<uint16_t>(r.scope.Get()), r.nickname.Get(),
                      r.scope_name.Get().substr(0, 20), r.trigword.Get()});
  }
  for (int n : management::SortMacros(fields, strings)) {
    listed.rows.push_back(contents.records[static_cast<size_t>(n - 1)]);
  }
  return listed;
}

}  // namespace quillomat::cli
