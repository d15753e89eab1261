/*
 * A small always-on-top window that reports where the pointer is. A 40 ms timer calls Refresh,
 * which, unless Hold is checked, samples the pointer while passing the locator's own window id to
 * be ignored. It then shows the reading and moves the window beside the pointer, inside the screen
 * under it. Show keeps the latest reading in reading_, and Token and CopyToken work only from
 * that. The radio pair chooses whether the screen token or the window token is shown and copied.
 */
#include "ui/mouse_locator_view.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace quillomat::ui {

namespace {

// The pointer is read this often; a reading costs one round trip to the X server.
constexpr int kFollowMs = 40;

// A point as "x, y", for example "640, 480".
QString Place(const management::LocatorPoint& p) { return QString("%1, %2").arg(p.x).arg(p.y); }

}  // namespace

TMouseLocatorView::TMouseLocatorView(Sample sample, bool window_token)
    : QDialog(nullptr, Qt::Window | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                           Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      sample_(std::move(sample)),
      screen_(new QLabel(this)),
      window_(new QLabel(this)),
      title_(new QLabel(this)),
      token_(new QLabel(this)),
      screen_token_(new QRadioButton("&Screen <MMS:", this)),
      window_token_(new QRadioButton("&Window <MMW:", this)),
      hold_(new QCheckBox("&Hold", this)),
      copy_(new QPushButton("&Copy Token", this)),
      timer_(new QTimer(this)) {
  setObjectName("TMouseLocator");
  setWindowTitle("Mouse Locator");
  screen_->setObjectName("screen");
  window_->setObjectName("window");
  title_->setObjectName("title");
  token_->setObjectName("token");
  screen_token_->setObjectName("screen_token");
  window_token_->setObjectName("window_token");
  hold_->setObjectName("hold");
  copy_->setObjectName("copy");
  const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  for (QLabel* label : {screen_, window_, token_}) label->setFont(fixed);
  title_->setMaximumWidth(220);
  token_->setTextInteractionFlags(Qt::TextSelectableByMouse);

  auto* form = new QFormLayout;
  form->addRow("Screen:", screen_);
  form->addRow("Window:", window_);
  form->addRow("Title:", title_);
  form->addRow("Token:", token_);
  auto* choice = new QHBoxLayout;
  choice->addWidget(screen_token_);
  choice->addWidget(window_token_);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(hold_);
  buttons->addStretch();
  buttons->addWidget(copy_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(choice);
  layout->addLayout(buttons);
  copy_->setDefault(true);
  copy_->setAutoDefault(true);
  (window_token ? window_token_ : screen_token_)->setChecked(true);

  connect(copy_, &QPushButton::clicked, this, &TMouseLocatorView::CopyToken);
  // The two radio buttons are exclusive, so switching either one toggles screen_token_; this
  // single connection redraws the stored reading with the other token.
  connect(screen_token_, &QRadioButton::toggled, this, [this] { Show(reading_); });
  connect(timer_, &QTimer::timeout, this, &TMouseLocatorView::Refresh);
  timer_->start(kFollowMs);
  // An empty reading is shown before the first tick so that the labels hold text when sizeHint is
  // taken below.
  Show(management::ReadLocator({}, std::nullopt));
  // The size is fixed from the hint, at least 260 wide; the title is elided to 220 pixels so long
  // titles cannot widen the window.
  setFixedSize(sizeHint().expandedTo(QSize(260, 0)));
}

QString TMouseLocatorView::Token() const {
  return QString::fromStdString(window_token_->isChecked() ? reading_.WindowToken()
                                                           : reading_.ScreenToken());
}

void TMouseLocatorView::Refresh() {
  // While held, the pointer is neither read nor followed, so the window stays still and the shown
  // reading stays as it was.
  if (hold_->isChecked()) return;
  Show(sample_(winId()));
  Follow();
}

void TMouseLocatorView::CopyToken() {
  // While following, the token is for where the pointer is at the moment of the copy.
  if (!hold_->isChecked()) Show(sample_(winId()));
  const QString token = Token();
  // An empty token means there is no window for the chosen token, and the clipboard is left
  // untouched.
  if (!token.isEmpty()) QApplication::clipboard()->setText(token);
}

void TMouseLocatorView::Show(const management::LocatorReading& reading) {
  reading_ = reading;
  screen_->setText(Place(reading.screen));
  window_->setText(reading.in_window ? Place(*reading.in_window) : QString("(no window)"));
  // 220 matches the title label's maximum width set in the constructor.
  title_->setText(
      fontMetrics().elidedText(QString::fromStdString(reading.window_title), Qt::ElideRight, 220));
  const QString token = Token();
  token_->setText(token.isEmpty() ? QString("(no window)") : token);
  copy_->setEnabled(!token.isEmpty());
}

void TMouseLocatorView::Follow() {
  const QPoint pointer(reading_.screen.x, reading_.screen.y);
  // The screen under the pointer bounds the placement, or the primary screen if the point is on
  // none; with no screen at all the window does not move.
  QScreen* screen = QGuiApplication::screenAt(pointer);
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->geometry();
  const QRect frame = frameGeometry();
  const management::LocatorPoint place =
      management::PlaceBesidePointer(reading_.screen, frame.width(), frame.height(),
                                     {area.left(), area.top(), area.width(), area.height()});
  // The frame is placed; move() takes the frame's top left corner.
  if (frame.topLeft() != QPoint(place.x, place.y)) move(place.x, place.y);
}

}  // namespace quillomat::ui
