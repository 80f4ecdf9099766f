#include "ui/forms/ReturnKyObject.h"

#include <QCheckBox>
#include <QLabel>

#include "objects/KyGenericDataModel.h"
#include "objects/KyObject.h"

namespace ky {

TfrmReturnKyObject::TfrmReturnKyObject(QWidget* owner, TKyGenericDataModel* model,
                                       const TKyObjectClass* cls)
    : TfrmReturnKyObject(owner, model, cls, std::make_unique<TKyObjectChooserFill>()) {}

TfrmReturnKyObject::TfrmReturnKyObject(QWidget* owner, TKyGenericDataModel* model,
                                       const TKyObjectClass* cls,
                                       std::unique_ptr<TKyObjectChooserFill> fill)
    : TfrmBaseReturnStringWithFilter(owner, model, cls), fill_(std::move(fill)) {
  setObjectName(QStringLiteral("frmReturnKyObject"));
}

void TfrmReturnKyObject::SetExcludedObjects(std::vector<TKyObject*> objects) {
  fill_->ExcludedObjects = std::make_unique<std::vector<TKyObject*>>(std::move(objects));
}

void TfrmReturnKyObject::SyncFill() {
  fill_->Filter = filter_;
  fill_->PreFilter = cbPreFilter->isChecked();
  fill_->SortChoice = SortChoice();
  fill_->NotShownFilter = notShownFilter_;
  fill_->NotShownFlag = notShownFlag_;
}

void TfrmReturnKyObject::FillFirstList() {
  SyncFill();
  fill_->FillFirstList(*this, *ObjectClass(), Model().FirstList());
}

void TfrmReturnKyObject::FillSecondList() {
  SyncFill();
  const TKyChooserStrings& first = Model().FirstList();
  if (first.Empty()) return;
  fill_->FillSecondList(*this, *ObjectClass(), first.Object(Model().CurrentRow()), Model().SecondList());
}

void TfrmReturnKyObject::SetModel(TKyGenericDataModel* model) {
  fill_->SetModel(model);
  modelIdentifier_ = fill_->Model ? fill_->Model->GetModelIdentifier() : std::string();
  TfrmBaseReturnStringWithFilter::SetModel(fill_->Model);
}

bool TfrmReturnKyObject::AllowsLabelSort(TKyGenericDataModel* model, const TKyObjectClass* cls) {
  return cls && fill_->AllowsLabelSort(model ? model : fill_->Model, *cls);
}

std::optional<std::vector<TKyObject*>> TfrmReturnKyObject::GetDeviceFilterObjects(
    const TKyObjectClass* cls) {
  if (!cls) return std::nullopt;
  return fill_->GetDeviceFilterObjects(*cls);
}

TKyObject* TfrmReturnKyObject::GetFirstObjectOf(TKyObject* object) const {
  return fill_->GetFirstObjectOf(object);
}

bool TfrmReturnKyObject::AskSecondList(bool wanted) {
  ShowSecondList(wanted);
  return SecondListShown();
}

void TfrmReturnKyObject::SetChooserCaption(const std::u16string& caption) {
  setWindowTitle(QString::fromStdU16String(caption));
}

void TfrmReturnKyObject::SetListCaptions(const std::u16string& nearCaption,
                                         const std::u16string& farCaption) {
  panFromText->setText(QString::fromStdU16String(nearCaption));
  panToText->setText(QString::fromStdU16String(farCaption));
}

void TfrmReturnKyObject::SetSecondListWidthDivisor(double divisor) {
  Model().SecondListWidthDivisor = divisor;
  ApplyListWidths();
}

void TfrmReturnKyObject::HidePreFilter() { cbPreFilter->hide(); }

void TfrmReturnKyObject::SelectObject(TKyObject* object) {
  if (!object) return;
  Initialize();
  if (ClassDiffers(&object->Class())) ChangeObjectClass(fill_->Model, &object->Class());
  SelectFirstObject(object);
}

void TfrmReturnKyObject::SelectObjectPair(TKyObject* first, TKyObject* second) {
  if (!first || !second) return;
  Initialize();
  if (ClassDiffers(&second->Class())) ChangeObjectClass(fill_->Model, &second->Class());
  SelectFirstAndSecond(first, second);
}

TKyObjectChooserFactory TfrmReturnKyObject::Factory() {
  return [](QWidget* owner, TKyGenericDataModel* model, const TKyObjectClass* cls) {
    return new TfrmReturnKyObject(owner, model, cls);
  };
}

TKyObject* TfrmReturnKyObject::ChooseObject(const TKyObjectChooserFactory& factory,
                                            TKyGenericDataModel* model, const TKyObjectClass* cls,
                                            TKyChooserCallback callback, QWidget* owner,
                                            bool useNotShownFilter, TKyObject* notShownFilter) {
  std::unique_ptr<TfrmReturnKyObject> chooser(factory(owner, model, cls));
  chooser->SetCallback(std::move(callback));
  if (useNotShownFilter) chooser->SetNotShownFilter(notShownFilter);
  chooser->Initialize();
  if (useNotShownFilter) chooser->ChangeObjectClass(model, cls);
  return chooser->exec() == QDialog::Accepted ? chooser->GetSelectedObject() : nullptr;
}

TKyObject* TfrmReturnKyObject::ChooseObjectPair(const TKyObjectChooserFactory& factory,
                                                TKyGenericDataModel* model, const TKyObjectClass* cls,
                                                TKyChooserCallback callback, QWidget* owner,
                                                TKyObject*& first) {
  first = nullptr;
  std::unique_ptr<TfrmReturnKyObject> chooser(factory(owner, model, cls));
  chooser->SetCallback(std::move(callback));
  chooser->SetPairMode(true);
  chooser->Initialize();
  if (chooser->exec() != QDialog::Accepted) return nullptr;
  return chooser->GetSelectedPair(first);
}

}  // namespace ky
