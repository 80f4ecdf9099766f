// "Printing Options": how a diagram is printed (margins and their units, scaling, border,
// the title block and its font) and which pages of a multi-page print are left out. The
// dialog edits the window's print options: the scaling and DPI at once, everything else on
// "Print".
#pragma once

#include <QFont>
#include <QImage>
#include <QWidget>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "ui/forms/RootDialogForm.h"

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QTabWidget;

namespace ky {

class TKyLongUpDownEdit;
class TNWin;
class TPrintOptions;

// The multi-page picture: the diagram cut into N by N regions. A region that is left out
// shows as a raised grey panel captioned with its name ("B-3"); clicking it prints it again;
// clicking the picture (N of 2 or more) leaves the region beneath out.
class TPrintRegionArea : public QWidget {
  Q_OBJECT

 public:
  explicit TPrintRegionArea(QWidget* parent);
  // Rebuilds the grid: every region is printed.
  void BuildGrid(int gridSize);
  int GridSize() const { return gridSize_; }
  bool LeftOut(int column, int row) const { return leftOut_[static_cast<std::size_t>(column * 10 + row)]; }
  void SetLeftOut(int column, int row, bool leftOut);
  int PagesToPrint() const;
  void SetPicture(QImage picture) { picture_ = std::move(picture); update(); }
  // A click at a point of the area.
  void ClickAt(QPoint point);

 signals:
  void PagesChanged();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QRect Region(int column, int row) const;
  int gridSize_ = 1;
  std::array<bool, 100> leftOut_{};
  QImage picture_;
};

class TfrmPrintingOptions : public TRootDialogForm {
  Q_OBJECT

 public:
  // Window: the diagram whose picture the multi-page page shows (may be null).
  TfrmPrintingOptions(QWidget* owner, TNWin* window, TPrintOptions& options);

  void LoadOptions();
  // "Print": stores every entry and closes with OK.
  void PrintClick();
  // Leaving a margin edit: blank becomes "0", no number is reported and keeps the focus.
  bool CheckMarginEdit(QLineEdit* edit);
  void ScalingClick(int scaling);
  void DpiChanged();
  void TitleBarClick(bool printed);
  void GridSizeChanged();
  // The printer's horizontal pixels per inch that DPI scaling starts from.
  int PrinterDpi = 600;
  // The printer that "Setup ..." sets up, kept by the caller so that the choice holds for the
  // printing; null sets up a printer of the dialog's own that goes with it.
  QPrinter* Printer = nullptr;

  QLineEdit *txtXMargin = nullptr, *txtYMargin = nullptr, *edDPI = nullptr;
  QButtonGroup *rgMarginUnits = nullptr, *rgScaling = nullptr;
  QCheckBox *chkPrintBorder = nullptr, *chkPrintTitleBar = nullptr;
  QWidget* panTitleBarOptions = nullptr;
  QLineEdit *txtCompany = nullptr, *txtDepartment = nullptr, *txtAuthor = nullptr, *txtDate = nullptr,
            *txtDrawingNumber = nullptr, *txtDrawingTitle = nullptr, *txtDescription1 = nullptr,
            *txtDescription2 = nullptr, *txtDescription3 = nullptr;
  TKyLongUpDownEdit* spedGridSize = nullptr;
  QLabel* PagesToPrint = nullptr;
  TPrintRegionArea* MasterPanel = nullptr;
  QTabWidget* Pages = nullptr;
  QFont TitleFont;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void UpdatePageCount();
  // The nine title-block edits with the texts of the options they show.
  std::vector<std::pair<QLineEdit*, std::string*>> TitleTexts();
  void ColourTitleEdits(bool printed);
  void ShowPicture();
  TNWin* window_;
  TPrintOptions& options_;
  bool pictureBuilt_ = false;
};

}  // namespace ky
