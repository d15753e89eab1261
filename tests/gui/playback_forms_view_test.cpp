/*
 * Drives QtPlaybackForms, whose Show calls each block in a modal loop until their view closes.
 * Each test first queues a step with WhenShown, which runs inside that loop. The step finds the
 * visible view with OpenView, checks its texts, size and place, then closes it with a button. The
 * Show call's return value then tells which way the view was closed. The pause box, the on-top
 * message and the repeat prompt are built from form values made by player functions.
 */
#include "ui/playback_forms_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <functional>

#include "player/prompts.h"

namespace quillomat::ui {
namespace {

template <typename View>
View* OpenView() {
  // Gives the first visible top-level widget of that exact view class, or nullptr when none is
  // open.
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (auto* view = qobject_cast<View*>(w); view && view->isVisible()) return view;
  }
  return nullptr;
}

// Runs `step` once the modal form is up (from inside its own event loop).
void WhenShown(std::function<void()> step) { QTimer::singleShot(0, std::move(step)); }

// Looks for a label first, then a button. "<missing>" makes a lookup that failed show up plainly
// in the assertion output.
QString Text(QWidget* view, const char* name) {
  if (auto* label = view->findChild<QLabel*>(name)) return label->text();
  if (auto* button = view->findChild<QPushButton*>(name)) return button->text();
  return "<missing>";
}

// On an 800 x 600 screen with 900, 900, the box sits flush with the right and bottom edges: x 576
// = 800 - 224, y 468 = 600 - 132. Abort makes ShowPauseBox return false.
TEST(PlaybackFormsView, PauseBoxShowsItsTextsAtItsPlaceAndAborts) {
  auto form = player::PlacedPauseBox({800, 600}, 900, 900, std::string(30, 'm'));
  form.caption = "Pause (Ctrl+A)";
  form.nickname = "Greeting";
  QtPlaybackForms forms;
  bool checked = false;
  WhenShown([&] {
    auto* box = OpenView<TPauseBoxView>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowTitle(), "Pause (Ctrl+A)");
    EXPECT_EQ(Text(box, "heading"), "Quillomat Pause");
    EXPECT_EQ(Text(box, "nickname"), "Greeting");
    EXPECT_EQ(Text(box, "message"), QString(30, 'm'));
    EXPECT_EQ(Text(box, "resume"), "&Resume");
    EXPECT_EQ(Text(box, "abort"), "&Abort");
    EXPECT_EQ(box->size(), QSize(224, 132));
    EXPECT_EQ(box->pos(), QPoint(576, 600 - 38 - 94));
    EXPECT_EQ(box->findChild<QPushButton*>("resume")->y(), 132 - 52);
    EXPECT_TRUE(box->windowFlags() & Qt::WindowStaysOnTopHint);
    checked = true;
    box->findChild<QPushButton*>("abort")->click();
  });
  EXPECT_FALSE(forms.ShowPauseBox(form));
  EXPECT_TRUE(checked);
}

// A nickname of two lines and a message longer than its usual room: each label shows all of
// its text, none covers another, the buttons stay 52 px above the bottom edge, and the taller
// box still fits on the screen. A refusal shown meanwhile comes above the box.
TEST(PlaybackFormsView, PauseBoxMakesRoomForItsTextsAndLetsARefusalAboveIt) {
  // Uses the real screen size so the fit check holds where the test runs. QRect::bottom is
  // inclusive, hence the + 1.
  const QRect screen = QGuiApplication::primaryScreen()->virtualGeometry();
  auto form = player::PlacedPauseBox({screen.width(), screen.height()}, 900, 900,
                                     "Please check the form on the left and press Resume "
                                     "when it is done, or Abort to stop here.");
  form.nickname = "A rather long nickname that takes two whole lines";
  QtPlaybackForms forms;
  bool checked = false;
  WhenShown([&] {
    auto* box = OpenView<TPauseBoxView>();
    ASSERT_NE(box, nullptr);
    auto* heading = box->findChild<QLabel*>("heading");
    auto* nickname = box->findChild<QLabel*>("nickname");
    auto* message = box->findChild<QLabel*>("message");
    auto* resume = box->findChild<QPushButton*>("resume");
    // Each label must be at least as tall as its text needs at its width, so nothing is cut off.
    for (QLabel* label : {nickname, message}) {
      EXPECT_GE(label->height(), label->heightForWidth(label->width()))
          << label->objectName().toStdString();
    }
    EXPECT_GT(nickname->heightForWidth(nickname->width()), 20);  // it does take two lines
    EXPECT_LE(heading->geometry().bottom(), nickname->y());
    EXPECT_LE(nickname->geometry().bottom(), message->y());
    EXPECT_LE(message->geometry().bottom(), resume->y());
    EXPECT_EQ(resume->y(), box->height() - 52);
    EXPECT_GT(box->height(), form.height);
    EXPECT_LE(box->y() + box->height(), screen.bottom() + 1);

    // A message box shown while the pause box is open gets the stays-on-top hint itself, so it is
    // not hidden behind the box.
    QMessageBox refusal(QMessageBox::Warning, "Warning", "Refused.");
    refusal.show();
    EXPECT_TRUE(refusal.windowHandle()->flags() & Qt::WindowStaysOnTopHint);
    refusal.close();
    checked = true;
    box->findChild<QPushButton*>("abort")->click();
  });
  EXPECT_FALSE(forms.ShowPauseBox(form));
  EXPECT_TRUE(checked);
}

TEST(PlaybackFormsView, PauseBoxResumesByButtonOrHotKey) {
  QtPlaybackForms forms;
  // A centred box without a message has no message label and the base size of 224 x 94.
  const auto form = player::CentredPauseBox({1024, 768});
  WhenShown([&] {
    auto* box = OpenView<TPauseBoxView>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->findChild<QLabel*>("message"), nullptr);
    EXPECT_EQ(box->size(), QSize(224, 94));
    box->findChild<QPushButton*>("resume")->click();
  });
  EXPECT_TRUE(forms.ShowPauseBox(form));
  // ResumePauseBox, called from inside the loop, closes the box the same way the Resume button
  // does: ShowPauseBox returns true.
  WhenShown([&] { forms.ResumePauseBox(); });
  EXPECT_TRUE(forms.ShowPauseBox(form));
}

TEST(PlaybackFormsView, MessageShowsItsTextOnTop) {
  QtPlaybackForms forms;
  bool checked = false;
  WhenShown([&] {
    auto* message = OpenView<TOnTopMessageView>();
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->windowTitle(), "Macro Abort");
    EXPECT_EQ(Text(message, "text"), "Quillomat 98 macro has been aborted.");
    // The text label fills the 235 x 130 window except for a 4 px margin at left, top and right
    // and room below for the OK button.
    EXPECT_EQ(message->findChild<QLabel*>("text")->geometry(), QRect(4, 4, 229, 97));
    EXPECT_EQ(Text(message, "ok"), "&Ok");
    EXPECT_EQ(message->size(), QSize(235, 130));
    EXPECT_TRUE(message->windowFlags() & Qt::WindowStaysOnTopHint);
    checked = true;
    message->findChild<QPushButton*>("ok")->click();
  });
  forms.ShowMessage(
      player::MessageForm({1024, 768}, "Macro Abort", "Quillomat 98 macro has been aborted."));
  EXPECT_TRUE(checked);
}

TEST(PlaybackFormsView, PromptStaysOpenUntilTheCheckAcceptsTheEntry) {
  QtPlaybackForms forms;
  std::vector<std::string> checked;
  // Records each entry it is asked about, and accepts only text that RepeatCountFromText can read.
  const auto check = [&](const std::string& text) {
    checked.push_back(text);
    return player::RepeatCountFromText(text).has_value();
  };
  WhenShown([&] {
    auto* prompt = OpenView<TRepPromptView>();
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->windowTitle(), "Macro Repeat");
    EXPECT_EQ(Text(prompt, "label"), "Times To Repeat");
    EXPECT_EQ(prompt->size(), QSize(167, 56));
    auto* edit = prompt->findChild<QLineEdit*>("count");
    auto* ok = prompt->findChild<QPushButton*>("ok");
    edit->setText("abc");
    ok->click();
    // A refused entry keeps the prompt open. The second entry, "-1", is accepted, so ShowRepPrompt
    // returns it and the check ran exactly twice, in order.
    EXPECT_TRUE(prompt->isVisible());
    edit->setText("-1");
    ok->click();
  });
  const std::string entry = forms.ShowRepPrompt(player::RepPromptFormFor({1024, 768}), check);
  EXPECT_EQ(entry, "-1");
  EXPECT_EQ(checked, (std::vector<std::string>{"abc", "-1"}));
}

}  // namespace
}  // namespace quillomat::ui
