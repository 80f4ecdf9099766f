// The clock window on the screen: a small bold window in the bottom-right corner of the
// screen that paints the clock document's lines. Closing it turns the clock off (Clock
// Style 0), so later steps leave it alone.
#pragma once

#include <memory>

#include <QWidget>

#include "analysis/simulation/ClockWindow.h"

namespace ky {

class TClock : public QWidget {
  Q_OBJECT

 public:
  explicit TClock(TKyGenericDataModel* caseModel, QWidget* owner = nullptr);
  ~TClock() override;

  TClockWin& Document() { return *document_; }
  // Fills the clock from the case's time points and the present-time text, and repaints.
  void ShowCase(const TPowerSystem& ownerCase, const std::string& presentText);
  // The document's lines for the window's font.
  std::vector<TClockWin::TLine> Lines() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  std::unique_ptr<TClockWin> document_;
};

}  // namespace ky
