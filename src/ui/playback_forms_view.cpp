/*
 * Qt dialogs for the three playback forms, each placed with absolute geometry taken from a
 * platform form struct and run modally by QtPlaybackForms. The pause box grows for text that
 * wraps, lifts itself to stay on screen, and while it exists sets the stay-on-top flag on any
 * other dialog the application shows; each activation raises it and then calls the owner's
 * callback. The repeat prompt sends every close through a check and stays open while the check
 * fails. QtPlaybackForms keeps a guarded pointer to the live pause box so ResumePauseBox can
 * accept it while its exec loop runs.
 */
#include "ui/playback_forms_view.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QWindow>
#include <algorithm>

#include "platform/qt/qt_text.h"
#include "ui/dialog_widgets.h"

namespace quillomat::ui {

using qtp::FromQString;
using qtp::ToQString;

namespace {

// These dialogs use no layouts, so each label sits at the rectangle the caller computes and wraps
// its text inside it.
QLabel* Label(QWidget* parent, const char* name, const std::string& text, QRect where,
              Qt::Alignment alignment) {
  auto* label = new QLabel(ToQString(text), parent);
  label->setObjectName(name);
  label->setGeometry(where);
  label->setAlignment(alignment);
  label->setWordWrap(true);
  return label;
}

QPushButton* Button(QWidget* parent, const char* name, const std::string& text, QRect where) {
  auto* button = new QPushButton(ToQString(text), parent);
  button->setObjectName(name);
  button->setGeometry(where);
  return button;
}

// The size is fixed first so the dialog cannot be resized; move then places the window's frame
// corner at left, top.
void Place(QDialog* dialog, int left, int top, int width, int height) {
  dialog->setFixedSize(width, height);
  dialog->move(left, top);
}

}  // namespace

// --- Pause box ------------------------------------------------------------------------------

TPauseBoxView::TPauseBoxView(const platform::PauseBoxForm& form, QWidget* parent)
    : QDialog(parent, kOnTopDialog) {
  setObjectName("TPauseBox");
  setWindowTitle(ToQString(form.caption));
  const int w = form.width;
  Label(this, "heading", form.heading, QRect(0, 2, w, 18), Qt::AlignHCenter | Qt::AlignTop);
  // The nickname and the message take the lines they wrap into; the box grows by what they
  // need beyond their usual room and keeps its buttons 52 px above the bottom edge.
  int y = 20, extra = 0;
  auto* nickname = Label(this, "nickname", form.nickname, QRect(4, y, w - 8, 20),
                         Qt::AlignHCenter | Qt::AlignTop);
  // heightForWidth gives the height the wrapped text needs at w - 8, never less than the one 20 px
  // line; a nickname wrapping to three 16 px lines gives 48, so extra grows by 28 and y moves down
  // by 48.
  const int nickname_height = std::max(20, nickname->heightForWidth(w - 8));
  nickname->setFixedHeight(nickname_height);
  extra += nickname_height - 20;
  y += nickname_height;
  if (!form.message.empty()) {
    auto* message = Label(this, "message", form.message, QRect(4, y, w - 8, form.message_height),
                          Qt::AlignHCenter | Qt::AlignTop);
    // The message's usual height from the form is its floor in the same way, and only what it
    // needs beyond that adds to extra.
    const int message_height = std::max(form.message_height, message->heightForWidth(w - 8));
    message->setFixedHeight(message_height);
    extra += message_height - form.message_height;
  }
  // The buttons move down by the total growth, which keeps their distance from the bottom edge
  // unchanged.
  const int buttons_top = form.buttons_top + extra;
  auto* resume = Button(this, "resume", form.resume_text, QRect(12, buttons_top, 90, 25));
  auto* abort = Button(this, "abort", form.abort_text, QRect(w - 102, buttons_top, 90, 25));
  connect(resume, &QPushButton::clicked, this, &QDialog::accept);
  connect(abort, &QPushButton::clicked, this, &QDialog::reject);
  resume->setDefault(true);
  int top = form.top;
  if (extra > 0) {
    // A taller box is lifted as far as it needs to stay on the screen.
    const QRect screen = QGuiApplication::primaryScreen()->virtualGeometry();
    // With a screen bottom of 767, height 200 and extra 40, top can be at most 768 - 240 = 528, so
    // a requested 600 becomes 528; the outer max keeps the box from rising above the screen's top.
    top = std::max(screen.top(), std::min(top, screen.bottom() + 1 - (form.height + extra)));
  }
  // The box is placed with its grown height, matching the shifted buttons.
  Place(this, form.left, top, form.width, form.height + extra);
  // A refusal or any other dialog the program shows while the box is up comes above it.
  qApp->installEventFilter(this);
}

bool TPauseBoxView::eventFilter(QObject* watched, QEvent* e) {
  // Only Show events of other objects are looked at; the box's own showing goes through unchanged.
  if (e->type() == QEvent::Show && watched != this) {
    auto* widget = qobject_cast<QWidget*>(watched);
    // The flag is set only on top-level dialog windows that already have a native window handle.
    if (widget && widget->isWindow() && widget->windowType() == Qt::Dialog &&
        widget->windowHandle()) {
      widget->windowHandle()->setFlag(Qt::WindowStaysOnTopHint, true);
    }
  }
  // The filter never consumes an event; it only adjusts the window flag before normal handling.
  return QDialog::eventFilter(watched, e);
}

bool TPauseBoxView::event(QEvent* e) {
  // The base class handles the event first, so activation is complete before the box raises itself
  // and runs the callback.
  const bool handled = QDialog::event(e);
  if (e->type() == QEvent::WindowActivate) {
    raise();
    if (on_activated_) on_activated_();
  }
  return handled;
}

// --- On-top message -------------------------------------------------------------------------

TOnTopMessageView::TOnTopMessageView(const platform::OnTopMessageForm& form, QWidget* parent)
    : QDialog(parent, kOnTopDialog) {
  setObjectName("TOnTopMessage");
  setWindowTitle(ToQString(form.title));
  Label(this, "text", form.text,
        QRect(form.label_left, form.label_top, form.label_width, form.label_height),
        Qt::AlignLeft | Qt::AlignTop);
  auto* ok = Button(this, "ok", form.ok_text,
                    QRect((form.width - 75) / 2, form.label_top + form.label_height + 2, 75, 25));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  Place(this, form.left, form.top, form.width, form.height);
}

bool TOnTopMessageView::event(QEvent* e) {
  const bool handled = QDialog::event(e);
  // Raising on each activation keeps the message above other windows that also stay on top.
  if (e->type() == QEvent::WindowActivate) raise();
  return handled;
}

// --- Repeat prompt --------------------------------------------------------------------------

TRepPromptView::TRepPromptView(const platform::RepPromptForm& form, platform::PromptCheck check,
                               QWidget* parent)
    : QDialog(parent, kOnTopDialog), check_(std::move(check)) {
  setObjectName("TRepPrompt");
  setWindowTitle(ToQString(form.caption));
  Label(this, "label", form.label, QRect(8, 4, form.width - 16, 18), Qt::AlignLeft);
  edit_ = new QLineEdit(this);
  edit_->setObjectName("count");
  edit_->setGeometry(8, 26, 80, 24);
  auto* ok = Button(this, "ok", form.ok_text, QRect(96, 25, form.width - 104, 26));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  Place(this, form.left, form.top, form.width, form.height);
  // Focus starts in the count field so typing goes straight into it.
  edit_->setFocus();
}

std::string TRepPromptView::Entry() const { return FromQString(edit_->text()); }

void TRepPromptView::done(int result) {
  // With no check, every close passes; a failing check cancels the close, even via Escape or the
  // close button, and selects the entry for retyping.
  if (check_ && !check_(Entry())) {
    edit_->setFocus();
    edit_->selectAll();
    return;
  }
  QDialog::done(result);
}

// --- The forms ------------------------------------------------------------------------------

bool QtPlaybackForms::ShowPauseBox(const platform::PauseBoxForm& form) {
  // The box lives on this stack frame, and pause_box_ is cleared after exec so ResumePauseBox
  // never reaches a finished box.
  TPauseBoxView box(form);
  box.SetOnActivated(pause_activated_);
  pause_box_ = &box;
  box.show();
  box.raise();
  box.activateWindow();
  // True only through accept, from Resume or ResumePauseBox; Abort, Escape or closing the window
  // gives false.
  const bool resume = box.exec() == QDialog::Accepted;
  pause_box_ = nullptr;
  return resume;
}

void QtPlaybackForms::ResumePauseBox() {
  // Does nothing when no pause box is up; accepting ends the exec in ShowPauseBox with a true
  // result.
  if (pause_box_) pause_box_->accept();
}

void QtPlaybackForms::ShowMessage(const platform::OnTopMessageForm& form) {
  TOnTopMessageView message(form);
  message.show();
  message.raise();
  message.activateWindow();
  // The result is ignored: the message only has to be acknowledged.
  message.exec();
}

std::string QtPlaybackForms::ShowRepPrompt(const platform::RepPromptForm& form,
                                           const platform::PromptCheck& check) {
  TRepPromptView prompt(form, check);
  prompt.show();
  prompt.raise();
  prompt.activateWindow();
  prompt.exec();
  // The entry is returned however the prompt closed, since done lets a close through only once the
  // check has passed.
  return prompt.Entry();
}

}  // namespace quillomat::ui
