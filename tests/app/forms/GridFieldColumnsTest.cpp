// Every grid type the case explorer registers, opened by the main window over a public case
// alone and after each other grid type of its record class: once scrolled to the last row,
// every visible cell shows the field its header names (read through the record's field
// protocol), and typing into a cell changes that field and no other column's.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QHeaderView>
#include <QPointer>
#include <QScrollBar>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/forms/MainWindowTestCase.h"
#include "foundation/StringClass.h"
#include "grids/forms/KyStringGridView.h"
#include "grids/stringgrid/KyStringGrid.h"
#include "objects/ExplorerNodeTable.h"
#include "objects/FieldTypeTable.h"
#include "support/TypeOfExtension.h"

namespace ky::grid_field_columns_test {

std::string Trimmed(const QString& text) { return text.trimmed().toStdString(); }

// The fields a header text names for a record class: every (field, location) whose column
// header is that text.
class THeaderFields {
 public:
  const std::vector<std::pair<std::uint16_t, int>>& Of(const TKyObjectClass& cls, const IKyObjectDataModel* model,
                                                       const std::string& header) {
    auto& byHeader = classes_[&cls];
    if (byHeader.empty()) {
      byHeader[""];  // built
      for (int ft = 1; ft <= KyMaxFieldType(); ++ft) {
        const auto type = static_cast<std::uint16_t>(ft);
        int highest = 0;
        const std::u16string caption = cls.SGGetFieldAvail(type, 0, highest, model);
        if (caption.empty() && highest <= 0) continue;
        for (int loc = 0; loc <= std::min(highest, 40); ++loc) {
          const QString text = QString::fromStdU16String(cls.SGGetColHeader(type, loc, model)).simplified();
          if (!text.isEmpty()) byHeader[text.toUpper().toStdString()].push_back({type, loc});
        }
      }
    }
    static const std::vector<std::pair<std::uint16_t, int>> none;
    const auto found = byHeader.find(QString::fromStdString(header).simplified().toUpper().toStdString());
    return found == byHeader.end() ? none : found->second;
  }

 private:
  std::map<const TKyObjectClass*, std::map<std::string, std::vector<std::pair<std::uint16_t, int>>>> classes_;
};

// What the grids of a window showed against what their records hold.
struct TGridCheck {
  int Cells = 0;       // cells whose header names a field
  int Edits = 0;       // cells typed into
  int FaultCount = 0;  // cells that show, or edits that changed, another field
  std::string Faults;  // the first few of them

  void Fault(const std::string& text) {
    if (++FaultCount <= 3) Faults += " " + text + ";";
  }
};

// The two ways a user opens a grid type: the Case Information menu (the main window) and the
// case explorer's tree (the node's open routine, the explorer being the owner).
enum class TWay { Window, Explorer };

class GridFieldColumnsTest : public test::MainWindowTestCase {
 protected:
  void SetUp() override {
    test::MainWindowTestCase::SetUp();
    ASSERT_NO_FATAL_FAILURE(OpenCase("cases/raw/mp_case118_v33.raw", TypeOfExtension("x.raw")));
    window_->resize(1280, 900);
    window_->show();
    QApplication::processEvents();
  }

  // The nodes of the registered grid types: those that open a window on a record class.
  static std::vector<TGUINodeObject*> GridNodes() {
    std::vector<TGUINodeObject*> nodes;
    std::vector<TTreeNodeDataObject*> all;
    CaseExplorerNodes()->Flatten(all);
    for (TTreeNodeDataObject* entry : all)
      if (auto* node = dynamic_cast<TGUINodeObject*>(entry); node && node->OpenProc && node->ObjectClass)
        nodes.push_back(node);
    return nodes;
  }

  QPointer<QWidget> Open(TGUINodeObject* node, TWay way) {
    QPointer<QWidget> form;
    if (way == TWay::Window) {
      form = window_->OpenCaseInfoDisplay(node->NodeID);
    } else {
      form = static_cast<QWidget*>(node->OpenProc(window_.get(), GetPowerSystem(), nullptr, node));
      if (form) {
        form->resize(1100, 700);
        form->show();
      }
    }
    QApplication::processEvents();
    return form;
  }

  static void Close(QPointer<QWidget>& form) {
    if (form) delete form.data();
    QApplication::processEvents();
  }

  // The field of a column: the one its header names, when the header names one only.
  const std::vector<std::pair<std::uint16_t, int>>& HeaderFields(QAbstractItemModel& model, const TKyObject& record,
                                                                 int col) {
    const std::string header = Trimmed(model.headerData(col, Qt::Horizontal, Qt::DisplayRole).toString());
    return headers_.Of(record.Class(), record.GetDataModel(), header);
  }

  // The text the grid's column would show for a field of the record.
  static std::string FieldText(const TKyStringGrid& grid, const TKyObject& record, std::uint16_t type, int loc,
                               int col) {
    const auto clamp8 = [](int v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 255)); };
    std::string text = record.SGGetField(type, loc, clamp8(grid.Layout()->GetColumnDigits(col)),
                                         clamp8(grid.Layout()->GetColumnDecimals(col)));
    if (grid.Layout()->RemoveTrailingZeros() && text.find('.') != std::string::npos)
      text = StringClass::TrimTrailingZeros(text);
    return Trimmed(QString::fromStdString(text));
  }

  // Types a new value into the first enterable number column of the row whose header names
  // one field: the fields of the enterable columns end as writing that field through the
  // record's field protocol leaves them.
  void CheckEdit(TKyStringGrid& grid, QAbstractItemModel& model, int r, TGridCheck& result) {
    TKyObject* record = grid.GetRecord(r + 1);
    if (!record) return;
    std::vector<std::pair<int, std::pair<std::uint16_t, int>>> enterable;
    for (int c = grid.FixedCols(); c < model.columnCount(); ++c) {
      const auto& fields = HeaderFields(model, *record, c);
      if (fields.size() == 1 && (model.flags(model.index(r, c)) & Qt::ItemIsEditable)) enterable.push_back({c, fields[0]});
    }
    const auto state = [&] {
      std::map<int, std::string> texts;
      for (const auto& [c, f] : enterable) texts[c] = FieldText(grid, *record, f.first, f.second, c);
      return texts;
    };
    const auto header = [&](int c) { return Trimmed(model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString()); };
    for (const auto& [col, field] : enterable) {
      const auto [type, loc] = field;
      if (KyFieldCapRec(type).Kind != KyFieldKindReal) continue;
      bool valid = false;
      const double old = static_cast<double>(record->SGGetValue(type, loc, 0, valid));
      if (!valid) continue;
      const std::string typed = QString::number(old + 0.25, 'f', 4).toStdString();
      // What the field protocol makes of it, undone again (a field that does not come back
      // is not typed into).
      const std::map<int, std::string> before = state();
      record->PutData(type, typed, loc);
      const std::map<int, std::string> expected = state();
      record->PutData(type, QString::number(old, 'g', 17).toStdString(), loc);
      if (state() != before) continue;
      model.setData(model.index(r, col), QString::fromStdString(typed), Qt::EditRole);
      ++result.Edits;
      const std::map<int, std::string> after = state();
      for (const auto& [c, text] : after)
        if (text != expected.at(c))
          result.Fault("typing " + typed + " under \"" + header(col) + "\" left \"" + header(c) + "\" " + text +
                       " rather than " + expected.at(c));
      return;
    }
  }

  // Scrolls every shown grid of the window to its last row, compares its visible cells and
  // types into one of them.
  TGridCheck Check(QWidget* form) {
    TGridCheck result;
    for (TKyStringGridView* view : form->findChildren<TKyStringGridView*>()) {
      if (!view->isVisible() || !view->Grid().Layout()) continue;
      TKyStringGrid& grid = view->Grid();
      QAbstractItemModel& model = *view->model();
      const int rows = model.rowCount();
      if (rows == 0) continue;
      view->scrollToBottom();
      QApplication::processEvents();
      for (int r = std::max(0, view->rowAt(0)); r < rows; ++r) {
        const TKyObject* record = grid.GetRecord(r + 1);
        if (!record) continue;
        for (int c = grid.FixedCols(); c < model.columnCount(); ++c) {
          const auto& fields = HeaderFields(model, *record, c);
          if (fields.empty()) continue;
          const std::string shown = Trimmed(model.data(model.index(r, c), Qt::DisplayRole).toString());
          bool matches = false;
          for (const auto& [type, loc] : fields) matches = matches || FieldText(grid, *record, type, loc, c) == shown;
          ++result.Cells;
          if (!matches)
            result.Fault("row " + std::to_string(r + 1) + " under \"" +
                         Trimmed(model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString()) + "\" shows \"" +
                         shown + "\"");
        }
      }
      CheckEdit(grid, model, rows - 1, result);
    }
    return result;
  }

  THeaderFields headers_;
};

TEST_F(GridFieldColumnsTest, EveryGridShowsAndWritesTheFieldsItsHeadersName) {
  const std::vector<TGUINodeObject*> nodes = GridNodes();
  ASSERT_GT(nodes.size(), 20u);
  std::ostringstream faults;
  int checked = 0;
  int edits = 0;
  const auto report = [&](const TGridCheck& check, const std::string& what) {
    if (check.Cells > 0) ++checked;
    edits += check.Edits;
    if (check.FaultCount) faults << what << ":" << check.Faults << "\n";
  };
  for (TGUINodeObject* node : nodes) {
    const std::string name = "node " + std::to_string(node->NodeID);
    for (TWay way : {TWay::Window, TWay::Explorer}) {
      QPointer<QWidget> alone = Open(node, way);
      if (!alone) continue;
      report(Check(alone), name + (way == TWay::Window ? " alone" : " alone in the explorer"));
      Close(alone);
    }
    // After each other grid type of its record class, opened either way.
    for (TGUINodeObject* other : nodes) {
      if (other == node || other->ObjectClass != node->ObjectClass) continue;
      for (TWay way : {TWay::Window, TWay::Explorer}) {
        QPointer<QWidget> first = Open(node, TWay::Window);
        QPointer<QWidget> second = Open(other, way);
        if (first) report(Check(first), name + " after " + std::to_string(other->NodeID));
        Close(second);
        Close(first);
      }
    }
  }
  EXPECT_GT(checked, 40);
  EXPECT_GT(edits, 40);
  EXPECT_EQ(faults.str(), "");
}

}  // namespace ky::grid_field_columns_test
