// The grids that edit the points of one colour map or value map in place: the dialogs of
// display styles, pie charts and gauges, conditional formats and geographic view styles keep
// one beside their other controls. Each grid shows a map's points as records of the field
// protocol (objects/ColorMap.h, objects/ValueMap.h); every edit, insertion and deletion goes
// into the map at once and the map is put back in its order, so the grid shows a point at its
// new place after a changed percent or value. Insert opens the point dialog (colour maps) or
// adds the next whole field value (value maps); Delete removes the point.
//
// - colour points: percent and colour, in the map's order (highest first);
// - scalar colour points: percent, scalar and colour, lowest percent first;
// - value colour points: field value and colour, lowest value first;
// - value points and integer value points: field value and characteristic value.
// A point of a percent (field value) the map already has is refused with a message.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QDialog>

#include "grids/stringgrid/KyStringGrid.h"
#include "objects/ColorMap.h"
#include "objects/ValueMap.h"

class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace ky {

// The colour points of a plain, scalar or value colour map (the map's kind chooses the
// columns and the order).
class TColorPointStringGrid : public TKyStringGrid {
 public:
  // The grid of the points of maps of that kind.
  TColorPointStringGrid(int defaultColumnWidth, bool allowNegativePercent, TColorMapKind kind = TColorMapKind::Plain);

  // The map edited (not owned; null shows nothing; one of another kind than the grid's is not
  // taken); the records are refreshed.
  void SetMap(TColorMap* map);
  TColorMapKind Kind() const { return kind_; }
  TColorMap* Map() const { return map_; }
  bool AllowNegativePercent() const { return allowNegativePercent_; }
  // Adds the point unless the map has one at exactly its percent (or of its field value):
  // then the message and false.
  bool AddPoint(const TColorPoint& point);

  const TKyObjectClass* GetRecordClass() const override;
  std::string PasteID() const override;
  void SetDefaultData(TKyStringGridCust& layout) override;
  void SetLocalMenuOptions() override;
  bool PrepareLocalMenu() override;
  // The point dialog (percent 100, scalar 1, black; a value map's field value 99999).
  void DoInsert() override;
  bool DeleteRecord(TKyObject* record) override;

 protected:
  std::vector<TKyObject*> SourceRecords() override;
  // A value set goes into the map at once; a percent (field value) another point has, a
  // negative scalar or a negative percent the grid does not allow is put back with the
  // message (false).
  bool SetFieldFromText(std::uint16_t fieldType, const std::string& text, TKyObject& record, int location,
                        const std::string& extra) override;
  void CellEdited(int col, int row) override;
  // A fill of the selection says its refusals once.
  void BeginCellEdit() override {
    filling_ = true;
    fillRefused_ = false;
  }
  void EndCellEdit() override { filling_ = false; }

 private:
  bool LowestFirst() const;
  void CopyPoints();
  // The records back into the map, which then sorts itself.
  void WriteMap();
  void StorePoints();

  TColorMap* map_ = nullptr;
  TColorMapKind kind_;
  bool allowNegativePercent_;
  bool filling_ = false, fillRefused_ = false;
  std::vector<std::unique_ptr<TColorPointRecord>> points_;
};

class TScalarColorPointStringGrid : public TColorPointStringGrid {
 public:
  TScalarColorPointStringGrid(int defaultColumnWidth, bool allowNegativePercent)
      : TColorPointStringGrid(defaultColumnWidth, allowNegativePercent, TColorMapKind::Scalar) {}
};

class TValueColorPointStringGrid : public TColorPointStringGrid {
 public:
  explicit TValueColorPointStringGrid(int defaultColumnWidth)
      : TColorPointStringGrid(defaultColumnWidth, false, TColorMapKind::Value) {}
};

// The points of a value map or integer value map.
class TValuePointStringGrid : public TKyStringGrid {
 public:
  // The grid of a value map's points (of an integer map's with Integer).
  TValuePointStringGrid(int defaultColumnWidth, TValueMap* map, int fieldDecimals = 2, int valueDecimals = 2,
                        bool integer = false);

  // The map edited (not owned; null shows nothing; a map of the other kind is not taken).
  void SetMap(TValueMap* map);
  TValueMap* Map() const { return map_; }
  // The decimals of the characteristic value column.
  void SetValueDecimals(int decimals);

  const TKyObjectClass* GetRecordClass() const override;
  std::string PasteID() const override { return "Value Points"; }
  void SetDefaultData(TKyStringGridCust& layout) override;
  void SetLocalMenuOptions() override;
  bool PrepareLocalMenu() override;
  // The next whole field value with the characteristic value 99999 (refused when the map
  // has that field value).
  void DoInsert() override;
  bool DeleteRecord(TKyObject* record) override;

 protected:
  std::vector<TKyObject*> SourceRecords() override;
  bool SetFieldFromText(std::uint16_t fieldType, const std::string& text, TKyObject& record, int location,
                        const std::string& extra) override;
  void CellEdited(int col, int row) override;

 private:
  void ResetLayout();
  void CopyPoints();
  void WriteMap();
  void StorePoints();

  TValueMap* map_;
  bool integer_;
  int fieldDecimals_;
  int valueDecimals_;
  std::vector<std::unique_ptr<TValuePointRecord>> points_;
};

class TIntegerValuePointStringGrid : public TValuePointStringGrid {
 public:
  TIntegerValuePointStringGrid(int defaultColumnWidth, TIntegerValueMap* map)
      : TValuePointStringGrid(defaultColumnWidth, map, 2, 0, true) {}
};

// "Color point": percent, scalar (when shown) and colour of a new point. OK takes a percent of
// 0 or more (any with negative percents allowed) and a scalar of 0 or more; otherwise the
// message and the dialog stays open.
class TScalarColorAddPointDialog : public QDialog {
 public:
  TScalarColorAddPointDialog(QWidget* owner, bool showScalar, bool allowNegativePercent);
  // The point of the controls when they are acceptable (else the message and none).
  std::optional<TColorPoint> TakePoint();
  void SetColor(std::int32_t color);
  std::int32_t Color() const { return color_; }

  QDoubleSpinBox* sePercent = nullptr;
  QDoubleSpinBox* seScalar = nullptr;
  QLabel* ScalarLabel = nullptr;
  QLineEdit* eColor = nullptr;

 private:
  bool eventFilter(QObject* watched, QEvent* event) override;
  std::int32_t color_ = 0;
  bool allowNegativePercent_;
};

// "Specify Value Color": a field value (a number) and its colour.
class TValueColorPointAddDialog : public QDialog {
 public:
  explicit TValueColorPointAddDialog(QWidget* owner);
  // The point when the field value is a number (else the message and none).
  std::optional<TColorPoint> TakePoint();
  void SetColor(std::int32_t color);

  QLineEdit* eFieldValue = nullptr;
  QLineEdit* eColor = nullptr;
  QPushButton* btnChangeColor = nullptr;

 private:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void ChooseColor();
  std::int32_t color_ = 0;
};

// "Color map ... adding points": how many points to add between two rows of the editor.
class TColorMapAddPointsDialog : public QDialog {
 public:
  explicit TColorMapAddPointsDialog(QWidget* owner);
  // The count typed; 1 when the text is no integer.
  int GetPointCount() const;
  // OK keeps the dialog open with the message while the text is no integer.
  bool TakeCount();

  QLineEdit* txtPointCount = nullptr;
  QSpinBox* udPointCount = nullptr;
};

// The colour a point dialog's colour box asks for (the grid front end's colour dialog unless
// the program installs the one with the user's custom colours).
using TPointColorChooser = std::function<std::optional<std::int32_t>(QWidget* parent, std::int32_t initial)>;
void SetPointColorChooser(TPointColorChooser chooser);
std::optional<std::int32_t> ChoosePointColor(QWidget* parent, std::int32_t initial);

}  // namespace ky
