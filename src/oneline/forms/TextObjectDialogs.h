// The small dialogs of the diagram's text objects: "Text Object Dialog" (a text and its
// rotation), "Document Link" (a URL or file path, the parameters of a program, a caption
// and the rotation) and "Supplemental Data Field Options" (the classification and name of a
// supplemental data record, the field shown, its digits, prefix and rotation, with the
// value the choices would show). They present and check the entries; the caller fills them,
// shows the dialog and takes the values back after OK.
#pragma once

#include <cstdint>
#include <string>

#include "ui/forms/RootDialogForm.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace ky {

class TKyLongUpDownEdit;
class TTextObject;
class THTMLLinkObject;
class TKyDataModel;
class TKySupplementalDataFieldObject;

// The rotation angle box of the text dialogs ("seRotationAngle"): -32768 to 32767 in steps
// of 1, at 0.
TKyLongUpDownEdit* NewRotationBox(QWidget* parent);

class TfrmTextdopt : public TRootDialogForm {
  Q_OBJECT

 public:
  explicit TfrmTextdopt(QWidget* owner);
  QLineEdit* eText = nullptr;
  TKyLongUpDownEdit* seRotationAngle = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
};

class TfrmHTMLLinkOptions : public TRootDialogForm {
  Q_OBJECT

 public:
  explicit TfrmHTMLLinkOptions(QWidget* owner);
  // OK: the caption first, then the URL must not be blank; the box names the missing entry
  // and the dialog stays open.
  void accept() override;
  // "Browse...": the chosen file replaces the URL.
  void BrowseClick();

  QLineEdit* txtURL = nullptr;
  QLineEdit* edParams = nullptr;
  QLineEdit* txtCaption = nullptr;
  TKyLongUpDownEdit* seRotationAngle = nullptr;
  QPushButton* btnBrowse = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
};

class TSupplementalDataFieldDisplayOptions : public TRootDialogForm {
  Q_OBJECT

 public:
  // Model: the case whose classifications and records the lists offer (not owned).
  TSupplementalDataFieldDisplayOptions(QWidget* owner, TKyDataModel* model);
  TKyDataModel* Model() const { return model_; }

  // The case's classifications; the given one selected, or typed when the list lacks it.
  void LoadClassifications(const std::string& classification);
  // The names of the classification typed; the given one selected, or typed when missing.
  void LoadNames(const std::string& name);
  // The fields of a supplemental data record; the caption of the field selected.
  void SelectFieldType(std::uint16_t fieldType, int location);
  // The object whose value the preview shows (not owned; none: an empty preview).
  void SetPreviewObject(TKySupplementalDataFieldObject* object) { preview_ = object; }
  // The value the object would show with the choices made; the object itself is left as it
  // was.
  void UpdatePreview();
  // "Find Field...": the field chooser; the chosen caption is selected in the list.
  void FindFieldClick();

  QComboBox* comboClassification = nullptr;
  QComboBox* comboName = nullptr;
  QLineEdit* eWidth = nullptr;
  QLineEdit* eDigits = nullptr;
  QLineEdit* eFieldPrefix = nullptr;
  QLineEdit* eFieldValue = nullptr;
  TKyLongUpDownEdit* seRotationAngle = nullptr;
  QComboBox* comboFields = nullptr;
  QPushButton* btnFindField = nullptr;

 private:
  TKyDataModel* model_;
  TKySupplementalDataFieldObject* preview_ = nullptr;
};

// The dialogs over an object: filled from it, and on OK the values go back (the text; the
// link's trimmed URL and parameters, its caption as typed). False when cancelled (or, for
// the link, when the URL came back blank).
bool EditTextObject(QWidget* owner, TTextObject& text);
bool EditDocumentLink(QWidget* owner, THTMLLinkObject& link);
// The field's dialog over the case; on OK the prefix, a width that is a whole number above 0,
// a digit count that is a whole number of 0 or more, the rotation, the field and the
// trimmed classification and name go back and the object is linked again.
bool EditSupplementalDataField(QWidget* owner, TKySupplementalDataFieldObject& field, TKyDataModel* model);
// The three as the dialogs of their objects on case diagrams (a double click in Edit mode).
void InstallTextObjectDialogs();
// Fills the dialogs from the objects and writes them back (the steps of the two above).
void LoadTextDialog(TfrmTextdopt& dialog, const TTextObject& text);
void SaveTextDialog(const TfrmTextdopt& dialog, TTextObject& text);
void LoadLinkDialog(TfrmHTMLLinkOptions& dialog, const THTMLLinkObject& link);
bool SaveLinkDialog(const TfrmHTMLLinkOptions& dialog, THTMLLinkObject& link);
void LoadSupplementalFieldDialog(TSupplementalDataFieldDisplayOptions& dialog, TKySupplementalDataFieldObject& field);
void SaveSupplementalFieldDialog(const TSupplementalDataFieldDisplayOptions& dialog,
                                 TKySupplementalDataFieldObject& field);

}  // namespace ky
