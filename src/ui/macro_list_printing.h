#pragma once

// The printed macro list on any paged device: the printer of "&Print Macro List" and the PDF
// file of "qlx print" get the same layout from the same code. Needs Qt Gui only.

#include <QFont>
#include <string>
#include <vector>

#include "management/reports.h"
#include "startup/settings.h"

class QPagedPaintDevice;
class QPainter;

namespace quillomat::ui {

// Draws the layout's texts with painter (begun on device, its font set), starting a new page of
// device before each page after the first. False when a page cannot be begun.
bool PaintMacroList(QPainter& painter, QPagedPaintDevice& device,
                    const management::PrintLayout& layout);

// Lays the list out for the device's page and draws it: "Macro File: " + macro_file, then the
// rows, copies times. False when the device cannot be painted on (a printer or file that
// cannot be opened) or a page cannot be begun.
bool PrintMacroListOn(QPagedPaintDevice& device, const std::string& macro_file,
                      const std::vector<management::PrintRow>& rows,
                      const startup::FontDescriptor& font, int copies);

}  // namespace quillomat::ui
