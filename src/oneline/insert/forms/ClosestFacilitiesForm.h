// The closest-facilities window: the element symbols of one case diagram with their
// distance from a reference point, nearest first, of every type or of the type chosen. The
// point starts at the diagram's last click and can be typed in (world X and Y, or longitude
// and latitude on a geographic diagram); "Recalculate Distances" measures again.
#pragma once

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace ky {

class TNWin;
class TKyObjectClass;

class TCloseFacilityList : public QDialog {
  Q_OBJECT

 public:
  TCloseFacilityList(QWidget* owner, double y, double x, TNWin* window, bool km);

  // The type list: "All" first, then the captions of the element symbol types on the window.
  void FillTypeList();
  // Shows the rows of the chosen type ("All": every type).
  void ChooseType(const QString& caption);
  // The typed point (an entry that is no number keeps its value), the rows measured again.
  void RecalculateClick();
  double ReferenceX() const { return x_; }
  double ReferenceY() const { return y_; }

  QListWidget* ScreenObjListBox = nullptr;
  QLineEdit* xEdit = nullptr;
  QLineEdit* yEdit = nullptr;
  QLineEdit* eUnits = nullptr;
  QPushButton* xyCommit = nullptr;
  QCheckBox* chkOnlySelected = nullptr;
  QTabWidget* pagConObjects = nullptr;
  QTableWidget* Grid = nullptr;

 private:
  void FillXY();
  void FillRows();

  double x_;
  double y_;
  bool km_;
  TNWin* window_;
  const TKyObjectClass* class_ = nullptr;
  bool allTypes_ = true;
};

// The hooks of the insertions: the new object's dialog (the class's registered one; OK with
// the defaults for a class without one) and the closest facilities at a click.
void InstallOnelineInsertionFrontEnd();

}  // namespace ky
