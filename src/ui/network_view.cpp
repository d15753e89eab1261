/*
 * Builds a fixed-size dialog of two check boxes and a minutes field, seeded from the form's
 * FormShow values and read back through Controls as one NetworkControls value. Ok hands that value
 * to the form's OkButtonClick, and the dialog accepts only when Refused returns false, so a
 * refusal leaves it open. Whether the synchronisation controls are enabled follows the form's
 * SyncUsable rule, rerun on every toggle of the locking box and once after the layout is built.
 */
#include "ui/network_view.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/qt/qt_text.h"
#include "ui/dialog_widgets.h"

namespace quillomat::ui {

TNetworkConsiderationsView::TNetworkConsiderationsView(management::TNetworkConsiderations& form,
                                                       platform::MessageBoxes& boxes,
                                                       QWidget* parent)
    : QDialog(parent), form_(form), boxes_(boxes) {
  using management::TNetworkConsiderations;
  setObjectName("TNetworkConsiderations");
  setWindowTitle(TNetworkConsiderations::kCaption);
  // FormShow is called once, before any control exists; its three values are each control's
  // starting state.
  const management::NetworkControls preset = form_.FormShow();

  locking_ = new QCheckBox("&File Locking of Macro Files", this);
  locking_->setObjectName("locking");
  locking_->setChecked(preset.file_locking);
  auto_sync_ = new QCheckBox("&Automatic Synchronization Updating", this);
  auto_sync_->setObjectName("auto_sync");
  auto_sync_->setChecked(preset.auto_sync);
  every_ = new QLabel("Synchronize every", this);
  minutes_ = Edit(this, "minutes", TNetworkConsiderations::kMaxMinutesLength);
  minutes_->setText(qtp::ToQString(preset.minutes));
  // The field is held to six widths of the digit "0", enough for a short count without widening
  // the dialog.
  minutes_->setMaximumWidth(minutes_->fontMetrics().horizontalAdvance("0") * 6);
  unit_ = new QLabel("minutes", this);

  QPushButton* ok = nullptr;
  QHBoxLayout* buttons = OkCancel(this, "OkButton", "&Ok", &ok);
  buttons->addWidget(HelpButton(this, TNetworkConsiderations::kCaption));
  connect(ok, &QPushButton::clicked, this, [this] {
    if (!Refused(this, boxes_, form_.OkButtonClick(Controls()))) accept();
  });
  connect(locking_, &QCheckBox::toggled, this, [this] { FollowLocking(); });

  auto* sync_row = new QHBoxLayout;
  // Both synchronisation rows are indented 24 px under the locking box, whose setting decides
  // whether they can be used.
  sync_row->addSpacing(24);
  sync_row->addWidget(every_);
  sync_row->addWidget(minutes_);
  sync_row->addWidget(unit_);
  sync_row->addStretch();
  auto* sync_box = new QHBoxLayout;
  sync_box->addSpacing(24);
  sync_box->addWidget(auto_sync_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(locking_);
  layout->addLayout(sync_box);
  layout->addLayout(sync_row);
  layout->addSpacing(8);
  layout->addLayout(buttons);
  // With SetFixedSize the dialog takes the layout's size hint and cannot be resized.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  // Applies the enable rule to the preset state; without it the synchronisation controls would
  // stay enabled until the locking box was first toggled.
  FollowLocking();
  CentreOnScreen(this);
}

void TNetworkConsiderationsView::FollowLocking() {
  // SyncUsable is given all three current values, not only the locking box, so the rule can depend
  // on any of them.
  const bool usable = management::TNetworkConsiderations::SyncUsable(Controls());
  for (QWidget* widget : {static_cast<QWidget*>(auto_sync_), static_cast<QWidget*>(every_),
                          static_cast<QWidget*>(minutes_), static_cast<QWidget*>(unit_)}) {
    widget->setEnabled(usable);
  }
}

management::NetworkControls TNetworkConsiderationsView::Controls() const {
  // The minutes text goes over as typed; this view does no parsing of it.
  return {locking_->isChecked(), auto_sync_->isChecked(), qtp::FromQString(minutes_->text())};
}

}  // namespace quillomat::ui
