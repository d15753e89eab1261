#pragma once

// The small pieces the program's dialogs are built from.

#include <Qt>

#include <functional>
#include <optional>
#include <string_view>

#include "platform/forms.h"
#include "platform/message_boxes.h"

class QDialog;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QWidget;

namespace quillomat::ui {

// A dialog that stays on top, with a title and a close box only.
inline constexpr Qt::WindowFlags kOnTopDialog = Qt::Dialog | Qt::WindowStaysOnTopHint |
                                                Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                                                Qt::CustomizeWindowHint;

// Widgets carry object names, which the dialogs' refusals use to name the field that gets the
// focus. Texts are UTF-8 ("&" marks the mnemonic).
QLineEdit* Edit(QWidget* parent, const char* name, int max_length = 32767);
QPushButton* Button(QWidget* parent, const char* name, const char* text);
// "&Ok" (or another default button) and "&Cancel" (also Escape) in a row at the right.
QHBoxLayout* OkCancel(QDialog* dialog, const char* ok_name, const char* ok_text, QPushButton** ok);
void CentreOnScreen(QWidget* window);
// Shows a refusal of a dialog's checks (one without text has been answered already) and focuses
// the control it names; true when there was a refusal, so the dialog stays open.
bool Refused(QDialog* dialog, platform::MessageBoxes& boxes,
             const std::optional<platform::FormRefusal>& refusal);

// "&Help": opens the help page at the dialog's keyword through the opener that the program
// sets once at start (none in tests, where the button does nothing).
using HelpOpener = std::function<void(std::string_view keyword)>;
void SetHelpOpener(HelpOpener opener);
void OpenHelp(std::string_view keyword);
QPushButton* HelpButton(QWidget* parent, const char* keyword);

}  // namespace quillomat::ui
