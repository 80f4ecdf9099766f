// "Zoom, Pan, and Find Objects": a small dialog of a case diagram that stays open beside it.
// Its first tab finds an object of the diagram by type and pans the window to it (the
// diagram's display objects in the object chooser); its second sets the zoom level and the
// view's upper left corner, or restores the window's default view.
#pragma once

#include <QDialog>

#include <memory>

class QButtonGroup;
class QCheckBox;
class QDoubleSpinBox;
class QPushButton;
class QTabWidget;
class QWidget;

namespace ky {

class TKyForm;
class TfrmReturnObject;
class TOnelineChooserDiagram;

class TZoomDlg : public QDialog {
  Q_OBJECT

 public:
  TZoomDlg(QWidget* parent, TKyForm& window);
  ~TZoomDlg() override;
  // Auto-zoom when panning, shared by every dialog of the process.
  static bool AutoZoomWhenPanning();

  // The values shown again from the window.
  void LoadValues();
  void btnPanNewLocationClick();
  void RestoreDefaultsClick();
  // Pans to the chooser's object; a beep when none is chosen.
  void FindTheObjectClick();
  void ObjectTypeClick(int index);
  void OnlyVisibleClick();

  QTabWidget* pageControl = nullptr;
  QCheckBox* OnlyVisible = nullptr;
  QButtonGroup* ObjectType = nullptr;
  QWidget* panChooser = nullptr;
  QPushButton* FindTheObject = nullptr;
  QCheckBox* cbAutomaticallyZoomWhenPanning = nullptr;
  QDoubleSpinBox* TheZoomVal = nullptr;
  QDoubleSpinBox* PanHor = nullptr;
  QDoubleSpinBox* PanVer = nullptr;
  QPushButton* btnPanNewLocation = nullptr;
  QPushButton* RestoreDefaults = nullptr;
  TfrmReturnObject* Chooser() const { return chooser_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  TKyForm& window_;
  std::unique_ptr<TOnelineChooserDiagram> diagram_;
  TfrmReturnObject* chooser_ = nullptr;
};

// Opens the window's zoom dialog on its find tab (page 0) or its zoom tab (page 1), not
// modal; the dialog closes itself and is freed on close.
TZoomDlg* ShowZoomDialog(QWidget* parent, TKyForm& window, int page);

}  // namespace ky
