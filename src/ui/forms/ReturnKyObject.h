// The object chooser over any data model: the objects of one type, with search, sort,
// filter and a near/far pair where the fill offers one (the case's chooser,
// case/forms/ChooseKyObject.h, derives from it). What it lists is TKyObjectChooserFill's
// (objects/ObjectChooser.h).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "objects/ObjectChooser.h"
#include "ui/forms/ChooseBaseObject.h"

namespace ky {

class TfrmReturnKyObject;

// Creates a chooser of some kind for a model and type (the "chooser class" of a model).
using TKyObjectChooserFactory = std::function<TfrmReturnKyObject*(
    QWidget* owner, TKyGenericDataModel* model, const TKyObjectClass* cls)>;

class TfrmReturnKyObject : public TfrmBaseReturnStringWithFilter, public IKyChooserView {
  Q_OBJECT

 public:
  TfrmReturnKyObject(QWidget* owner, TKyGenericDataModel* model, const TKyObjectClass* cls);

  // Objects never offered (owned by the chooser from now on).
  void SetExcludedObjects(std::vector<TKyObject*> objects);
  // Switches to the object's type when it is another one, then selects it.
  void SelectObject(TKyObject* object);
  void SelectObjectPair(TKyObject* first, TKyObject* second);
  TKyObjectChooserFill& Fill() const { return *fill_; }

  // The modal chooser: the chosen object on OK, else null. With UseNotShownFilter the
  // objects that miss the filter are marked " | not shown".
  static TKyObject* ChooseObject(const TKyObjectChooserFactory& factory, TKyGenericDataModel* model,
                                 const TKyObjectClass* cls, TKyChooserCallback callback, QWidget* owner,
                                 bool useNotShownFilter = false, TKyObject* notShownFilter = nullptr);
  // The same in pair mode: the far object on OK with the near one in First (null on Cancel).
  static TKyObject* ChooseObjectPair(const TKyObjectChooserFactory& factory,
                                     TKyGenericDataModel* model, const TKyObjectClass* cls,
                                     TKyChooserCallback callback, QWidget* owner, TKyObject*& first);
  // The generic chooser's factory.
  static TKyObjectChooserFactory Factory();

  // ---- IKyChooserView ----
  bool AskSecondList(bool wanted) override;
  bool SecondListIsShown() const override { return SecondListShown(); }
  void SetChooserCaption(const std::u16string& caption) override;
  void SetListCaptions(const std::u16string& nearCaption, const std::u16string& farCaption) override;
  void SetSecondListWidthDivisor(double divisor) override;
  void HidePreFilter() override;

 protected:
  TfrmReturnKyObject(QWidget* owner, TKyGenericDataModel* model, const TKyObjectClass* cls,
                     std::unique_ptr<TKyObjectChooserFill> fill);
  void FillFirstList() override;
  void FillSecondList() override;
  void SetModel(TKyGenericDataModel* model) override;
  bool AllowsLabelSort(TKyGenericDataModel* model, const TKyObjectClass* cls) override;
  std::optional<std::vector<TKyObject*>> GetDeviceFilterObjects(const TKyObjectClass* cls) override;
  TKyObject* GetFirstObjectOf(TKyObject* object) const override;
  // Copies the chooser's present choices (filter, sort, pre-filter) into the fill.
  void SyncFill();

  std::unique_ptr<TKyObjectChooserFill> fill_;
  // The identifier of the model listed, kept so that a model that replaced it can be told
  // from another after the one listed is gone.
  std::string modelIdentifier_;
};

}  // namespace ky
