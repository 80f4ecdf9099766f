#include "objects/ExportFormats.h"

#include <utility>

#include "foundation/StringClass.h"
#include "objects/KyDataModelHolder.h"
#include "objects/KyObjectText.h"

namespace ky {

namespace {

// A description type of its own name: the name, the number format and the blocks.
class TExportFormatClass : public TKyObjectClass {
 public:
  TExportFormatClass(std::string className, const TKyObjectClass* parent, std::string_view name)
      : TKyObjectClass(Spec(std::move(className), parent)), name_(name) {}
  std::string objectName() const override { return std::string(name_); }
  void addFileFormatFields(TSGFieldList& list) const override {
    for (std::uint16_t field :
         {KyFieldTypeExportFormatName, KyFieldTypeExportFormatDigits, KyFieldTypeExportFormatDecimals})
      list.AddField(field, 0);
  }
  std::vector<const TKyObjectClass*> GetSubDataClasses() const override { return {&ExportDataBlockClass()}; }

 private:
  static TKyObjectClassSpec Spec(std::string className, const TKyObjectClass* parent) {
    TKyObjectClassSpec spec;
    spec.ClassName = std::move(className);
    spec.Parent = parent;
    TKyFieldDef name;
    name.FieldType = KyFieldTypeExportFormatName;
    name.ValueType = TKyFieldValueType::Text;
    name.GetText = [](const TKyObject& o, int) { return static_cast<const TAuxFileExportFormatData&>(o).GetName(); };
    name.SetText = [](TKyObject& o, int, const std::string& v) {
      if (!TrimBlankView(v).empty()) static_cast<TAuxFileExportFormatData&>(o).SetName(TrimBlankView(v));
    };
    spec.Fields.push_back(std::move(name));
    spec.Fields.push_back(KyIntegerField(KyFieldTypeExportFormatDigits, &TAuxFileExportFormatData::TotalDigits));
    spec.Fields.push_back(KyIntegerField(KyFieldTypeExportFormatDecimals, &TAuxFileExportFormatData::DecimalPlaces));
    spec.PrimaryKeyFields = {{KyFieldTypeExportFormatName, 0}};
    return spec;
  }

  std::string_view name_;
};

std::vector<const TKyObjectClass*>& ExportFormatsKMLClasses() {
  static std::vector<const TKyObjectClass*> classes;
  return classes;
}

}  // namespace

const TKyObjectClass& ExportDataBlockClass() {
  static const TKyObjectClass cls(TKyObjectClassSpec{"TDataBlock", &TKyObject::StaticClass(), {}, {}, {}});
  return cls;
}

std::string ExportBlockTypeName(const TKyObjectClass& cls) {
  const std::string& name = cls.ClassName();
  return name.size() > 1 && (name[0] == 'T' || name[0] == 't') ? name.substr(1) : name;
}

void SetKMLExportBlockClasses(std::vector<const TKyObjectClass*> classes) {
  ExportFormatsKMLClasses() = std::move(classes);
}
const std::vector<const TKyObjectClass*>& KMLExportBlockClasses() { return ExportFormatsKMLClasses(); }

const TKyObjectClass* TAuxFileExportFormatData::FindBlockClass(std::string_view name) const {
  const std::string_view trimmed = TrimBlankView(name);
  if (trimmed.empty()) return nullptr;
  if (const TKyObjectClass* cls = FindObjectClassByClassName("T" + std::string(trimmed))) return cls;
  return FindObjectClassInModels(trimmed, false);
}

const TKyObjectClass* TKMLExportFormatData::FindBlockClass(std::string_view name) const {
  const std::string wanted = UpperTrim(name);
  for (const TKyObjectClass* cls : KMLExportBlockClasses())
    if (cls && UpperTrim(ExportBlockTypeName(*cls)) == wanted) return cls;
  return nullptr;
}

// Three families of their own: the display and KML descriptions share the data description's
// code, not its type, so a type derived from one family never counts as another.
const TKyObjectClass& TAuxFileExportFormatData::StaticClass() {
  static const TExportFormatClass cls("TAuxFileExportFormatData", &TKyObject::StaticClass(),
                                      "AuxFileExportFormatData");
  return cls;
}
const TKyObjectClass& TAuxFileExportFormatData::Class() const { return StaticClass(); }

std::string TAuxFileExportFormatData::whoAmI(int /*style*/, int /*width*/) const { return name_; }

const TKyObjectClass& TAuxFileExportFormatDisplay::StaticClass() {
  static const TExportFormatClass cls("TAuxFileExportFormatDisplay", &TKyObject::StaticClass(),
                                      "AuxFileExportFormatDisplay");
  return cls;
}
const TKyObjectClass& TAuxFileExportFormatDisplay::Class() const { return StaticClass(); }

const TKyObjectClass& TKMLExportFormatData::StaticClass() {
  static const TExportFormatClass cls("TKMLExportFormatData", &TKyObject::StaticClass(),
                                      "KMLExportFormat");
  return cls;
}
const TKyObjectClass& TKMLExportFormatData::Class() const { return StaticClass(); }

}  // namespace ky
