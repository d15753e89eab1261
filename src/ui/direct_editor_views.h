#pragma once

// "Modify Hot Key" and "Enter Keystrokes" as Qt dialogs: a text box with buttons and menus that
// put tokens in at the caret. The logic is management/direct_editors.h; the command dialogs
// come through the runner the caller gives.

#include <QDialog>
#include <functional>
#include <string>

#include "management/direct_editors.h"
#include "platform/message_boxes.h"
#include "platform/processes.h"
#include "platform/windows.h"

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace quillomat::ui {

// Opens the dialog of a command (a command number, or management::kInsertSymbol) for a new
// command in its direct-text mode; the token it gives, empty when cancelled.
using CommandTokenRunner = std::function<std::string(int command, QWidget* parent)>;

// What the editors need from the program around them.
struct EditorServices {
  platform::MessageBoxes& boxes;
  platform::Windows& windows;
  platform::Processes& processes;
  CommandTokenRunner run_dialog;
  // "Se&t Schedule" of a timed macro: the schedule dialog on the working record.
  std::function<void(QWidget* parent)> set_schedule;
};

// The text box with its token buttons, the "Miscellaneous" list and the "&Keys" and "FKe&ys"
// menus, shared by both editors.
class TokenTextBox : public QObject {
  Q_OBJECT

 public:
  TokenTextBox(QDialog* dialog, platform::MessageBoxes& boxes, const std::string& macro_text);

  QPlainTextEdit* edit() const { return edit_; }
  QGridLayout* key_buttons() const { return keys_; }
  QWidget* miscellaneous() const { return misc_; }
  void AddMenus(QMenuBar* bar);
  // The text as macro text (line breaks CR LF).
  std::string MacroText() const;
  // Puts the token in at the caret, or says why not.
  void Insert(const std::string& token);

 private:
  QDialog* dialog_;
  platform::MessageBoxes& boxes_;
  QPlainTextEdit* edit_ = nullptr;
  QGridLayout* keys_ = nullptr;
  QWidget* misc_ = nullptr;
};

// The header both macro editors show: nickname, icon, what starts the macro (the hot key's name,
// "Se&t Schedule" or the Trigword) and the scope with "S&elect". caption gives the dialog's
// caption for a scope; it follows every choice of scope and of "S&elect".
class MacroHeaderBox : public QObject {
  Q_OBJECT

 public:
  MacroHeaderBox(QDialog* dialog, management::MacroHeader& header, const EditorServices& services,
                 const std::string& heading,
                 std::function<std::string(management::ScopeChoice)> caption);

  // The nickname, the icon and what starts the macro, in a grid of two columns (a caller may
  // add to its third); the scope's box.
  QGridLayout* names() const { return names_; }
  QWidget* scope_box() const { return scope_box_; }
  QLineEdit* nickname() const { return nickname_; }
  management::HeaderControls Controls() const;

 private:
  management::ScopeChoice Scope() const;
  void UpdateCaption();
  void SelectClick();
  void IconClick();
  void IconReset();
  void ShowIcon();

  QDialog* dialog_;
  management::MacroHeader& header_;
  const EditorServices& services_;
  std::function<std::string(management::ScopeChoice)> caption_;
  QGridLayout* names_ = nullptr;
  QWidget* scope_box_ = nullptr;
  QLineEdit* nickname_ = nullptr;
  QLineEdit* trigword_ = nullptr;
  QRadioButton* scopes_[3] = {};
  QPushButton* select_ = nullptr;
  QToolButton* icon_ = nullptr;
};

class TModHotKeysView : public QDialog {
  Q_OBJECT

 public:
  // heading: the hot key's name (hot-key macros).
  TModHotKeysView(management::TModHotKeys& form, EditorServices services,
                  const std::string& heading, QWidget* parent = nullptr);

  management::ModHotKeysControls Controls() const;
  TokenTextBox* text_box() const { return text_box_; }

 private:
  void UpdateButtonClick();

  management::TModHotKeys& form_;
  EditorServices services_;
  TokenTextBox* text_box_ = nullptr;
  MacroHeaderBox* header_ = nullptr;
};

class TModTextView : public QDialog {
  Q_OBJECT

 public:
  TModTextView(management::TModText& form, EditorServices services, QWidget* parent = nullptr);
  TokenTextBox* text_box() const { return text_box_; }

 private:
  management::TModText& form_;
  EditorServices services_;
  TokenTextBox* text_box_ = nullptr;
};

}  // namespace quillomat::ui
