// The grid control: a Qt table view over a record grid (grids/KyStringGrid.h). The view owns
// no texts: its model asks the grid for the cells that come into view, so a grid of many
// records is turned into text only where it is seen. Header clicks sort through the grid
// (a click steps the column's direction, Shift by absolute value, column 0 gives back the
// load order); the grid tells the view when rows, columns or texts change. Keys, clicks and
// the in-place editor go through the grid's editing rules (grids/KyStringGrid.h): the view
// translates Qt's keys to the grid's key codes, opens the grid's local menu on a right click and
// hands the editor's text to the grid, which writes it through the record. The current cell's
// drag-fill handle (a cross cursor) fills the cells dragged over from it.
#pragma once

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QMenu>
#include <QMimeData>
#include <QTableView>
#include <QTimer>

#include <memory>

#include "grids/stringgrid/KyStringGrid.h"

namespace ky {

class TfrmSearchText;

// The cells of a grid as a table model: row 0 of the grid is the header, so model row r is
// grid row r + 1; columns are the grid's.
class TKyStringGridModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit TKyStringGridModel(TKyStringGrid& grid, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  // A cell is editable where the grid lets it be entered and its model mode is 0.
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  // The editor's text: reported to the grid, which commits it to the record and shows what
  // the record kept.
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

  // The grid's rows or columns changed.
  void Rebuild();
  const TKyStringGrid& Grid() const { return grid_; }

 private:
  TKyStringGrid& grid_;
};

// The in-place editor: widens to fit its text (never narrower, at most to the right edge of
// the grid's visible cells), selects its whole text when it starts.
class TKyInplaceEditor : public QLineEdit {
  Q_OBJECT

 public:
  TKyInplaceEditor(QWidget* parent, QAbstractScrollArea& grid);
  void FitWidthToText();

 protected:
  void focusInEvent(QFocusEvent* event) override;

 private:
  QAbstractScrollArea& grid_;
};

// Makes the in-place editors of a grid view.
class TKyInplaceEditorDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  explicit TKyInplaceEditorDelegate(QAbstractScrollArea& grid) : QStyledItemDelegate(&grid), grid_(grid) {}
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  // The cell's text, all of it selected.
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const override;

 private:
  QAbstractScrollArea& grid_;
};

// Single-line cell texts drawn from glyphs kept for the painter's font, where that sets the
// pixels Qt's text layout sets (see the source).
class TKyGridPlainText {
 public:
  TKyGridPlainText();
  ~TKyGridPlainText();
  // Draws the text in the painter's font as Qt's layout draws it aligned in the box (centred
  // down it, cut to it), where its glyphs' ink lies inside the box and it has only characters
  // and neighbouring pairs the font lays out glyph by glyph. False where it drew nothing and
  // the caller draws the text through Qt's layout.
  bool Draw(QPainter& p, const QRect& box, Qt::Alignment align, const QString& text);
  // The same, and also a text whose ink passes the box where Qt's layout cuts it at the box
  // (a line wider or taller than the box), cut the same way.
  bool DrawCutAtBox(QPainter& p, const QRect& box, Qt::Alignment align, const QString& text);

 private:
  bool Draw(QPainter& p, const QRect& box, Qt::Alignment align, const QString& text, bool cut);

  struct TGlyphs;
  std::unique_ptr<TGlyphs> glyphs_;
};

// Paints every data cell as the grid's drawing rules decide (colours, colour fields, the
// current cell's frame and fill handle, fill ranges, edges); editors as above.
class TKyGridCellDelegate : public TKyInplaceEditorDelegate {
  Q_OBJECT

 public:
  TKyGridCellDelegate(QAbstractScrollArea& view, TKyStringGrid& grid) : TKyInplaceEditorDelegate(view), grid_(grid) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  TKyStringGrid& grid_;
  mutable TKyGridPlainText plainText_;
};

// The header row painted by the same rules: key and required colours, selected headers,
// wrapped texts, key tags, sort triangles and the markers of a header drag. Its hints are the
// columns' (none at a border that may be dragged).
class TKyGridHeaderView : public QHeaderView {
  Q_OBJECT

 public:
  TKyGridHeaderView(TKyStringGrid& grid, QWidget* parent);
  // Where a drag at X of the header would drop (-1 none; the column count right of the last).
  int DropColumnAt(int x) const;
  // A field list dragged over X marks the drop place (true when it may drop there); dropped,
  // its fields become columns there (true when any was added).
  bool DragFieldsOver(int x);
  bool DropFields(int x, const QMimeData& dropped);
  // Auto scroll while fields are dragged over the header: within 20 pixels of the left edge
  // of the first scrolled column the step is -1, within 20 pixels of the right end +1, else 0;
  // a timer (250 ms) runs while the step is not 0 and scrolls the grid one column a tick.
  int AutoScrollStep() const { return autoScrollStep_; }
  bool AutoScrolling() const;
  void AutoScrollTick();
  // The first column shown at the left of the scrolled part.
  int LeftColumn() const;
  // A column's heading as a section of the width paints it: its lines (wrapped when the
  // option wraps headings) and the width they have beside the sort triangle and the key tag.
  struct THeading {
    QStringList Lines;
    int Room = 0;
  };
  THeading Heading(int col, int width) const;
  // A column dragged out of the header: a Ctrl press (without Shift) on a column that may
  // move selects it (unless the selection holds it already); a move past the drag distance
  // drags it. Dropped back on this header the column moves there; dropped on an explorer's
  // field pane the grid's selected columns are removed. StartColumnDrag: the data the drag
  // carries, naming this header (null when the column may not be dragged); the grid's
  // DragColumn holds the column until the drag ends.
  QMimeData* StartColumnDrag(int col);
  TKyStringGrid& Grid() const { return grid_; }
  // The header a column drag's data names, when it is still open.
  static TKyGridHeaderView* ColumnDragSource(const QMimeData& data);

 protected:
  void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
  bool viewportEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void EndAutoScroll();
  // Fields from a field tree, or a column of this header dragged out.
  bool TakesDrag(const QMimeData& dragged) const;

  TKyStringGrid& grid_;
  QTimer* autoScrollTimer_ = nullptr;
  int autoScrollStep_ = 0;
  int pressedColumn_ = -1;
  QPoint pressedAt_;
};

class TKyStringGridView : public QTableView, public IKyGridView {
  Q_OBJECT

 public:
  // Shows the grid (not owned; it must outlive the view) and becomes its view.
  explicit TKyStringGridView(TKyStringGrid& grid, QWidget* parent = nullptr);
  ~TKyStringGridView() override;

  TKyStringGrid& Grid() const { return grid_; }

  // The local-menu commands of this view: the search window (its Search Next searches the
  // grid with the window's values) and the column metrics of the selection.
  TfrmSearchText& DoSearchText();
  void DoColumnMetrics();
  // The grid as it shows in the view (its headings and cells, not the scroll bars), in the
  // view's coordinates: what its pictures hold.
  QRect ShownGridRect() const;
  // The grid as it shows as a picture: a bitmap for a ".bmp" name, else a JPEG of the quality
  // (0-100), written through WriteFileSafely. False with the reason when it was not written.
  bool SaveGridPicture(const std::string& fileName, int quality = 80, std::string* errorText = nullptr);
  // The JPEG options (quality 80 proposed, no resolution choice) for a JPEG, then the
  // picture (a ".emf" or ".wmf" name: the metafile, without options); a failure is
  // reported. False when cancelled or not written.
  bool SaveGridAsJpeg(const std::string& fileName);
  // The grid as it shows (headings and cells) as an enhanced metafile: cell texts as text,
  // backgrounds and lines as shapes. False with the reason.
  bool SaveGridAsMetafile(const std::string& fileName, std::string* errorText = nullptr);
  // Save As picture: the file (a name without a suffix gets the chosen filter's), then
  // SaveGridAsJpeg.
  void SaveAsImage(int filterIndex);
  // The file name Save As picture proposes: the grid's layout name, else the view's name.
  std::string ProposedPictureName() const;
  TKyStringGridModel& Model() const { return *model_; }

  // The local menu as the grid prepared it (visible items only).
  QMenu* BuildLocalMenu(QWidget* parent);
  // A right click on a grid cell (row 0: a header cell): prepares the grid's menu and opens it;
  // false when no menu opens (the corner cell).
  bool OpenLocalMenu(int col, int row, const QPoint& globalPos);
  // How many local menus were opened (tests count them).
  int MenusOpened = 0;
  // Opens the menus without waiting (tests).
  bool PopupWithoutWaiting = false;

  // ---- IKyGridView ----
  void GridStructureChanged() override;
  void GridInvalidated() override;
  std::u16string HolderCaption() const override;
  void SetHolderCaption(const std::u16string& caption) override;
  int TextWidth(const std::string& text) const override;
  int VisibleRowCount() const override;
  void PositionChanged() override;
  void GridChanged() override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  // Whether a point of the viewport is on the drag-fill handle of the current cell.
  bool OnFillHandle(const QPoint& point) const;
  void HeaderClicked(int section);
  void ApplySizes();
  void paintEvent(QPaintEvent* event) override;

  TKyStringGrid& grid_;
  TKyStringGridModel* model_;
  TfrmSearchText* search_ = nullptr;
  bool moving_ = false;
  bool applyingSizes_ = false;
  bool fittedToContents_ = false;
  bool widening_ = false;
};

}  // namespace ky

namespace ky {
// Fields dragged from a field tree onto a grid's header (each becomes a column where it is
// dropped): the drag's data, one "field type:location" line per field.
inline constexpr const char* KyGridFieldListMimeType = "application/x-ky-grid-field-list";
// Columns dragged out of a grid's header; the data names the header.
inline constexpr const char* KyGridColumnDragMimeType = "application/x-ky-grid-columns";
QMimeData* KyGridFieldListMimeData(const std::vector<std::pair<std::uint16_t, int>>& fields);
std::vector<std::pair<std::uint16_t, int>> KyGridFieldListFromMimeData(const QMimeData& data);
// The grid's key code of a Qt key (0 for keys the grid does not know).
int KyGridKeyCode(int qtKey);
// The grid's shift bits of Qt's modifiers.
int KyGridShiftState(Qt::KeyboardModifiers modifiers);
}  // namespace ky
