// The message log's list box: draws the lines of a TCircularListBoxGeneric (colours, time
// stamps, nested groups in coloured frames, selection) and offers the log's popup menu
// (font, find, select, print, copy, clear, maximum lines, logging, time stamps,
// saving to a file).
//
// The lines may be written from any thread; the box redraws on its own (GUI) thread.
#pragma once

#include <QAbstractScrollArea>
#include <QColor>
#include <QDialog>
#include <QPalette>
#include <QPointer>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "ui/CircularListBoxGeneric.h"

class QAction;
class QCheckBox;
class QLineEdit;
class QMenu;
class QPainter;
class QPrinter;
class QRadioButton;
class QTextStream;
class QTimer;

namespace ky {

class TLogFindDialog;

// The font of a log as SetLogFont and GetLogFont exchange it.
struct TLogFont {
  int Size = 0;  // points
  std::string Name;
  std::int32_t Color = 0;
  bool Bold = false;
  bool Italic = false;
};

class TCircularListBox : public QAbstractScrollArea {
  Q_OBJECT

 public:
  explicit TCircularListBox(bool multiSelect, QWidget* parent = nullptr);
  ~TCircularListBox() override;

  // The lines, settings and selection (also the log sink to install for the case's log).
  TCircularListBoxGeneric& Log() { return *log_; }
  const TCircularListBoxGeneric& Log() const { return *log_; }

  // The font change copies the font into the shared log settings (LogWindowSettings).
  bool StoresSharedFont = false;

  // Row of the last mouse press on a line, -1 when the press was not on a line.
  int ClickedRow() const { return clickedRow_; }
  int DragRow() const { return dragRow_; }

  // ---- Font and layout ----
  // Size in points (a negative size counts by its magnitude); the colour becomes the
  // default colour of new lines.
  void SetLogFont(int size, const std::string& name, std::int32_t color, bool bold, bool italic);
  TLogFont GetLogFont() const;
  // The row height follows the font: its line height plus 1 pixel.
  void UpdateRowHeight();
  int DefaultRowHeight() const { return rowHeight_; }
  // Widest line text in pixels plus 15 (at least 50 after clearing).
  int MaxTextWidth() const { return maxTextWidth_; }
  int ColumnWidth() const { return columnWidth_; }
  int AvailableWidth() const;
  void FitColumn();
  void RecomputeMaxTextWidth();
  // The row (line number) at a viewport position; -1 below the last line.
  int RowAt(int y) const;
  int TopRow() const;

  // ---- Commands (also in the popup menu) ----
  void ScrollToLast();
  // Makes line i current and visible (only when 0 <= i < Count).
  void FocusRow(int index);
  // Every line goes; the column narrows to 50 pixels and then fits the window.
  void Clear();
  void ClearLines();
  // ClearLines, and the rows fitted to the font again.
  void Reset();
  void ChangeFont();
  void OpenFindDialog();
  void SelectAll();
  void UnselectAll();
  // Asks for the printer (or a text file) in the print dialog and prints the selected lines,
  // or every line. Without a user (automation mode) nothing is asked and nothing printed.
  void PrintSelection();
  void CopySelection();
  void ChooseSaveFile();
  void AskMaxLines();
  void AskSaveEverySeconds();
  void AskSaveEveryLines();

  // ---- The popup menu ----
  QMenu* PopupMenu() const { return menu_; }
  QAction* AddMenuItem(const QString& caption, std::function<void()> onClick);
  QAction* InsertMenuItem(int position, const QString& caption, std::function<void()> onClick);
  // A command in the submenu of the item at `parentPosition` (made a submenu when needed).
  QAction* AddSubMenuItem(int parentPosition, const QString& caption,
                          std::function<void()> onClick);
  // Sets the captions and check marks that follow the log's state; answers whether the menu
  // opens.
  virtual bool PrepareMenu();

  TLogFindDialog* FindDialog() const { return findDialog_; }

  // ---- Printing without a dialog ----
  // The printed text: WritePrintHeader's text, then one text line per line to print (the
  // selected ones, or every line when `all` is set or nothing is selected), without time
  // stamps.
  QString PrintText(bool all);
  // Prints that text on `printer` as it is set up, in the log's font. True when printed.
  bool PrintLinesTo(QPrinter& printer, bool all);
  // Writes that text into a text file (print to file). True when written.
  bool PrintLinesToFile(const QString& fileName, bool all);

 signals:
  // A line was double-clicked.
  void RowDoubleClicked(int row);

 protected:
  // Written to the printer (or print file) after it is opened and before the lines.
  virtual void WritePrintHeader(QTextStream& out);
  // After a font change: lines in the previous default colour take the new one, and the
  // rows and column follow the font. With StoresSharedFont the font goes into the shared
  // settings first, otherwise StoreFont keeps it.
  virtual void FontChanged();
  virtual void StoreFont() {}
  // A left click on a line (a double click only fires RowDoubleClicked).
  virtual void CellClick(int row, int x, int y, Qt::KeyboardModifiers modifiers,
                         bool doubleClick);
  // The find dialog's search.
  virtual void FindNext();

  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void changeEvent(QEvent* event) override;

 private:
  void BuildMenu();
  void Refresh(bool scrollToLast);
  void OnLogChanged(bool scrollToLast);
  void RequestSaveFile();
  void MeasureNewLines();
  void UpdateScrollBars();
  int LastTopRow() const;
  // The top row that shows `row` as the last visible line.
  int TopRowShowingAtBottom(int row) const;
  TLogRowLayout RowLayout(int row) const;
  void DrawRow(QPainter& painter, int row, int top, int height, const TLogRowLevels& levels,
               const TLogRowLayout& layout);
  bool AskInteger(const char* key, int current, bool warnWhenInvalid, int& value);

  std::unique_ptr<TCircularListBoxGeneric> log_;
  int rowHeight_ = 16;
  int maxTextWidth_ = 50;
  int columnWidth_ = 50;
  std::int64_t measuredTotal_ = 0;
  int clickedRow_ = -1;
  int dragRow_ = -1;
  std::int32_t previousDefaultColor_ = 0;

  QMenu* menu_ = nullptr;
  QAction* loggingItem_ = nullptr;
  QAction* timeStampItem_ = nullptr;
  QAction* chooseFileItem_ = nullptr;
  QAction* enableSavingItem_ = nullptr;
  QAction* disableSavingItem_ = nullptr;
  QAction* secondsItem_ = nullptr;
  QAction* linesItem_ = nullptr;
  QPointer<TLogFindDialog> findDialog_;
  QTimer* saveTimer_ = nullptr;

  std::atomic<bool> refreshQueued_{false};
  std::atomic<bool> scrollQueued_{false};
  bool choosingFile_ = false;
  std::atomic<bool> chooserQueued_{false};
};

// The log's search window: the text, match case, direction and "Find Next".
class TLogFindDialog : public QDialog {
  Q_OBJECT

 public:
  explicit TLogFindDialog(QWidget* parent);

  QString FindText() const;
  void SetFindText(const QString& text);
  bool MatchCase() const;
  void SetMatchCase(bool value);
  bool SearchDown() const;
  void SetSearchDown(bool value);

 signals:
  void FindNextRequested();

 private:
  QLineEdit* edit_ = nullptr;
  QCheckBox* matchCase_ = nullptr;
  QRadioButton* up_ = nullptr;
  QRadioButton* down_ = nullptr;
};

// Maps a colour value of the log (0x00BBGGRR, negative values naming system colours) to Qt.
QColor LogColorToQColor(std::int32_t color, const QPalette& palette);

}  // namespace ky
