/*
 * Builds a dialog over a TDoSpecWind form with a name field, two radio choices and a list of
 * entries that the caller passes in. The dialog keeps its own copy of that list, and the initial
 * name and choice come from the form's FormShow. Double-clicking an entry writes the form's
 * EntryName for it into the name field. On Ok, the form may first pose a yes/no question. The
 * answer travels with the controls and the list to the form's OkButtonClick, and the dialog closes
 * only when that reports no refusal.
 */
#include "ui/window_chooser_view.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/qt/qt_text.h"
#include "ui/dialog_widgets.h"

namespace quillomat::ui {

TDoSpecWindView::TDoSpecWindView(management::TDoSpecWind& form, std::vector<std::string> list,
                                 platform::MessageBoxes& boxes, QWidget* parent)
    : QDialog(parent), form_(form), list_(std::move(list)), boxes_(boxes) {
  setWindowTitle(form_.Caption());
  setObjectName("spec_wind");
  const management::SpecWindControls controls = form_.FormShow();

  auto* layout = new QVBoxLayout(this);
  auto* name_label = new QLabel(form_.NameLabel(), this);
  name_ = Edit(this, "name", management::TDoSpecWind::kMaxName);
  name_->setText(qtp::ToQString(controls.name));
  name_label->setBuddy(name_);
  layout->addWidget(name_label);
  layout->addWidget(name_);

  auto* choices = new QGroupBox(this);
  auto* choice_layout = new QVBoxLayout(choices);
  on_top_ = new QRadioButton(form_.OnTopChoice(), choices);
  on_top_->setObjectName("on_top");
  running_ = new QRadioButton(form_.RunningChoice(), choices);
  running_->setObjectName("running");
  (controls.on_top ? on_top_ : running_)->setChecked(true);
  choice_layout->addWidget(on_top_);
  choice_layout->addWidget(running_);
  layout->addWidget(choices);

  layout->addWidget(new QLabel(form_.ListHeading(), this));
  entries_ = new QListWidget(this);
  entries_->setObjectName("list");
  // Items are added in list_ order, one per entry, so row and vector index match.
  for (const std::string& entry : list_) entries_->addItem(qtp::ToQString(entry));
  // Tall enough for twelve lines of text.
  entries_->setMinimumHeight(12 * entries_->fontMetrics().height());
  layout->addWidget(entries_, 1);
  layout->addWidget(new QLabel("(Double Click on one to select)", this));
  connect(entries_, &QListWidget::itemDoubleClicked, this, [this] {
    const int row = entries_->currentRow();
    // A double click with no current row does nothing.
    if (row < 0) return;
    name_->setText(qtp::ToQString(management::TDoSpecWind::EntryName(list_[row])));
    name_->setFocus();
  });

  QPushButton* ok = nullptr;
  QHBoxLayout* buttons = OkCancel(this, "ok", "&Ok", &ok);
  buttons->addWidget(HelpButton(this, form_.HelpKeyword()));
  layout->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, &TDoSpecWindView::OkButtonClick);

  // Unlike the fixed-size dialogs, this one can be resized and starts at least 360 pixels wide.
  resize(sizeHint().expandedTo(QSize(360, 0)));
  CentreOnScreen(this);
  name_->setFocus();
}

management::SpecWindControls TDoSpecWindView::Controls() const {
  management::SpecWindControls controls;
  controls.name = qtp::FromQString(name_->text());
  controls.on_top = on_top_->isChecked();
  // selected is set only when the current item is also selected; a current but unselected item
  // leaves selected at its default.
  if (entries_->currentRow() >= 0 && entries_->currentItem()->isSelected()) {
    controls.selected = static_cast<size_t>(entries_->currentRow());
  }
  return controls;
}

void TDoSpecWindView::OkButtonClick() {
  const management::SpecWindControls controls = Controls();
  bool use_highlighted = false;
  // Without a question from the form, use_highlighted stays false; with one, only a Yes answer
  // sets it.
  if (const auto question = form_.OkQuestion(controls, list_)) {
    use_highlighted = boxes_.Show(question->title, question->text,
                                  platform::MessageButtons::kYesNo) == platform::MessageResult::kYes;
  }
  if (!Refused(this, boxes_, form_.OkButtonClick(controls, list_, use_highlighted))) accept();
}

}  // namespace quillomat::ui
