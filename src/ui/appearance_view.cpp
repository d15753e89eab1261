/*
 * Builds the "Appearance" dialog from the TDoAppear form's preset controls and hands the edited
 * values back to the form. The constructor fills three column-width fields and a speed/lettered
 * choice from FormShow(). A font choice goes to the form as soon as its dialog closes with a
 * choice, whether or not Ok is pressed later. Ok passes Controls() to OkButtonClick, and the
 * dialog closes only when Refused returns false for that answer.
 */
#include "ui/appearance_view.h"

#include <QBoxLayout>
#include <QFontDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "platform/qt/qt_text.h"
#include "ui/dialog_widgets.h"
#include "ui/fonts.h"

namespace quillomat::ui {

TDoAppearView::TDoAppearView(management::TDoAppear& form, platform::MessageBoxes& boxes,
                             QWidget* parent)
    : QDialog(parent), form_(form), boxes_(boxes) {
  setObjectName("TDoAppear");
  setWindowTitle(management::TDoAppear::kCaption);
  const management::AppearanceControls preset = form_.FormShow();
  // Pointers let the loop pair field i with preset value i. preset outlives the loop, so the
  // pointers stay valid.
  const std::string* values[3] = {&preset.width1, &preset.width2, &preset.width3};

  auto* main_window = new QGroupBox("Main Window", this);
  auto* fields = new QFormLayout;
  for (int i = 0; i < 3; ++i) {
    widths_[i] = new QLineEdit(qtp::ToQString(*values[i]), main_window);
    widths_[i]->setObjectName(QString("width%1").arg(i + 1));
    widths_[i]->setMaxLength(management::TDoAppear::kMaxWidthLength);
    // The field is capped at eight widths of "0" in its own font.
    widths_[i]->setMaximumWidth(widths_[i]->fontMetrics().horizontalAdvance("0") * 8);
    fields->addRow(QString("Column %1 Width").arg(i + 1), widths_[i]);
  }
  // Both radio buttons share main_window as parent, so checking one unchecks the other. The line
  // after them checks exactly one, following preset.speed_buttons.
  speed_ = new QRadioButton("&Speed Buttons", main_window);
  speed_->setObjectName("speed");
  lettered_ = new QRadioButton("&Lettered Buttons", main_window);
  lettered_->setObjectName("lettered");
  (preset.speed_buttons ? speed_ : lettered_)->setChecked(true);
  auto* choices = new QVBoxLayout;
  choices->addWidget(speed_);
  choices->addWidget(lettered_);
  choices->addStretch();
  auto* inside = new QHBoxLayout(main_window);
  inside->addLayout(fields);
  inside->addSpacing(16);
  inside->addLayout(choices);

  auto* grid_font = new QPushButton("&Grid Font", this);
  grid_font->setObjectName("GridFontButton");
  auto* title_font = new QPushButton("Grid &Title Font", this);
  title_font->setObjectName("GridTitleFontButton");
  auto* ok = new QPushButton("&Ok", this);
  ok->setObjectName("OkButton");
  ok->setDefault(true);
  auto* cancel = new QPushButton("&Cancel", this);
  cancel->setObjectName("CancelButton");

  connect(grid_font, &QPushButton::clicked, this, [this] {
    bool chosen = false;
    const QFont font = QFontDialog::getFont(&chosen, ToQFont(form_.grid_font()), this, "Grid Font");
    // QFontDialog carries no colour, so the form's current colour is passed back unchanged. When
    // the font dialog is cancelled, chosen stays false and the form is not touched.
    if (chosen) form_.GridFontChosen(FromQFont(font, form_.grid_font().color));
  });
  connect(title_font, &QPushButton::clicked, this, [this] {
    bool chosen = false;
    const QFont font =
        QFontDialog::getFont(&chosen, ToQFont(form_.grid_title_font()), this, "Grid Title Font");
    if (chosen) form_.GridTitleFontChosen(FromQFont(font, form_.grid_title_font().color));
  });
  connect(ok, &QPushButton::clicked, this, [this] {
    // When the form refuses the values, the dialog stays open with its fields as typed.
    if (!Refused(this, boxes_, form_.OkButtonClick(Controls()))) accept();
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(grid_font);
  buttons->addWidget(title_font);
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(main_window);
  layout->addLayout(buttons);
  // SetFixedSize pins the dialog to its layout's size hint, so it cannot be resized.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

management::AppearanceControls TDoAppearView::Controls() const {
  // The order is width1, width2, width3, then the speed flag; false means Lettered Buttons is
  // checked.
  return {qtp::FromQString(widths_[0]->text()), qtp::FromQString(widths_[1]->text()),
          qtp::FromQString(widths_[2]->text()), speed_->isChecked()};
}

}  // namespace quillomat::ui
