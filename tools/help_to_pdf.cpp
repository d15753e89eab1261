// help_to_pdf: makes the user guide from the help pages at build time, so that the guide
// always says what the help says.
//
//   help_to_pdf HELP_DIR OUT.pdf
//
// The contents page (index.html) comes first, then every page it links to, in the order of
// its links, each on a new sheet.

#include <QFile>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QStringList>
#include <QTextDocument>
#include <cstdio>

namespace {

bool ReadPage(const QString& path, QString& text) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "help_to_pdf: cannot read %s\n", qPrintable(path));
    return false;
  }
  text = QString::fromUtf8(file.readAll());
  return true;
}

// What stands between <body> and </body>.
QString Body(const QString& page) {
  static const QRegularExpression body("<body[^>]*>(.*)</body>",
                                       QRegularExpression::DotMatchesEverythingOption);
  const QRegularExpressionMatch m = body.match(page);
  return m.hasMatch() ? m.captured(1) : page;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: help_to_pdf HELP_DIR OUT.pdf\n");
    return 2;
  }
  const QString dir = QString::fromLocal8Bit(argv[1]);
  QString contents;
  if (!ReadPage(dir + "/index.html", contents)) return 1;

  QStringList pages{"index.html"};
  static const QRegularExpression link("href=\"([A-Za-z0-9_-]+\\.html)(#[^\"]*)?\"");
  for (auto it = link.globalMatch(contents); it.hasNext();) {
    const QString page = it.next().captured(1);
    if (!pages.contains(page)) pages << page;
  }

  QString html = "<html><body>";
  for (qsizetype i = 0; i < pages.size(); ++i) {
    QString page;
    if (!ReadPage(dir + "/" + pages[i], page)) return 1;
    html += i == 0 ? QString("<div>") : QString("<div style=\"page-break-before: always\">");
    html += Body(page) + "</div>";
  }
  html += "</body></html>";

  const QString out = QString::fromLocal8Bit(argv[2]);
  QFile::remove(out);
  {
    QPdfWriter writer(out);
    writer.setTitle("Quillomat User Guide");
    writer.setCreator("Quillomat");
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
    QTextDocument document;
    document.setDefaultStyleSheet(
        "h1 { font-size: 18pt; } h2 { font-size: 14pt; } h3 { font-size: 12pt; }"
        "code { font-family: monospace; } dt { font-weight: bold; }");
    document.setHtml(html);
    document.print(&writer);
  }
  if (!QFile::exists(out) || QFile(out).size() == 0) {
    std::fprintf(stderr, "help_to_pdf: %s was not written\n", qPrintable(out));
    return 1;
  }
  return 0;
}
