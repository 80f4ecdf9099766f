// Two small choosers of things of the case: "Model Field" (TfrmModelField), one object and one
// of its fields with the number format of a shown field, and "Choose an Object"
// (TfrmBaseReturnObjectAndType), an object type from a list and one object of it. Both embed
// the object chooser of the data model.
#pragma once

#include <optional>

#include "objects/KyGenericDataModel.h"
#include "objects/SGFieldList.h"
#include "ui/forms/ReturnKyObject.h"
#include "ui/forms/RootDialogForm.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace ky {

// What "Model Field" remembers for the whole run (total digits 8, decimals 4, units shown,
// element type "Gen" at start).
struct TKyModelFieldSettings {
  int TotalDigits = 8;
  int DecimalPlaces = 4;
  bool IncludeUnits = true;
  std::string ElementType = "Gen";
};
TKyModelFieldSettings& KyModelFieldSettings();

class TfrmModelField : public TRootDialogForm {
  Q_OBJECT

 public:
  TfrmModelField(QWidget* owner, TKyGenericDataModel* model, const TKyObjectChooserFactory& chooser,
                 TKyClassList elementClasses, bool showRemove, bool showDigits, bool numericOnly = false);

  // Selects the object (its type first) and the field.
  void Preset(TKyObject* object, std::uint16_t fieldType, int location);
  void Preset(TKyObject* object, std::uint16_t fieldType, int location, int totalDigits, int decimals,
              int rotationAngle = 0);
  void ChooseElementType(int index);
  const TKyObjectClass* ElementClass() const;
  // The chosen object and field; no object after Cancel or Remove.
  TKyObject* ResultObject() const;
  std::optional<TKyFieldAddress> ResultField() const;

  QGroupBox* rgElementType = nullptr;
  std::vector<QRadioButton*> ElementTypeButtons;
  TfrmReturnKyObject* Chooser = nullptr;
  QComboBox* cbField = nullptr;
  QPushButton* btnFind = nullptr;
  QWidget* panDigits = nullptr;
  QSpinBox* TotalDigits = nullptr;
  QSpinBox* DecimalPlaces = nullptr;
  QCheckBox* cbIncludeUnits = nullptr;
  QWidget* panRotation = nullptr;
  QSpinBox* RotationAngle = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnRemove = nullptr;
  QPushButton* btnCancel = nullptr;

 protected:
  void done(int result) override;

 private:
  void FillFields();

  TKyGenericDataModel* model_;
  TKyClassList classes_;
  bool numericOnly_;
  std::vector<std::pair<QString, TKyFieldAddress>> fields_;
};

class TfrmBaseReturnObjectAndType : public TRootDialogForm {
  Q_OBJECT

 public:
  TfrmBaseReturnObjectAndType(QWidget* owner, TKyGenericDataModel* model, const TKyObjectChooserFactory& chooser,
                              TKyClassList classes);
  void ChooseType(int index);
  // Modal: Cancel answers false with Object unchanged; OK true with the chosen object; Remove
  // true with null.
  static bool Execute(TKyGenericDataModel* model, const TKyObjectChooserFactory& chooser, TKyObject*& object,
                      QWidget* owner, TKyClassList classes);

  QGroupBox* rgObjectType = nullptr;
  std::vector<QRadioButton*> TypeButtons;
  TfrmReturnKyObject* Chooser = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnRemove = nullptr;
  QPushButton* btnCancel = nullptr;

 private:
  TKyGenericDataModel* model_;
  TKyClassList classes_;
};

}  // namespace ky
