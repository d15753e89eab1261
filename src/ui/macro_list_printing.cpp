/*
 * Prints the macro list on any paged paint device. PrintMacroListOn measures text with the chosen
 * font at the device's resolution and has the management code compute a layout for the device's
 * page size. It then begins a painter with that font and colour and hands over to PaintMacroList.
 * PaintMacroList walks the laid-out items in order, moving forward one page at a time, and draws
 * each text at its place.
 */
#include "ui/macro_list_printing.h"

#include <QFontMetrics>
#include <QPagedPaintDevice>
#include <QPainter>

#include "platform/qt/qt_text.h"
#include "ui/fonts.h"

namespace quillomat::ui {

namespace {

// The settings keep a colour as 0x00BBGGRR; a system colour (high bits set) prints black.
QColor TextColour(int64_t value) {
  // Negative values and values above 0xFFFFFF become black. For example, 0x0000FF is red 255 and
  // 0xFF0000 is blue 255.
  if (value < 0 || value > 0xFFFFFF) return Qt::black;
  return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                static_cast<int>((value >> 16) & 0xFF));
}

}  // namespace

bool PaintMacroList(QPainter& painter, QPagedPaintDevice& device,
                    const management::PrintLayout& layout) {
  const QFontMetrics metrics(painter.font(), &device);
  int page = 0;
  for (const auto& item : layout.items) {
    // For example, an item on page 2 while page 0 is current triggers two newPage calls. The loop
    // never goes back, so an item with a lower page number is drawn on the current page.
    while (page < item.page) {
      if (!device.newPage()) return false;
      ++page;
    }
    // The item's y is the top of its text; drawText wants the base line.
    painter.drawText(QPoint(item.x, item.y + metrics.ascent()), qtp::ToQString(item.text));
  }
  return true;
}

bool PrintMacroListOn(QPagedPaintDevice& device, const std::string& macro_file,
                      const std::vector<management::PrintRow>& rows,
                      const startup::FontDescriptor& font, int copies) {
  const QFont print_font = ToQFont(font);
  const QFontMetrics metrics(print_font, &device);
  const management::PrintLayout layout = management::LayoutMacroList(
      macro_file, rows, device.width(), device.height(), copies, [&metrics](const std::string& t) {
        // Measurements use metrics built against the device, so the layout matches the device's
        // resolution rather than the screen's.
        return management::TextSize{metrics.horizontalAdvance(qtp::ToQString(t)), metrics.height()};
      });
  QPainter painter;
  if (!painter.begin(&device)) return false;
  painter.setFont(print_font);
  painter.setPen(TextColour(font.color));
  const bool painted = PaintMacroList(painter, device, layout);
  // end is called even when painting failed, and both results must succeed.
  return painter.end() && painted;
}

}  // namespace quillomat::ui
