// "Save View Level": creates, overwrites and deletes the saved views of a case diagram
// window. The edits show a view (or the window now); Save stores them under a name,
// Delete removes the named view. The window's option set names and presently hidden
// layers are given by the caller. Given the case diagram window, Save to AXD writes the views
// file of the window and Load from AXD reads a display file into it.
#pragma once

#include <string>
#include <vector>

#include "ui/forms/RootDialogNonKyForm.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace ky {

class ISavedViewWindow;
class TKyForm;
class TKyRealUpDownEdit;
class TSaveViewList;
class TSaveViewListElem;

class TSaveViewForm : public TRootDialogNonKyForm {
 public:
  TSaveViewForm(QWidget* owner, ISavedViewWindow& window, TSaveViewList& list, bool threeD,
                std::vector<std::string> optionSetNames, std::vector<std::string> hiddenLayers);

  // A view's settings, or (null) the window now.
  void ShowView(const TSaveViewListElem* view);
  void FillViewNames();
  void FillOptionSetNames();
  // Stores the edits under the name (asking before it overwrites a view). True when saved.
  bool SaveView(const std::string& name);
  // Deletes the view named in the name box; false (with a message) when none has the name.
  bool DeleteView();
  // The window whose display files the AXD buttons write and read (none: they do nothing).
  void SetDisplayWindow(TKyForm* form) { form_ = form; }
  // Writes the views file (a message when there are no views or writing fails); false
  // when nothing was written.
  bool SaveToAxd(const std::string& fileName);
  // Reads the display file, then refills the names and shows again the view shown before.
  bool LoadFromAxd(const std::string& fileName);

  bool ViewsChanged() const { return viewsChanged_; }
  bool Saved() const { return saved_; }

  QComboBox* NameEdit = nullptr;
  QLineEdit* Xedit = nullptr;
  QLineEdit* Yedit = nullptr;
  QLineEdit* ZoomZEdit = nullptr;
  QLabel* ZoomZLabel = nullptr;
  TKyRealUpDownEdit* RotationAngle = nullptr;
  TKyRealUpDownEdit* PitchAngle = nullptr;
  QLabel* labelView2D = nullptr;
  QCheckBox* chkSaveDisplay = nullptr;
  QCheckBox* chkSaveContour = nullptr;
  QLineEdit* ObjectTypeToContour = nullptr;
  QLineEdit* ContourField = nullptr;
  QCheckBox* cbSaveLinkToDisplayOptions = nullptr;
  QComboBox* cbKyFormOptionsName = nullptr;
  QLabel* labKyFormOptionsName = nullptr;
  QCheckBox* cbSaveHiddenLayers = nullptr;
  QListWidget* lbHiddenLayers = nullptr;
  QLabel* labHiddenLayers = nullptr;
  QPushButton* SaveBtn = nullptr;
  QPushButton* DeleteBtn = nullptr;
  QPushButton* btnSaveToAXD = nullptr;
  QPushButton* btnLoadFromAXD = nullptr;

 private:
  void Ok();
  void UpdateEnabled();

  ISavedViewWindow& window_;
  TKyForm* form_ = nullptr;
  TSaveViewList& list_;
  bool threeD_;
  std::vector<std::string> optionSetNames_;
  std::vector<std::string> hiddenLayers_;
  QWidget* rotationLabel_ = nullptr;
  QWidget* pitchLabel_ = nullptr;
  bool saved_ = true;
  bool viewsChanged_ = false;
};

}  // namespace ky
