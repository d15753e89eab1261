/*
 * Converts a settings font descriptor to a QFont and back; FromQFont takes the colour as a
 * separate argument because QFont carries none.
 */
#include "ui/fonts.h"

#include "platform/qt/qt_text.h"

namespace quillomat::ui {

QFont ToQFont(const startup::FontDescriptor& f) {
  QFont font(qtp::ToQString(f.name));
  // A size of zero or less leaves Qt's default point size.
  if (f.size > 0) font.setPointSize(f.size);
  font.setBold(f.bold);
  font.setItalic(f.italic);
  font.setUnderline(f.underline);
  font.setStrikeOut(f.strikeout);
  return font;
}

startup::FontDescriptor FromQFont(const QFont& font, int64_t color) {
  startup::FontDescriptor f;
  f.name = qtp::FromQString(font.family());
  // pointSize() is -1 for a pixel-sized font, and then the descriptor keeps its default size.
  f.size = font.pointSize() > 0 ? font.pointSize() : f.size;
  f.color = color;
  f.bold = font.bold();
  f.italic = font.italic();
  f.underline = font.underline();
  f.strikeout = font.strikeOut();
  return f;
}

}  // namespace quillomat::ui
