/*
 * Builds the dialog that captures a diagram window's view settings under a name and keeps them in
 * the caller's view list. ShowView moves values into the edits, from a stored view or from the
 * window's present state, and SaveView reads the edits back into a list element. The flag saved_
 * ties the steps together: typing in the name, position or zoom edits clears it, choosing or
 * storing a view sets it, and Ok closes the dialog only while it is set. Programmatic name changes
 * can clear it too, so the code sets it after them. Loading and deleting change the same list and
 * then refill the name box.
 */
#include "oneline/forms/SaveViewDialog.h"

#include <cmath>
#include <numbers>
#include <optional>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/CaptionLookup.h"
#include "foundation/NumberFormat.h"
#include "foundation/TextToNumber.h"
#include "objects/KyLabels.h"
#include "objects/KyObjectText.h"
#include "grids/stringgrid/KyGridFrontEnd.h"
#include "objects/SGFieldList.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/caseview/KyFormDataModel.h"
#include "oneline/io/DisplayAuxFile.h"
#include "oneline/options/DisplayOptionSets.h"
#include "oneline/options/SavedViews.h"
#include "ui/MessageSink.h"
#include "ui/forms/QtText.h"
#include "ui/forms/UpDownEdit.h"

namespace ky {

namespace {

// toStdString gives UTF-8, which SaveView counts on when it passes the name through UTF8ToWide for
// its question.
std::string S(const QString& text) { return text.toStdString(); }

// The captions of a view's contour type and field ("None" for none).
QString ContourTypeCaption(std::int32_t code) {
  // The registry of contour types may be absent. That, code 0 and an empty caption all end as
  // "None", so callers need no check of their own.
  const ISavedViewContourTypes* types = SavedViewContourTypes();
  const std::string caption = types && code != 0 ? types->Caption(code) : std::string();
  return caption.empty() ? QString("None") : Q(caption);
}

// The field type is signed here but goes to the class as unsigned, so zero and negative values are
// turned away before the cast. Without that test, -1 would be looked up as field 65535. SaveView
// stores 0 for a field it can't resolve, and that shows as "None" here.
QString ContourFieldCaption(std::int32_t code, std::int16_t fieldType, std::int32_t location) {
  const ISavedViewContourTypes* types = SavedViewContourTypes();
  const TKyObjectClass* shown = types ? types->ElementClass(code) : nullptr;
  if (!shown || fieldType <= 0) return "None";
  int highest = 0;
  const std::u16string caption =
      shown->SGGetFieldAvail(static_cast<std::uint16_t>(fieldType), location, highest, nullptr);
  return caption.empty() ? QString("None") : QString::fromStdU16String(caption);
}
// The limits are in degrees, while views and the camera hold angles in another unit. ShowView
// multiplies by KySavedViewDegreesPerRadian on the way in and SaveView divides by it on the way
// out.
TKyRealUpDownEdit* AngleEdit(QWidget* parent, double low, double high) {
  auto* edit = new TKyRealUpDownEdit(parent);
  edit->SetDecimals(1);
  edit->SetDigits(7);
  edit->SetIncrement(5);
  edit->SetMinValue(low);
  edit->SetMaxValue(high);
  return edit;
}

}  // namespace

// The window and the list are kept by reference and must outlive the dialog. The option set names
// and hidden layers are copies, so a later change in the window doesn't reach them; LoadFromAxd
// reads the option set names again.
TSaveViewForm::TSaveViewForm(QWidget* owner, ISavedViewWindow& window, TSaveViewList& list, bool threeD,
                             std::vector<std::string> optionSetNames, std::vector<std::string> hiddenLayers)
    : TRootDialogNonKyForm(owner),
      window_(window),
      list_(list),
      threeD_(threeD),
      optionSetNames_(std::move(optionSetNames)),
      hiddenLayers_(std::move(hiddenLayers)) {
  setWindowTitle("Save View Level");
  auto* layout = new QVBoxLayout(this);

  auto* place = new QGridLayout;
  NameEdit = new QComboBox(this);
  NameEdit->setEditable(true);
  NameEdit->setMinimumWidth(220);
  place->addWidget(new QLabel("Name", this), 0, 0);
  place->addWidget(NameEdit, 0, 1, 1, 3);
  Xedit = new QLineEdit(this);
  Yedit = new QLineEdit(this);
  // One edit serves two quantities: the camera's z in a 3D window and the zoom in percent
  // otherwise. ShowView and SaveView both branch on threeD_ to keep them apart.
  ZoomZEdit = new QLineEdit(this);
  ZoomZLabel = new QLabel(threeD_ ? QString::fromStdU16String(GetBmcText("SaveView", "KYS_Cap_ZCoordinate"))
                                  : QString("Zoom Level"),
                          this);
  place->addWidget(new QLabel("X", this), 1, 0);
  place->addWidget(Xedit, 1, 1);
  place->addWidget(new QLabel("Y", this), 1, 2);
  place->addWidget(Yedit, 1, 3);
  place->addWidget(ZoomZLabel, 2, 0);
  place->addWidget(ZoomZEdit, 2, 1);
  RotationAngle = AngleEdit(this, -180, 180);
  PitchAngle = AngleEdit(this, -90, 90);
  auto* rotationLabel = new QLabel("Rotation", this);
  auto* pitchLabel = new QLabel("Pitch", this);
  rotationLabel_ = rotationLabel;
  pitchLabel_ = pitchLabel;
  place->addWidget(rotationLabel, 3, 0);
  place->addWidget(RotationAngle, 3, 1);
  place->addWidget(pitchLabel, 3, 2);
  place->addWidget(PitchAngle, 3, 3);
  layout->addLayout(place);
  labelView2D = new QLabel("The X-Y coordinates for the view are the upper lefthand corner", this);
  layout->addWidget(labelView2D);
  labelView2D->setVisible(!threeD_);
  // The angle widgets are made in either mode and only hidden in 2D, so their pointers are valid
  // in both.
  for (QWidget* w : {static_cast<QWidget*>(RotationAngle), static_cast<QWidget*>(PitchAngle), rotationLabel_,
                     pitchLabel_})
    w->setVisible(threeD_);

  chkSaveDisplay = new QCheckBox("Save Display Information in View", this);
  layout->addWidget(chkSaveDisplay);
  chkSaveContour = new QCheckBox("Save Contour Information in View", this);
  layout->addWidget(chkSaveContour);
  auto* contour = new QFormLayout;
  ObjectTypeToContour = new QLineEdit(this);
  ObjectTypeToContour->setReadOnly(true);
  ContourField = new QLineEdit(this);
  ContourField->setReadOnly(true);
  contour->addRow("Object Type", ObjectTypeToContour);
  contour->addRow("Field", ContourField);
  layout->addLayout(contour);

  cbSaveLinkToDisplayOptions = new QCheckBox("Save Link To Oneline Display Options Settings", this);
  layout->addWidget(cbSaveLinkToDisplayOptions);
  auto* options = new QHBoxLayout;
  labKyFormOptionsName = new QLabel("Name of Options", this);
  cbKyFormOptionsName = new QComboBox(this);
  cbKyFormOptionsName->setEditable(true);
  options->addWidget(labKyFormOptionsName);
  options->addWidget(cbKyFormOptionsName, 1);
  layout->addLayout(options);

  cbSaveHiddenLayers = new QCheckBox("Save Hidden Layers", this);
  // Set before the toggled signal is connected below, so no handler runs yet. The enabled states
  // are first worked out by FillOptionSetNames near the end of the constructor.
  cbSaveHiddenLayers->setChecked(true);
  layout->addWidget(cbSaveHiddenLayers);
  labHiddenLayers = new QLabel("Layers which are presently hidden\n(all other layers will be shown)", this);
  layout->addWidget(labHiddenLayers);
  lbHiddenLayers = new QListWidget(this);
  lbHiddenLayers->setMaximumHeight(90);
  // The list holds the layers hidden when the dialog was opened. ShowView doesn't replace them
  // with a chosen view's layers, and SaveView stores what stands here.
  for (const std::string& layer : hiddenLayers_) lbHiddenLayers->addItem(Q(layer));
  layout->addWidget(lbHiddenLayers);
  auto* hint = new QLabel(
      "For information on how to automatically rotate through a list of Saved Views, see help on Keyboard "
      "Shortcuts.",
      this);
  hint->setWordWrap(true);
  layout->addWidget(hint);

  auto* buttons = new QDialogButtonBox(this);
  // Buttons with the action role leave the dialog open. Only OK and Cancel emit accepted and
  // rejected, and OK goes through Ok() so that unsaved edits are stored before the dialog closes.
  SaveBtn = buttons->addButton("Save", QDialogButtonBox::ActionRole);
  DeleteBtn = buttons->addButton("Delete", QDialogButtonBox::ActionRole);
  btnSaveToAXD = buttons->addButton("Save to AXD...", QDialogButtonBox::ActionRole);
  btnLoadFromAXD = buttons->addButton("Load from AXD...", QDialogButtonBox::ActionRole);
  buttons->addButton(QDialogButtonBox::Ok);
  buttons->addButton(QDialogButtonBox::Cancel);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, [this] { Ok(); });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(SaveBtn, &QPushButton::clicked, this, [this] {
    const std::optional<std::string> name =
        KyInputQuery(GetMsgText("SaveView", "KYS_Msg_SaveViewSettings"),
                     GetMsgText("SaveView", "KYS_Msg_SpecifyANameForView"), S(NameEdit->currentText()));
    // A cancelled prompt and an empty answer both save nothing, without a message. An answer of
    // blanks alone passes this test and is refused by SaveView after trimming.
    if (name && !name->empty()) SaveView(*name);
  });
  connect(DeleteBtn, &QPushButton::clicked, this, [this] { DeleteView(); });
  connect(btnSaveToAXD, &QPushButton::clicked, this, [this] {
    // With no views, SaveToAxd reports that before it looks at the file name, so the empty name is
    // never used and the user isn't asked for a file in vain.
    if (list_.Count() == 0) {
      SaveToAxd({});
      return;
    }
    const std::optional<std::string> file =
        PromptForAuxOutputFile(KyDisplayAuxFileFilter, ".axd");
    if (!file) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    SaveToAxd(*file);
    QApplication::restoreOverrideCursor();
  });
  connect(btnLoadFromAXD, &QPushButton::clicked, this, [this] {
    if (const std::optional<std::string> file =
            KyGridFrontEnd().ChooseOpenFile("Display Auxiliary files (*.axd)|*.AXD", "axd"))
      LoadFromAxd(*file);
  });
  // The combo box index is used directly as a list index, so FillViewNames must add the names in
  // list order. Choosing an entry changes the edit text first, which clears saved_; activated
  // comes after that and sets it again.
  connect(NameEdit, &QComboBox::activated, this, [this](int index) {
    ShowView(list_.GetItem(index));
    saved_ = true;
  });
  connect(NameEdit, &QComboBox::editTextChanged, this, [this] { saved_ = false; });
  // textEdited fires for the user's typing but not for setText, so ShowView can fill these edits
  // without marking the view as unsaved.
  for (QLineEdit* edit : {Xedit, Yedit, ZoomZEdit})
    connect(edit, &QLineEdit::textEdited, this, [this] { saved_ = false; });
  connect(cbSaveHiddenLayers, &QCheckBox::toggled, this, [this] { UpdateEnabled(); });
  connect(cbSaveLinkToDisplayOptions, &QCheckBox::toggled, this, [this] { UpdateEnabled(); });

  FillOptionSetNames();
  ShowView(nullptr);
  FillViewNames();
  // Adding entries to an empty combo box makes the first one current. Resetting the index and the
  // text starts the dialog with no view chosen.
  NameEdit->setCurrentIndex(-1);
  NameEdit->clearEditText();
  // This comes last because the text changes above can run the handler that clears the flag. With
  // it set, OK on an untouched dialog closes without storing a view.
  saved_ = true;
}

void TSaveViewForm::UpdateEnabled() {
  lbHiddenLayers->setEnabled(cbSaveHiddenLayers->isChecked());
  labHiddenLayers->setEnabled(cbSaveHiddenLayers->isChecked());
  const bool names = !optionSetNames_.empty();
  cbKyFormOptionsName->setEnabled(names);
  labKyFormOptionsName->setEnabled(names);
}

// Runs at construction and again after a load, which can change the option sets. It ends in
// UpdateEnabled because the name box is enabled only when there is a set to name.
void TSaveViewForm::FillOptionSetNames() {
  cbKyFormOptionsName->clear();
  cbKyFormOptionsName->clearEditText();
  for (const std::string& name : optionSetNames_) cbKyFormOptionsName->addItem(Q(name));
  cbSaveLinkToDisplayOptions->setEnabled(!optionSetNames_.empty());
  UpdateEnabled();
}

// Clearing and refilling the box would replace the typed text and emit editTextChanged, which
// clears saved_. The text is therefore kept and put back, and the signals are blocked meanwhile. A
// caller that wants the old text gone must clear it before the call, as DeleteView does.
void TSaveViewForm::FillViewNames() {
  const QString text = NameEdit->currentText();
  NameEdit->blockSignals(true);
  NameEdit->clear();
  for (int i = 0; i < list_.Count(); ++i) NameEdit->addItem(Q(list_.GetItem(i)->Name));
  NameEdit->setEditText(text);
  NameEdit->blockSignals(false);
}

// Null stands for a new view: the edits then take the window's present position, zoom or camera.
// The options link, its name and the hidden layers box are left as they are in that case.
void TSaveViewForm::ShowView(const TSaveViewListElem* view) {
  const auto number = [](double value, int decimals) {
    return Q(FormatRealWithDecimalsDot(9, decimals, value)).trimmed();
  };
  if (!view) {
    chkSaveDisplay->setChecked(true);
    chkSaveContour->setChecked(false);
    // A new view names the window's present contour.
    std::int32_t code = 0, location = 0;
    std::int16_t fieldType = 0;
    // Without an active contour the code stays 0, and both captions below become "None".
    if (window_.ContourActive()) window_.PresentContour(code, fieldType, location);
    ObjectTypeToContour->setText(code != 0 ? ContourTypeCaption(code) : QString("None"));
    ContourField->setText(code != 0 ? ContourFieldCaption(code, fieldType, location) : QString("None"));
    if (threeD_) {
      double x = 0, y = 0, z = 0, rotation = 0, pitch = 0;
      window_.GetCamera(x, y, z, rotation, pitch);
      const double scale = window_.Camera3DYScale();
      Xedit->setText(number(x, 5));
      // The edit shows the camera's y divided by the window's y scale: 500 at a scale of 2 shows
      // as 250. A scale of 0 can't be divided by, so y is then shown as it is. A stored view's Y
      // came from this edit and is shown without scaling.
      Yedit->setText(number(scale != 0 ? y / scale : y, 5));
      ZoomZEdit->setText(number(z, 5));
      RotationAngle->SetValue(rotation * KySavedViewDegreesPerRadian);
      PitchAngle->SetValue(pitch * KySavedViewDegreesPerRadian);
    } else {
      Xedit->setText(number(window_.VisibleLeft(), 5));
      Yedit->setText(number(window_.VisibleTop(), 5));
      // The zoom is edited and stored in percent: a factor of 1.5 shows as 150. A stored ZoomLevel
      // is already in percent and is shown unchanged.
      ZoomZEdit->setText(number(window_.ZoomFactor() * 100.0, 3));
    }
    return;
  }
  chkSaveDisplay->setChecked(view->SaveDisplayInfo);
  chkSaveContour->setChecked(view->SaveContourInfo);
  cbSaveLinkToDisplayOptions->setChecked(view->SaveDisplayOptionsLink);
  cbSaveHiddenLayers->setChecked(view->SaveHiddenLayers);
  cbKyFormOptionsName->setEditText(Q(view->OptionSetName));
  Xedit->setText(number(view->X, 5));
  Yedit->setText(number(view->Y, 5));
  // A contour is named only if the view saved one and its type code isn't 0. SaveView reads the
  // codes back from these captions, so what is shown here is also what a later save stores.
  const bool contour = view->SaveContourInfo && view->ContourObjectType != 0;
  ObjectTypeToContour->setText(contour ? ContourTypeCaption(view->ContourObjectType) : QString("None"));
  ContourField->setText(contour ? ContourFieldCaption(view->ContourObjectType, view->ContourFieldType,
                                                      view->ContourLocation)
                                : QString("None"));
  if (threeD_) {
    ZoomZEdit->setText(number(view->Z, 5));
    RotationAngle->SetValue(view->Rotation * KySavedViewDegreesPerRadian);
    PitchAngle->SetValue(view->Pitch * KySavedViewDegreesPerRadian);
  } else {
    ZoomZEdit->setText(number(view->ZoomLevel, 3));
  }
}

// Answers whether the view was stored. An empty name or a declined overwrite gives false. The
// edits are read before anything is shown, because declining calls ShowView, which overwrites
// them.
bool TSaveViewForm::SaveView(const std::string& name) {
  viewsChanged_ = true;
  // The 0 passed to each conversion is the value to use for text that isn't a number.
  const double x = ShortStrToRealDef(S(Xedit->text()), 0);
  const double y = ShortStrToRealDef(S(Yedit->text()), 0);
  const double zoomZ = ShortStrToRealDef(S(ZoomZEdit->text()), 0);
  const std::string trimmed = TrimCopy(name);
  if (trimmed.empty()) {
    KyMessageDlg(GetMsgText("SaveView", "KYS_Msg_YouMustEnterName"), KyDlgError, KyBtnOK, 0, KyResultOK, false);
    return false;
  }
  std::vector<std::string> hidden;
  for (int i = 0; i < lbHiddenLayers->count(); ++i) hidden.push_back(S(lbHiddenLayers->item(i)->text()));
  // Sets the fields that are handled alike for a new and an overwritten view. The zoom differs
  // between the two and is set in the branches; the camera, contour and display flags follow after
  // them.
  const auto store = [&](TSaveViewListElem& v) {
    v.X = x;
    v.Y = y;
    v.OptionSetName = S(cbKyFormOptionsName->currentText());
    v.SaveDisplayOptionsLink = cbSaveLinkToDisplayOptions->isChecked();
    v.SaveHiddenLayers = cbSaveHiddenLayers->isChecked();
    v.HiddenLayers = hidden;
  };
  TSaveViewListElem* view = list_.FindByName(trimmed);
  if (view) {
    const WideString question =
        GetMsgText("SaveView", "KYS_Msg_OverwriteExistingView") + UTF8ToWide(trimmed) + u"?";
    // Declining puts the stored view's own values back in the edits, dropping what was typed. The
    // flag is cleared afterwards, so that Ok keeps the dialog open.
    if (KyMessageDlg(question, KyDlgConfirmation, KyBtnYes | KyBtnNo, 0, KyResultYes, false) != KyResultYes) {
      NameEdit->setCurrentText(Q(view->Name));
      ShowView(view);
      saved_ = false;
      return false;
    }
    store(*view);
    // In 3D the number is the camera's z, so the zoom level is left alone and the value goes to
    // Set3DCamera below.
    if (!threeD_) view->ZoomLevel = zoomZ;
  } else {
    // Add takes y before x. A new 3D view gets a zoom level of 1, as the edit holds no zoom there.
    view = list_.Add(trimmed, threeD_ ? 1.0 : zoomZ, y, x);
    store(*view);
    // The element is still used through this pointer after sorting, so SortByName must reorder the
    // list without moving the elements in memory. The name box is refilled to match the new order,
    // since its index doubles as the list index.
    list_.SortByName();
    FillViewNames();
  }
  // Setting the text can emit editTextChanged and clear saved_, so the flag is set only after this
  // line.
  NameEdit->setCurrentText(Q(view->Name));
  if (threeD_) view->Set3DCamera(zoomZ, RotationAngle->Value() / KySavedViewDegreesPerRadian, PitchAngle->Value() / KySavedViewDegreesPerRadian);
  saved_ = true;
  view->SaveDisplayInfo = chkSaveDisplay->isChecked();
  view->SaveContourInfo = chkSaveContour->isChecked();
  view->DialogSaved = true;
  // The contour shown in the edits, by its captions.
  const ISavedViewContourTypes* types = SavedViewContourTypes();
  // The dialog keeps no contour codes, so they are looked up again from the captions shown.
  // Without the registry the type is 0, and without a class for the type the field and location
  // stay 0.
  view->ContourObjectType = types ? types->CodeOfCaption(S(ObjectTypeToContour->text())) : 0;
  view->ContourFieldType = 0;
  view->ContourLocation = 0;
  if (const TKyObjectClass* shown = types ? types->ElementClass(view->ContourObjectType) : nullptr) {
    const TKyFieldAddress field = KyFieldTypeFromCaption(*shown, ContourField->text().toStdU16String(), nullptr);
    // The view keeps the field type as a signed 16-bit number. A type of 40000 would turn into
    // -25536, so anything above 32767 is left at 0, which shows as "None".
    if (field.FieldType <= static_cast<std::uint16_t>(INT16_MAX)) {
      view->ContourFieldType = static_cast<std::int16_t>(field.FieldType);
      view->ContourLocation = field.Location;
    }
  }
  return true;
}

// Answers true only when the file was written. An empty list and a failed write are reported to
// the user; a dialog without a form answers false silently.
bool TSaveViewForm::SaveToAxd(const std::string& fileName) {
  if (list_.Count() == 0) {
    KyMessageDlg(GetMsgText("SaveView", "KYS_Msg_NoViewsToSave"), KyDlgInformation, KyBtnOK, 0, KyResultOK, false);
    return false;
  }
  if (!form_) return false;
  std::string error;
  if (form_->GetFormDataModel()->WriteSavedViewsAuxData(fileName, error)) return true;
  KyMessageDlg(UTF8ToWide(error), KyDlgError, KyBtnOK, 0, KyResultOK, false);
  return false;
}

bool TSaveViewForm::LoadFromAxd(const std::string& fileName) {
  if (!form_) return false;
  const std::string shown = TrimCopy(S(NameEdit->currentText()));
  // The load reports its own failures; what it read stays either way.
  const bool loaded = LoadDisplayAuxFile(fileName, *form_, KyCreateWithoutAsking);
  // Set whatever the load answered, because a load that failed part way may already have changed
  // the list.
  viewsChanged_ = true;
  optionSetNames_.clear();
  const TNWinOptionsList& sets = KyDisplayOptionSets();
  for (int i = 0; i < sets.Count(); ++i) optionSetNames_.push_back(sets.GetItem(i)->Name);
  FillViewNames();
  FillOptionSetNames();
  // The view is looked up by name after the load, so no element pointer is held across it. If the
  // name isn't in the list, the edits and saved_ stay as they were.
  if (const TSaveViewListElem* view = shown.empty() ? nullptr : list_.FindByName(shown)) {
    NameEdit->setCurrentText(Q(view->Name));
    ShowView(view);
    saved_ = true;
  }
  return loaded;
}

// Deletes the view whose name is in the edit, ignoring case, whether it was typed or chosen. The
// loop stops at the first match, and its index later decides which view is selected next.
bool TSaveViewForm::DeleteView() {
  const std::string name = TrimCopy(S(NameEdit->currentText()));
  int index = -1;
  for (int i = 0; i < list_.Count() && index < 0; ++i)
    if (KyCompareTextNoCase(list_.GetItem(i)->Name, name) == 0) index = i;
  if (index < 0) {
    KyMessageDlg(GetMsgText("SaveView", "KYS_Msg_NoViewSavedWithName"), KyDlgError, KyBtnOK, 0, KyResultOK, false);
    return false;
  }
  list_.Remove(list_.GetItem(index));
  viewsChanged_ = true;
  // Cleared before the refill, because FillViewNames puts the current text back and would
  // otherwise restore the deleted name.
  NameEdit->clearEditText();
  FillViewNames();
  if (list_.Count() == 0) {
    NameEdit->clearEditText();
  } else {
    // Selects the view that moved into the deleted one's place, or the new last one. With three
    // views, deleting index 0 selects 0, and deleting index 2 leaves two and selects 1.
    const int select = std::min(index, list_.Count() - 1);
    NameEdit->setCurrentIndex(select);
    NameEdit->setEditText(Q(list_.GetItem(select)->Name));
  }
  return true;
}

// SaveView may refuse or be declined, so its effect is judged by saved_ and not by its answer: the
// dialog closes only if the flag is set afterwards. A name of blanks counts as none and isn't
// passed on.
void TSaveViewForm::Ok() {
  if (!saved_ && !NameEdit->currentText().trimmed().isEmpty()) SaveView(S(NameEdit->currentText()));
  if (saved_) accept();
}

}  // namespace ky
