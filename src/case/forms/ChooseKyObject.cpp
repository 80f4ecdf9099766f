#include "case/forms/ChooseKyObject.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>

#include <memory>

#include "foundation/CaptionLookup.h"
#include "foundation/IntegerRangeList.h"
#include "foundation/StringClass.h"
#include "objects/KyObject.h"

namespace ky {

namespace {

// The object's number (its style-1 description); false when that is not a whole number.
bool NumberOf(const TKyObject& object, std::int32_t& number) {
  const std::u16string text = UTF8ToWide(object.GetDescription(1, false));
  return WideStringClass::TryStrToIntStrict(TrimBlankView(std::u16string_view(text)), number);
}

QString ObjectCaption(const char* key) {
  return QString::fromStdU16String(GetBmcText("ChooseKyObject", key));
}

}  // namespace

TfrmReturnObject::TfrmReturnObject(QWidget* owner, TKyGenericDataModel* model,
                                   const TKyObjectClass* cls, std::uint8_t deviceKind)
    : TfrmReturnKyObject(owner, model, cls, std::make_unique<TKyCaseChooserFill>()) {
  setObjectName(QStringLiteral("frmReturnObject"));
  CaseFill().DeviceKind = deviceKind;
  cbPreFilter->setText(ObjectCaption("KYS_BMC_UseAreaZoneFilters"));
  cbPreFilter->setEnabled(cls && cls->UsesAreaZoneFilter());
  ShowNomVoltage1 = PopupMenu1->addAction(ObjectCaption("KYS_BMC_ShowNominalVoltages"));
  ShowNomVoltage1->setCheckable(true);
  PopupMenu1->addSeparator();
  SwitchNearFar1 = PopupMenu1->addAction(ObjectCaption("KYS_BMC_SwitchNearFar"));
  ShowMultiSectionLines1 = PopupMenu1->addAction(ObjectCaption("KYS_BMC_ShowMultiSectionLines"));
  ShowMultiSectionLines1->setCheckable(true);
  connect(ShowNomVoltage1, &QAction::triggered, this, [this] {
    SetShowNominalVoltage(!CaseFill().ShowNominalVoltage);
    if (!Embedded()) CaseChooserDefaults().ShowNominalVoltage = CaseFill().ShowNominalVoltage;
  });
  connect(SwitchNearFar1, &QAction::triggered, this, [this] { SwitchNearFar(); });
  connect(ShowMultiSectionLines1, &QAction::triggered, this, [this] {
    CaseFill().ShowMultiSectionLines = !CaseFill().ShowMultiSectionLines;
    if (SecondListShown()) RefreshSecondList();
    if (!Embedded()) CaseChooserDefaults().ShowMultiSectionLines = CaseFill().ShowMultiSectionLines;
  });
}

TKyObjectChooserFactory TfrmReturnObject::Factory(std::uint8_t deviceKind) {
  return [deviceKind](QWidget* owner, TKyGenericDataModel* model, const TKyObjectClass* cls) {
    return new TfrmReturnObject(owner, model, cls, deviceKind);
  };
}

void TfrmReturnObject::Refill() {
  if (CaseFill().Diagram) {
    IKyChooserDiagram* diagram = CaseFill().Diagram;
    ChangeObjectClass(nullptr, ObjectClass());
    SetDiagram(diagram);
  } else {
    ChangeObjectClass(fill_->Model, ObjectClass());
  }
}

void TfrmReturnObject::SetDeviceKind(TKyGenericDataModel* model, const TKyObjectClass* cls,
                                     std::uint8_t kind) {
  CaseFill().DeviceKind = kind;
  Initialize();
  ChangeObjectClass(model, cls);
}

bool TfrmReturnObject::IsDifferentChoice(const TKyObjectClass* cls, std::uint8_t kind) const {
  return cls != ObjectClass() || kind != CaseFill().DeviceKind;
}

void TfrmReturnObject::SetShowNominalVoltage(bool on) {
  CaseFill().ShowNominalVoltage = on;
  if (Initialized()) Refill();
}

void TfrmReturnObject::SetDiagram(IKyChooserDiagram* diagram) {
  CaseFill().SetDiagram(diagram);
  TfrmBaseReturnStringWithFilter::SetModel(fill_->Model);
  if (Initialized()) RefreshLists();
}

void TfrmReturnObject::SwitchNearFar() {
  if (!SecondListShown()) return;
  TKyObject* nearObject = nullptr;
  TKyObject* chosen = GetSelectedPair(nearObject);
  TKyObject* other = CaseFill().OtherNearObject(nearObject, chosen);
  if (other && chosen) SelectObjectPair(other, chosen);
}

void TfrmReturnObject::PopupMenu1Popup() {
  TfrmReturnKyObject::PopupMenu1Popup();
  ShowNomVoltage1->setChecked(CaseFill().ShowNominalVoltage);
  SwitchNearFar1->setVisible(CaseFill().SwitchNearFarOffered);
  ShowMultiSectionLines1->setVisible(CaseFill().MultiSectionLinesOffered);
  ShowMultiSectionLines1->setChecked(CaseFill().ShowMultiSectionLines);
}

void TfrmReturnObject::DataModelReplaced(TKyGenericDataModel* model, bool flag) {
  TfrmReturnKyObject::DataModelReplaced(model, flag);
  // The model listed may be gone already: it is known by its identifier.
  if (model && fill_->Model && model->GetModelIdentifier() == modelIdentifier_)
    SetDeviceKind(model, ObjectClass(), CaseFill().DeviceKind);
}

void TfrmReturnObject::DataModelChanged(TKyGenericDataModel* model) {
  TfrmReturnKyObject::DataModelChanged(model);
  SetDeviceKind(fill_->Model, ObjectClass(), CaseFill().DeviceKind);
}

// ---------------------------------------------------------------------------------------

TfrmReturnObjectFromExistingLists::TfrmReturnObjectFromExistingLists(
    QWidget* owner, TKyGenericDataModel* model, const TKyObjectClass* cls,
    const std::vector<TKyChooserItem>& items)
    : TfrmReturnObject(owner, model, cls) {
  Model().FirstList().Assign(items);
}

void TfrmReturnObjectFromExistingLists::PopupMenu1Popup() {
  for (QAction* action : PopupMenu1->actions()) action->setVisible(false);
}

// ---------------------------------------------------------------------------------------

TKyObject* ChooseObjectOfClass(TKyGenericDataModel* model, const TKyObjectClass* cls,
                               QWidget* owner, TKyChooserCallback callback,
                               std::uint8_t deviceKind) {
  return TfrmReturnKyObject::ChooseObject(TfrmReturnObject::Factory(deviceKind), model, cls,
                                          std::move(callback), owner);
}

TKyObject* ChooseObjectOfClasses(TKyGenericDataModel* model, const std::vector<const TKyObjectClass*>& classes,
                                 QWidget* owner) {
  if (classes.empty() || !classes.front()) return nullptr;
  TfrmReturnObject chooser(owner, model, classes.front());
  chooser.Initialize();
  if (classes.size() > 1) {
    auto* types = new QComboBox(&chooser);
    types->setObjectName(QStringLiteral("cbObjectClass"));
    for (const TKyObjectClass* cls : classes) types->addItem(QString::fromStdU16String(cls->objectNamePretty()));
    if (auto* box = qobject_cast<QBoxLayout*>(chooser.layout())) {
      auto* row = new QHBoxLayout;
      row->addWidget(new QLabel(QObject::tr("Object Type"), &chooser));
      row->addWidget(types, 1);
      box->insertLayout(0, row);
    }
    QObject::connect(types, &QComboBox::currentIndexChanged, &chooser, [&chooser, &classes, model](int index) {
      if (index >= 0 && index < static_cast<int>(classes.size()))
        chooser.ChangeObjectClass(model, classes[static_cast<std::size_t>(index)]);
    });
  }
  return chooser.exec() == QDialog::Accepted ? chooser.GetSelectedObject() : nullptr;
}

TKyObject* ChooseObjectForBusView(TKyGenericDataModel* model, IKyChooserDiagram* diagram,
                                  const TKyObjectClass* cls, QWidget* owner,
                                  TKyChooserCallback callback) {
  TfrmReturnObject chooser(owner, model, cls);
  chooser.SetBusViewMode(true);
  chooser.SetCallback(std::move(callback));
  chooser.Initialize();
  if (diagram) chooser.SetDiagram(diagram);
  return chooser.exec() == QDialog::Accepted ? chooser.GetSelectedObject() : nullptr;
}

void ChooseObjectNumbers(TKyGenericDataModel* model, const TKyObjectClass* cls, QWidget* owner,
                         const std::string& startText, std::string& numbers) {
  numbers = startText;
  TfrmReturnObject chooser(owner, model, cls);
  chooser.Initialize();
  chooser.SetMultiSelect(true);
  const TIntegerRangeList start = TIntegerRangeList::CreateFromText(startText, true);
  std::vector<TKyObject*> preselected;
  for (const TKyChooserItem& item : chooser.GetFirstListStrings().Items()) {
    std::int32_t number = 0;
    if (item.Object && NumberOf(*item.Object, number) &&
        start.IndexOfValue(number) >= 0)
      preselected.push_back(item.Object);
  }
  chooser.SetSelectedObjects(preselected);
  if (chooser.exec() != QDialog::Accepted) return;
  TIntegerRangeList chosen;
  for (TKyObject* object : chooser.GetSelectedObjects()) {
    std::int32_t number = 0;
    if (object && NumberOf(*object, number))
      chosen.AddRange(number, number, false);
  }
  chosen.Sort();
  chosen.Merge();
  numbers = chosen.ToText();
}

}  // namespace ky
