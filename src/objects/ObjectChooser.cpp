/*
 * Fills the chooser's list with the objects of a class. The model supplies the filtered objects,
 * excluded ones are dropped, and RowText and GetObjectSuffix make the text that is stored with the
 * object. FillFirstList runs this, hides the second list and sets the caption; the virtual methods
 * that answer with nothing are defaults for derived choosers. The public fields are read during
 * the fill, so they have to be set before it.
 */
#include "objects/ObjectChooser.h"

#include <algorithm>

#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "objects/KyDataObject.h"
#include "objects/KyGenericDataModel.h"
#include "objects/KyLabels.h"
#include "objects/KyObject.h"

namespace ky {

TKyObjectChooserFill::~TKyObjectChooserFill() = default;

void TKyObjectChooserFill::SetModel(TKyGenericDataModel* model) { Model = model; }

int TKyObjectChooserFill::GetNumberWidth(const TKyObjectClass& /*cls*/) const { return 0; }

std::u16string TKyObjectChooserFill::GetObjectSuffix(const TKyObject& object) const {
  if (NotShownFlag && !object.MeetsFilter(NotShownFilter, true)) return u" | not shown";
  return {};
}

bool TKyObjectChooserFill::AllowsLabelSort(const TKyGenericDataModel* model,
                                           const TKyObjectClass& cls) const {
  return model && cls.InheritsFrom(TKyDataObject::StaticClass()) && !cls.ExcludedFromLabels() &&
         model->LabelManager() && model->LabelManager()->HasLabelOfClass(cls);
}

bool TKyObjectChooserFill::IsExcluded(const TKyObject* object) const {
  // A linear search for each row, so the cost of a fill grows with objects times exclusions.
  return ExcludedObjects &&
         std::find(ExcludedObjects->begin(), ExcludedObjects->end(), object) != ExcludedObjects->end();
}

std::u16string TKyObjectChooserFill::RowText(const TKyObject& object, int width) const {
  if (SortChoice == KySortByLabel) {
    // The empty text makes FillObjectsOfClass leave the object out.
    if (!Model || !Model->LabelManager()) return {};
    return UTF8ToWide(Model->LabelManager()->GetLabelText(&object, '\'', false));
  }
  return UTF8ToWide(object.whoAmI(SortChoice == KySortByName ? 2 : 3, width));
}

void TKyObjectChooserFill::FillObjectsOfClass(const TKyObjectClass& cls, TKyChooserStrings& list) {
  if (!Model) return;
  const int width = GetNumberWidth(cls);
  const auto objects =
      Model->GetFilteredObjectList(cls, PreFilter ? KyFilterKindFilter : KyFilterKindFilterIfGiven, Filter);
  if (!objects) return;
  for (TKyObject* object : *objects) {
    if (!object || IsExcluded(object)) continue;
    const std::u16string text = RowText(*object, width);
    // Tested before the suffix is added; otherwise an object without a text would still get a row
    // holding just " | not shown".
    if (text.empty()) continue;
    list.Add(text + GetObjectSuffix(*object), object);
  }
}

void TKyObjectChooserFill::FillFirstList(IKyChooserView& view, const TKyObjectClass& cls,
                                         TKyChooserStrings& list) {
  if (!Model) return;
  view.AskSecondList(false);
  FillObjectsOfClass(cls, list);
  view.SetChooserCaption(GetBmcText("kydatamodel", "KYS_BMC_Choosea") + cls.objectNamePretty());
}

void TKyObjectChooserFill::FillSecondList(IKyChooserView& /*view*/, const TKyObjectClass& /*cls*/,
                                          const TKyObject* /*nearObject*/,
                                          TKyChooserStrings& /*list*/) {}

TKyObject* TKyObjectChooserFill::GetFirstObjectOf(const TKyObject* /*object*/) const { return nullptr; }

std::optional<std::vector<TKyObject*>> TKyObjectChooserFill::GetDeviceFilterObjects(
    const TKyObjectClass& cls) const {
  // Without a model the answer is nullopt, which differs from an empty list. Filter and
  // ExcludedObjects play no part here.
  if (!Model) return std::nullopt;
  return Model->GetObjectList(cls);
}

}  // namespace ky
