#pragma once

#include <QDialog>

#include "management/network_lock.h"
#include "platform/message_boxes.h"

class QCheckBox;
class QLabel;
class QLineEdit;

namespace quillomat::ui {

// "Network Considerations": file locking of a shared macro file, and its periodic reload.
class TNetworkConsiderationsView : public QDialog {
 public:
  TNetworkConsiderationsView(management::TNetworkConsiderations& form,
                             platform::MessageBoxes& boxes, QWidget* parent = nullptr);

  management::NetworkControls Controls() const;

 private:
  // The synchronisation controls follow the file-locking box.
  void FollowLocking();

  management::TNetworkConsiderations& form_;
  platform::MessageBoxes& boxes_;
  QCheckBox* locking_;
  QCheckBox* auto_sync_;
  QLabel* every_;
  QLineEdit* minutes_;
  QLabel* unit_;
};

}  // namespace quillomat::ui
