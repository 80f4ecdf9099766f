// The dynamic formatting dialog: creates and edits the named formatting sets of a list (a
// diagram's own list, or the case's), each saying how objects of one type are drawn: line,
// fill and font changes, cross-out, blinking and flow arrows, each a fixed value or looked up
// through a table keyed by a field of the object, and on which displays the set applies.
// The dialog edits a working copy; Save and Save As write it into the list.
#pragma once

#include <array>
#include <functional>
#include <memory>

#include <QStringList>

#include "oneline/DynamicFormatting.h"
#include "ui/forms/RootDialogNonKyForm.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QToolButton;
class QWidget;

namespace ky {

class TConditionalDynamicFormatLookUpForm;
class TFilter;
class TKyGenericDataModel;
class TfrmConditionalFormatPriority;

enum class TDFDialogMode { Oneline, Case, None };

class TConditionalDynamicFormatForm : public TRootDialogNonKyForm {
 public:
  // Oneline mode edits a diagram's list and its switch that lets it use the case's sets
  // (UseCaseFormats); case mode the case's list; mode none has no list.
  // The model is the case the list belongs to: Load All reads records into it and the filter
  // dialog may add filters to it (none: those commands do nothing).
  TConditionalDynamicFormatForm(QWidget* owner, TDFDialogMode mode, TConditionalDynamicFormattingList* list,
                                TKyGenericDataModel* model, bool* useCaseFormats = nullptr);
  ~TConditionalDynamicFormatForm() override;

  // The working copy becomes a copy of the set (record defaults without one) and the
  // controls show it.
  void LoadSet(const TConditionalDynamicFormatting* set);
  // The controls into the set.
  void ApplyToSet(TConditionalDynamicFormatting& set);
  // Chooses the object type (null: none); by the user the working contexts are emptied.
  void SelectObjectType(const TKyObjectClass* type, bool byUser);

  // The commands of the buttons; false when nothing was saved.
  bool Save();
  bool SaveAs();
  // Asks for the new name of the selected set; a name another set has asks again.
  void RenameSelected();
  // A string chooser over the object types; the chosen one is selected and applied.
  void FindObjectType();
  // The filter dialog for the object type with the filter the criteria names; afterwards the
  // criteria show the filter it answered (none when it answered none).
  void DefineFilter();
  // Case mode: every set into an auxiliary file, after the advanced filters they use; and the
  // sets of an auxiliary file read into the case.
  void SaveAllToAux();
  void LoadAllFromAux();
  void New();
  void DeleteSelected();
  void SetPriority();
  // OK: Save, then accepted when it succeeded, rejected when no set exists.
  void OkClicked();
  // A colour box's Change button: the colour chosen becomes the box's; a fill colour also
  // switches the background fill on.
  void ChangeColor(QLineEdit* box);

  // Shows the lookup table of a property (the working copy's map, created when missing).
  void ShowLookup(TDFLookup lookup);
  TConditionalDynamicFormatLookUpForm* LookupForm(TDFLookup lookup) const {
    return lookupForms_[static_cast<std::size_t>(lookup)];
  }
  QCheckBox* UseLookupBox(TDFLookup lookup) const { return useLookup_[static_cast<std::size_t>(lookup)]; }

  TConditionalDynamicFormatting& Working() { return working_; }
  const TCDFContextObjectList& WorkingContexts() const { return contexts_; }
  TConditionalDynamicFormatting* SelectedSet() const;
  bool Saved() const { return saved_; }
  // A drop-down item of the names: the name with its place in the list (its priority),
  // "Beta (0)"; the edit part shows the name alone.
  QString NameItemText(int comboIndex) const;

  // How the user is told, asked for a name and asked to confirm (message boxes and the
  // input box by default; tests answer themselves), and how the priority dialog runs.
  std::function<void(const QString& text)> Inform;
  std::function<bool(const QString& caption, const QString& prompt, QString& text)> AskText;
  std::function<bool(const QString& text)> Confirm;
  std::function<bool(TfrmConditionalFormatPriority& dialog)> RunPriority;
  std::function<bool(std::int32_t& color)> ChooseColor;
  std::function<bool(const QString& caption, const QStringList& names, QString& chosen)> ChooseName;
  // The filter dialog over the program's filters: the filter chosen or saved, null for none.
  std::function<TFilter*(const TKyObjectClass& objectClass, TFilter* filter)> EditFilter;
  // The auxiliary file to write (Save true) or read; false when cancelled.
  std::function<bool(bool save, QString& fileName)> AskAuxFile;

  // Top.
  QComboBox* cbName = nullptr;
  QLabel* panNoFormats = nullptr;
  QCheckBox* cbActive = nullptr;
  QCheckBox* cbAutomaticallyApplyToAll = nullptr;
  QCheckBox* cbForceVisible = nullptr;
  QCheckBox* cbUseCaseFormatting = nullptr;
  QComboBox* cbObjectType = nullptr;
  QPushButton* btnFindObjectType = nullptr;
  QLabel* panChooseObjectType = nullptr;
  QComboBox* cbCriteria = nullptr;
  QPushButton* btnDefineFilter = nullptr;
  QTabWidget* pcCharacteristics = nullptr;
  // Line/Fill.
  QCheckBox* cbChangeLineThickness = nullptr;
  QSpinBox* seLineThickness = nullptr;
  QCheckBox* cbChangeLineDashed = nullptr;
  QComboBox* cbLineDashed = nullptr;
  QCheckBox* cbChangeLineColor = nullptr;
  QLineEdit* edLineColor = nullptr;
  QCheckBox* cbChangeFillColor = nullptr;
  QLineEdit* edFillColor = nullptr;
  QCheckBox* cbUseBackgroundFill = nullptr;
  // Font.
  QCheckBox* cbChangeFontName = nullptr;
  QComboBox* cbFontName = nullptr;
  QCheckBox* cbChangeFontSize = nullptr;
  QComboBox* cbFontSize = nullptr;
  QCheckBox* cbChangeFontColor = nullptr;
  QLineEdit* edFontColor = nullptr;
  QCheckBox* cbChangeStyle = nullptr;
  QCheckBox* cbBold = nullptr;
  QCheckBox* cbItalic = nullptr;
  QCheckBox* cbUnderline = nullptr;
  QCheckBox* cbStrikeout = nullptr;
  QLabel* lblFontPreview = nullptr;
  // Xout/Blink.
  QCheckBox* cbDoXout = nullptr;
  QLineEdit* edXoutColor = nullptr;
  QCheckBox* cbDoBlinking = nullptr;
  QLineEdit* edBlinkColor = nullptr;
  // Flow Arrows.
  QCheckBox* cbForceShowFlows = nullptr;
  QLineEdit* edFlowColor = nullptr;
  QLineEdit* edSecondaryFlowColor = nullptr;
  QCheckBox* cbPreventShowFlows = nullptr;
  // Where the set applies.
  QRadioButton* rbWhichObjectsAll = nullptr;
  QRadioButton* rbWhichObjectsSpecified = nullptr;
  QListWidget* lvContextObjects = nullptr;
  // The fields of the chosen place (the case information display).
  QWidget* panFields = nullptr;
  QLabel* lblFields = nullptr;
  QRadioButton* rbWhichFieldsAll = nullptr;
  QRadioButton* rbWhichFieldsSpecified = nullptr;
  QListWidget* lvFields = nullptr;
  QCheckBox* chkCommonlyUsedFields = nullptr;
  QPushButton* btnFieldsCheckAll = nullptr;
  QPushButton* btnFieldsUncheckAll = nullptr;
  // Buttons.
  QPushButton* btnSave = nullptr;
  QPushButton* btnSaveAs = nullptr;
  QPushButton* btnRename = nullptr;
  QPushButton* btnNew = nullptr;
  QPushButton* btnDelete = nullptr;
  QPushButton* btnSetPriority = nullptr;
  QPushButton* btnModelFilter = nullptr;
  QPushButton* btnCancel = nullptr;
  QPushButton* btnHelp = nullptr;
  QPushButton* btnSaveAllToAux = nullptr;
  QPushButton* btnLoadAllFromAux = nullptr;

 private:
  void BuildTop(QWidget* page);
  QWidget* BuildLineFill();
  QWidget* BuildFont();
  QWidget* BuildXoutBlink();
  QWidget* BuildFlows();
  QWidget* BuildContexts();
  QLineEdit* ColorBox(QWidget* parent);
  QWidget* LookupRow(QWidget* parent, TDFLookup lookup);
  void FillObjectTypes();
  void FillNames();
  // The advanced filters of the object type (its related types' too), sorted, after "no
  // filter"; Select is shown, else "no filter".
  void FillCriteria(const TKyObject* select);
  void FillContextList();
  void OnContextItemChanged(QListWidgetItem* item);
  // The context of the place whose fields are shown; null when its item is not checked.
  TCDFContextObject* FieldsContext() const;
  void FillFieldList();
  // The fields of the place of FieldsRow, the commonly-used switch taken from its context.
  void ShowPlaceFields();
  // The checked fields (or every field with All) into the context, and the radio buttons.
  void StoreFields();
  void CheckAllFields(bool check);
  void SynchroniseContexts();
  void UpdateWhichObjects();
  void LoadControls();
  void UpdatePanels();
  void UpdatePreview();
  void StoreLookupFields();
  bool CheckBeforeSave();
  QString NameFrom(const QString& caption, const QString& prompt, const QString& start);

  TDFDialogMode mode_;
  TConditionalDynamicFormattingList* list_;
  TKyGenericDataModel* model_;
  bool* useCaseFormats_;
  std::string windowClass_;
  TConditionalDynamicFormatting working_;
  TCDFContextObjectList contexts_;
  const TKyObjectClass* objectType_ = nullptr;
  // Whether a display class of the chosen type has an X-out, or flow arrows.
  bool xoutOffered_ = false;
  bool flowsOffered_ = false;
  std::vector<const TKyObjectClass*> objectTypes_;
  std::vector<const TKyObjectClass*> contextClasses_;
  // The filter of each criteria item after the first.
  std::vector<TFilter*> criteriaFilters_;
  // The row of the place whose fields are shown (-1 none) and the field of each item.
  int fieldsRow_ = -1;
  std::vector<TKyFieldAddress> fieldItems_;
  std::array<QCheckBox*, KyDFLookupCount> useLookup_{};
  std::array<TConditionalDynamicFormatLookUpForm*, KyDFLookupCount> lookupForms_{};
  bool saved_ = false;
  bool loading_ = false;
  QString fontSizeOnEntry_;
};

}  // namespace ky
