// "Voltage Profile": the voltage magnitude along lines and multi-section lines, one series a
// line or section, dashed where a section has no profile of its own.
#pragma once

#include <QDialog>

#include <vector>

class QChart;

namespace ky {

class TKyObject;

class TfrmLineVoltageProfile : public QDialog {
  Q_OBJECT

 public:
  TfrmLineVoltageProfile(const std::vector<TKyObject*>& objects, QWidget* owner = nullptr);
  QChart* Chart() const { return chart_; }

 private:
  QChart* chart_ = nullptr;
};

// Shows the window for the list, modally.
void ShowLineVoltageProfile(QWidget* owner, const std::vector<TKyObject*>& objects);

}  // namespace ky
