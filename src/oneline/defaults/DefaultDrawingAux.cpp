#include "oneline/defaults/DefaultDrawingAux.h"

#include "case/CaseObjectTypes.h"
#include "files/AuxNumberWords.h"
#include "files/CustomAuxFileData.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "oneline/defaults/DefaultDrawingValues.h"

namespace ky {

namespace {

class TDefaultDrawingTypeProvider : public ICaseObjectTypeProvider {
 public:
  void ListClasses(std::vector<const TKyObjectClass*>& list) const override {
    for (int k = 0; k < KyDDKindCount; ++k) list.push_back(&DDOptionClass(static_cast<TDDKind>(k)));
  }
  bool OwnsClass(const TKyObjectClass& cls) const override { return DDKindOfOptionClass(cls).has_value(); }
  int ClassAuthorityLevel(const TKyObjectClass&) const override { return KyAuthorityEditable; }
  std::vector<TKyObject*> ListObjects(TPowerSystem&, const TKyObjectClass& cls) const override {
    std::vector<TKyObject*> out;
    const std::optional<TDDKind> kind = DDKindOfOptionClass(cls);
    if (!kind) return out;
    const TDDObjectOptionList& list = KyDefaultDrawingValues().GetList(*kind);
    for (int i = 0; i < list.Count(); ++i) out.push_back(list.GetOption(i));
    return out;
  }
  TKyObject* FindOrCreate(TPowerSystem&, const TKyObjectClass& cls, const std::vector<std::string>& keyValues,
                          const std::function<bool()>& mayCreate, bool& created, std::string& errorText) const override {
    created = false;
    errorText.clear();
    const std::optional<TDDKind> kind = DDKindOfOptionClass(cls);
    if (!kind) return nullptr;
    TDDObjectOptionList& list = KyDefaultDrawingValues().GetList(*kind);
    float key = 0;
    if (!cls.GetPrimaryKeyFields().empty()) {
      std::string_view text = keyValues.empty() ? std::string_view() : TrimBlankView(keyValues[0]);
      if (!text.empty() && text.front() == '>') text.remove_prefix(1);
      const std::optional<double> value = WholeTextToReal(TrimBlankView(text));
      // A key that is no number names no set.
      if (!value) return nullptr;
      key = static_cast<float>(*value);
    }
    if (TDDBaseOption* option = list.FindOption(key)) return option;
    if (!list.AllowsSeveral()) return list.GetOption(0);
    if (!mayCreate()) return nullptr;
    TDDBaseOption* option = list.AddNewOption(nullptr);
    if (option) {
      option->SetKey(false, key);
      created = true;
    }
    return option;
  }
};

}  // namespace

void RegisterDefaultDrawingObjectTypes() {
  static const TDefaultDrawingTypeProvider provider;
  static bool registered = false;
  if (registered) return;
  registered = true;
  AddCaseObjectTypeProvider(provider);
  // Sizes that may be none take the word in files.
  const std::pair<TDDKind, std::uint16_t> noneFields[] = {
      {TDDKind::Interface, KyDDFieldPieSize}, {TDDKind::LineXFMR, KyDDFieldCBSize},
      {TDDKind::LineXFMR, KyDDFieldPieSize},  {TDDKind::LineXFMR, KyDDFieldStubSize},
      {TDDKind::MSLine, KyDDFieldPieSize},    {TDDKind::MSLine, KyDDFieldStubSize}};
  for (const auto& [kind, field] : noneFields) AddAuxNumberFieldWord(DDOptionClass(kind), field, "NONE");
}

bool WriteDefaultDrawingAux(TKyGenericDataModel& model, std::ostream& out, std::string& errorText) {
  TCustomAuxFileData::WriteBanner(out, "DEFAULT DRAWING VALUES SETTINGS");
  TAuxWriteOptions options;
  options.DefaultDecimals = 3;
  options.DefaultWidth = 6;
  for (int k = 0; k < KyDDKindCount; ++k) {
    const TDDKind kind = static_cast<TDDKind>(k);
    const TDDObjectOptionList& list = KyDefaultDrawingValues().GetList(kind);
    std::vector<TKyObject*> objects;
    for (int i = 0; i < list.Count(); ++i) objects.push_back(list.GetOption(i));
    if (!TCustomAuxFileData::WriteDataSection(out, model, errorText, options, objects, nullptr, DDOptionClass(kind)))
      return false;
  }
  return true;
}

}  // namespace ky
