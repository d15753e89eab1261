#pragma once

// A window-scoped macro names its window by a part of the window's title, a program-scoped
// one its program by a part of the program's file name; hot keys, Trigwords, the scheduler
// and the menu of the window in front all match them the same way.

#include <string>
#include <string_view>

#include "platform/locale.h"

namespace quillomat::activation {

// True when the scope name occurs in the title or program name, in any case. An empty scope
// name names no window and no program.
inline bool ScopeNameMatches(std::string_view scope_name, std::string_view title_or_program) {
  return !scope_name.empty() &&
         platform::Cp1252Upper(title_or_program).find(platform::Cp1252Upper(scope_name)) !=
             std::string::npos;
}

}  // namespace quillomat::activation
