#pragma once

// A font of the settings as Qt draws it, and back (the colour stays with the settings). Needs
// Qt Gui only, so the printed list of "qlx print" uses it too.

#include <QFont>
#include <cstdint>

#include "startup/settings.h"

namespace quillomat::ui {

QFont ToQFont(const startup::FontDescriptor& font);
startup::FontDescriptor FromQFont(const QFont& font, int64_t color);

}  // namespace quillomat::ui
