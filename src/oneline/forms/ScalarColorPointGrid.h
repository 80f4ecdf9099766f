// The grid of the points of one scalar colour map (percent, size scalar, colour), lowest
// percent first, editing the map in place: every edit, insertion and deletion goes into the
// map at once and the map is put back in order, never holding two points at one percent. The
// point dialog asks for a new point.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QDialog>

#include "grids/stringgrid/KyStringGrid.h"
#include "oneline/ScreenObjectStyle.h"

class QDoubleSpinBox;
class QLabel;
class QLineEdit;

namespace ky {

// A copy of one point of the map, as a grid record.
class TScalarColorPointRecord : public TKyObject {
 public:
  explicit TScalarColorPointRecord(TScalarColorPoint point) : Point(point) {}
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  // The colour column shows a colour.
  bool GetFieldFlag(std::uint16_t fieldType, int location) const override;

  TScalarColorPoint Point;
};

class TScalarColorPointStringGrid : public TKyStringGrid {
 public:
  TScalarColorPointStringGrid(int defaultColumnWidth, bool allowNegativePercent);

  // The map edited (not owned; null shows nothing); the records are refreshed.
  void SetMap(TScalarColorMap* map);
  TScalarColorMap* Map() const { return map_; }
  bool AllowNegativePercent() const { return allowNegativePercent_; }
  // Adds the point unless the map already has one at exactly that percent (then the message
  // and false).
  bool AddPoint(const TScalarColorPoint& point);

  const TKyObjectClass* GetRecordClass() const override { return &TScalarColorPointRecord::StaticClass(); }
  std::string PasteID() const override { return "Scalar Color Points"; }
  void SetDefaultData(TKyStringGridCust& layout) override;
  void SetLocalMenuOptions() override;
  bool PrepareLocalMenu() override;
  // The point dialog (percent 100, scalar 1, black); its point is added.
  void DoInsert() override;
  bool DeleteRecord(TKyObject* record) override;

 protected:
  std::vector<TKyObject*> SourceRecords() override;
  // Every value set (typed, filled or a colour chosen) goes into the map at once, which puts
  // itself back in order; an edited cell shows the new order. A percent another point has, or
  // a value the point dialog refuses, is put back with the message (false).
  bool SetFieldFromText(std::uint16_t fieldType, const std::string& text, TKyObject& record, int location,
                        const std::string& extra) override;
  void CellEdited(int col, int row) override;
  // A fill of the selection: its refusals are said once.
  void BeginCellEdit() override {
    filling_ = true;
    fillRefused_ = false;
  }
  void EndCellEdit() override { filling_ = false; }

 private:
  void CopyPoints();
  // The records in percent order back into the map (which orders itself from the top).
  void StorePoints();

  TScalarColorMap* map_ = nullptr;
  bool allowNegativePercent_;
  bool filling_ = false, fillRefused_ = false;
  std::vector<std::unique_ptr<TScalarColorPointRecord>> points_;
};

// "Color point": percent, scalar (when shown) and colour of a new point. OK takes a percent of
// 0 or more (any with negative percents allowed) and a scalar of 0 or more; otherwise the
// message and the dialog stays open.
class TScalarColorAddPointDialog : public QDialog {
 public:
  TScalarColorAddPointDialog(QWidget* owner, bool showScalar, bool allowNegativePercent);
  // The point of the controls when they are acceptable (else the message and none).
  std::optional<TScalarColorPoint> TakePoint();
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

}  // namespace ky
