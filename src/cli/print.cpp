// "qlx print": the printed macro list drawn into a PDF file. The only subcommand that needs
// Qt (Gui, for the fonts and the PDF writer); its application object exists only while it runs.

#include <QBuffer>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <iostream>
#include <optional>

#include "cli/commands.h"
#include "cli/listed_macros.h"
#include "cli/options.h"
#include "management/reports.h"
#include "platform/durable_file.h"
#include "platform/files.h"
#include "platform/message_boxes.h"
#include "ui/macro_list_printing.h"

namespace quillomat::cli {

namespace {

constexpr char kUsage[] =
    "usage: qlx print FILE.QLX --pdf OUT.PDF [--copies N] [--sort P,A,S]\n\n"
    "Prints the macro list as \"Print Macro List\" does, into a PDF file of A4 pages: \"Macro\n"
    "File: \" and the file's full path, then one row per macro in the order of the main\n"
    "window's list (activation, nickname, scope), in the \"Print List Font\" of the settings\n"
    "file (QUILX.INI). An existing file is replaced whole. The macro file and the settings\n"
    "file are only read. No display is needed.\n\n"
    "  --pdf OUT.PDF  the file to write\n"
    "  --copies N     N copies (1..999, default 1), each starting on a new page\n"
    "  --sort P,A,S   list in these orders instead of the settings file's: P a permutation\n"
    "                 of 123 (1 activation, 2 nickname, 3 scope), A of 123 (1 hot key,\n"
    "                 2 Trigword, 3 timed macro), S of 12345 (1 global, 2 window, 3 program,\n"
    "                 4 popup menu, 5 system); for example --sort 213,123,12345\n";

constexpr int kMaxCopies = 999;

int Usage(const std::string& problem) {
  std::cerr << "qlx print: " << problem << " (qlx print --help)\n";
  return kExitUsage;
}

std::optional<int> Copies(const std::string& text) {
  if (text.empty() || text.size() > 3) return std::nullopt;
  int n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  return n >= 1 && n <= kMaxCopies ? std::optional<int>(n) : std::nullopt;
}

}  // namespace

int RunPrint(const std::vector<std::string>& args) {
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    std::cout << kUsage;
    return kExitOk;
  }
  std::optional<std::string> path, pdf;
  int copies = 1;
  std::optional<management::SortStrings> sort;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    std::optional<std::string> value;
    if (TakeOption(args, i, "--pdf", value)) {
      pdf = value;
      if (!pdf || pdf->empty()) return Usage("--pdf needs a file name");
    } else if (TakeOption(args, i, "--copies", value)) {
      const std::optional<int> n = value ? Copies(*value) : std::nullopt;
      if (!n) return Usage("--copies takes a whole number from 1 to 999");
      copies = *n;
    } else if (TakeOption(args, i, "--sort", value)) {
      if (auto problem = ReadSortOption(value, sort)) return Usage(*problem);
    } else if (auto problem = TakeMacroFile(a, path)) {
      return Usage(*problem);
    }
  }
  if (!path) return Usage("expected one macro file");
  if (!pdf) return Usage("--pdf names the PDF file to write");

  const ListedMacros listed = ReadListedMacros(*path, sort);
  if (!listed.failure.empty()) {
    std::cerr << "qlx print: " << listed.failure << "\n";
    return kExitFailure;
  }
  std::vector<management::PrintRow> rows;
  for (const auto& macro : listed.rows) rows.push_back(management::PrintRowOf(macro));

  // Fonts and the PDF writer need an application object, never a display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Qt's notes (a missing runtime folder, font substitutions) are not the command's output:
  // standard error carries one line, and only on failure.
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
  int argc = 1;
  char name[] = "qlx";
  char* argv[] = {name, nullptr};
  QGuiApplication app(argc, argv);

  // Drawn in memory first, then written whole through a temporary file: a failed write leaves
  // no half file and an existing one as it was.
  QByteArray bytes;
  bool printed = false;
  {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setTitle(management::kPrintJobTitle);
    writer.setCreator("qlx");
    printed = ui::PrintMacroListOn(writer, platform::FullPath(*path), rows,
                                   listed.settings.print_list_font, copies);
  }
  std::string error;
  if (!printed || !platform::ReplaceFileAtomically(
                      *pdf,
                      [&bytes](int fd) {
                        return platform::WriteAll(fd, bytes.constData(),
                                                  static_cast<size_t>(bytes.size()));
                      },
                      &error)) {
    std::cerr << "qlx print: " << *pdf << ": cannot be written"
              << (error.empty() ? "" : " (" + error + ")") << "\n";
    return kExitFailure;
  }
  return kExitOk;
}

}  // namespace quillomat::cli
