#include "options/ApplicationClass.h"

#include <algorithm>

#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyDataModelHolder.h"
#include "objects/KyDataModelHooks.h"
#include "objects/KyObjectText.h"

namespace ky {

// ---------------------------------------------------------------------------------------
// The descriptor

namespace {

TKyObjectClassSpec RootChild(const std::string& className) {
  TKyObjectClassSpec spec;
  spec.ClassName = className;
  spec.Parent = &TKyObject::StaticClass();
  return spec;
}

// Fields that the root class answers itself (Selected, custom expressions).
bool IsRootField(std::uint16_t fieldType) {
  return fieldType == KyFieldTypeSelected || fieldType == KyFieldTypeCustomExpression;
}

}  // namespace

TApplicationObjectClass::TApplicationObjectClass(TApplicationObjectClassSpec spec)
    : TKyObjectClass(RootChild(spec.ClassName)), spec_(std::move(spec)) {}

TApplicationObjectClass::~TApplicationObjectClass() = default;

const TApplicationOptionsClass* TApplicationObjectClass::OptionClass() const {
  return OptionClassRegistry(spec_.SubMode);
}

std::unique_ptr<TApplicationClass> TApplicationObjectClass::CreateApplication() const {
  return spec_.Create ? spec_.Create() : std::make_unique<TApplicationClass>(*this);
}

std::string TApplicationObjectClass::objectName() const {
  if (!spec_.ObjectType.empty()) return spec_.ObjectType;
  if (const TApplicationOptionsClass* c = OptionClass()) return c->objectName();
  return TKyObjectClass::objectName();
}

std::u16string TApplicationObjectClass::objectPathPretty() const {
  std::u16string path = GetObjectPathCaption(objectName());
  return path.empty() ? std::u16string(u"Options") : path;
}

std::unique_ptr<TKyObject> TApplicationObjectClass::NewInstance() const {
  return CreateApplication();
}

std::u16string TApplicationObjectClass::SGGetFieldAvail(std::uint16_t fieldType, int location,
                                                        int& highestLocation,
                                                        const IKyObjectDataModel* model) const {
  if (const TApplicationOptionsClass* c = OptionClass())
    return c->SGGetFieldAvail(fieldType, location, highestLocation, model);
  return TKyObjectClass::SGGetFieldAvail(fieldType, location, highestLocation, model);
}

std::u16string TApplicationObjectClass::SGGetColHeader(std::uint16_t fieldType, int location,
                                                       const IKyObjectDataModel* model) const {
  if (const TApplicationOptionsClass* c = OptionClass())
    return c->SGGetColHeader(fieldType, location, model);
  return TKyObjectClass::SGGetColHeader(fieldType, location, model);
}

std::u16string TApplicationObjectClass::sgGetFieldDescription(std::uint16_t fieldType,
                                                              int location) const {
  if (const TApplicationOptionsClass* c = OptionClass())
    return c->sgGetFieldDescription(fieldType, location);
  return TKyObjectClass::sgGetFieldDescription(fieldType, location);
}

std::vector<const TKyObjectClass*> TApplicationObjectClass::GetSubDataClasses() const {
  if (const TApplicationOptionsClass* c = OptionClass()) {
    std::vector<const TKyObjectClass*> classes = c->GetSubDataClasses();
    if (!classes.empty()) return classes;
  }
  return TKyObjectClass::GetSubDataClasses();
}

std::vector<TKyFieldAddress> TApplicationObjectClass::GetPrimaryKeyFields() const { return {}; }

std::vector<TKyFieldAddress> TApplicationObjectClass::GetSecondaryKeyFields() const { return {}; }

void TApplicationObjectClass::addFileFormatFields(TSGFieldList& list) const {
  const TApplicationOptionsClass* c = OptionClass();
  if (!c) return;
  TSGFieldList offered;
  AddAllAvailableFields(*c, offered);
  struct Item {
    std::u16string Caption;
    TSGFieldTypeBusLoc Field;
  };
  std::vector<Item> items;
  for (const TSGFieldTypeBusLoc& f : offered) {
    if (IsRootField(f.FieldType)) continue;
    const TKyFieldAddress address = f.Address();
    if (std::find(spec_.ExcludedFileFields.begin(), spec_.ExcludedFileFields.end(), address) !=
        spec_.ExcludedFileFields.end())
      continue;
    int highest = 0;
    items.push_back({WideUpperTrim(c->SGGetFieldAvail(f.FieldType, f.Location, highest, nullptr)),
                     f});
  }
  std::stable_sort(items.begin(), items.end(),
                   [](const Item& a, const Item& b) { return a.Caption < b.Caption; });
  for (const Item& item : items) list.AddField(item.Field.FieldType, item.Field.Location);
}

// ---------------------------------------------------------------------------------------
// The application object

TApplicationClass::TApplicationClass(const TApplicationObjectClass& cls) : class_(&cls) {
  SetApplicationName(cls.ApplicationName());
  SetVersionText(cls.VersionText());
  EnsureOptionObject(false);
}

TApplicationClass::~TApplicationClass() = default;

void TApplicationClass::SetApplicationName(const std::string& name) {
  applicationName_ = TrimCopy(name).empty() ? "UNKNOWN APPLICATION" : name;
}

void TApplicationClass::SetVersionText(const std::string& text) {
  versionText_ = TrimCopy(text).empty() ? "UNKNOWN VERSION" : text;
}

void TApplicationClass::EnsureOptionObject(bool recreate) {
  if (recreate) options_.reset();
  if (!options_)
    if (const TApplicationOptionsClass* c = class_->OptionClass()) options_ = c->CreateOptions();
}

TApplicationOptions* TApplicationClass::Options() const {
  if (!options_)
    if (const TApplicationOptionsClass* c = class_->OptionClass()) options_ = c->CreateOptions();
  return options_.get();
}

std::string TApplicationClass::SGGetFieldText(std::uint16_t fieldType, int location,
                                              std::uint8_t width, std::uint8_t decimals,
                                              int reserved) const {
  // Selected and custom expressions are the record's own.
  if (!IsRootField(fieldType))
    if (TApplicationOptions* o = Options()) {
      std::string text = o->SGGetField(fieldType, location, width, decimals, reserved);
      if (!text.empty()) return text;
    }
  return TKyObject::SGGetFieldText(fieldType, location, width, decimals, reserved);
}

namespace {

// The object type that the filter an option names tests, by the option's field and location.
std::string_view FilterTypeOfOption(std::uint16_t fieldType, int location) {
  constexpr std::uint16_t kCtgAutoInsElementFilter = 1246;
  constexpr std::uint16_t kVoltSensMonitorFilter = 1621;
  if (fieldType == kVoltSensMonitorFilter) return "Bus";
  if (fieldType == kCtgAutoInsElementFilter) return location == 0 ? "Branch" : (location == 1 ? "Gen" : "Bus");
  return {};
}

}  // namespace

std::vector<std::string> TApplicationClass::NamesFindingNothing() const {
  std::vector<std::string> missing;
  // Without the program's filters (a tool run without them) no name can be looked up.
  const IKyFilterRecords* filters = KyFilterRecords();
  if (!filters) return missing;
  for (int ft = 1; ft < KyFieldTypeCount; ++ft) {
    const auto fieldType = static_cast<std::uint16_t>(ft);
    if (!KyFieldCapRec(fieldType).NamesFilter || IsRootField(fieldType)) continue;
    int highest = 0;
    if (class_->SGGetFieldAvail(fieldType, 0, highest, nullptr).empty()) continue;
    for (int location = 0; location <= highest; ++location) {
      const std::string name = TrimCopy(SGGetField(fieldType, location, 0, 0));
      // A device reference ("<DEVICE>...") names an element, not a filter of the list.
      if (name.empty() || name.front() == '<') continue;
      const std::string_view typeName = FilterTypeOfOption(fieldType, location);
      const TKyObjectClass* type = typeName.empty() ? nullptr : FindObjectClassInModels(typeName, false);
      if (!type || filters->FindFilter(*type, name)) continue;
      missing.push_back(KyObjectFieldVariableName(fieldType, location) + " names the filter \"" + name + "\" of " +
                        type->objectName() + " objects, which does not exist");
    }
  }
  return missing;
}

bool TApplicationClass::PutDataText(std::uint16_t fieldType, const std::string& value,
                                    const std::string& extraText, int location) {
  if (!IsRootField(fieldType))
    if (TApplicationOptions* o = Options())
      if (o->PutData(fieldType, value, extraText, location)) return true;
  return TKyObject::PutDataText(fieldType, value, extraText, location);
}

long double TApplicationClass::SGGetValue(std::uint16_t fieldType, int location, int mode,
                                          bool& valid) const {
  if (!IsRootField(fieldType))
    if (TApplicationOptions* o = Options()) {
      const long double value = o->SGGetValue(fieldType, location, mode, valid);
      if (valid) return value;
    }
  return TKyObject::SGGetValue(fieldType, location, mode, valid);
}

int TApplicationClass::EnterAuthorityLevel(std::uint16_t fieldType, int location) const {
  if (!IsRootField(fieldType))
    if (TApplicationOptions* o = Options()) {
      const int level = o->EnterAuthorityLevel(fieldType, location);
      if (level >= 0) return level;
    }
  return TKyObject::EnterAuthorityLevel(fieldType, location);
}

bool TApplicationClass::Toggle(std::uint16_t fieldType, int location, bool forceOn,
                               bool forceOff, bool& ask, std::u16string& yesCaption,
                               std::u16string& noCaption, const std::string& text) {
  if (TKyObject::Toggle(fieldType, location, forceOn, forceOff, ask, yesCaption, noCaption, text))
    return true;
  if (IsRootField(fieldType)) return false;
  TApplicationOptions* o = Options();
  return o && o->Toggle(fieldType, location, forceOn, forceOff, ask, yesCaption, noCaption, text);
}

bool TApplicationClass::GetFieldFlag(std::uint16_t fieldType, int location) const {
  if (TApplicationOptions* o = Options())
    if (o->GetFieldFlag(fieldType, location)) return true;
  return TKyObject::GetFieldFlag(fieldType, location);
}

bool TApplicationClass::AcceptsSubData(const TKyObjectClass& cls) const {
  // Passed through as it is: a True answer keeps a block (the ATC memo) out of the files
  // written by default.
  TApplicationOptions* o = Options();
  return o ? o->AcceptsSubData(cls) : TKyObject::AcceptsSubData(cls);
}

bool TApplicationClass::ReadSubData(const TKyObjectClass& cls, TSubDataLineSource& source,
                                    char delimiter, IKyLogSink* log) {
  TApplicationOptions* o = Options();
  return o && o->ReadSubData(cls, source, delimiter, log);
}

std::vector<std::string> TApplicationClass::WriteSubData(const TKyObjectClass& cls,
                                                         char delimiter, int indent) const {
  TApplicationOptions* o = Options();
  return o ? o->WriteSubData(cls, delimiter, indent) : std::vector<std::string>();
}

// ---------------------------------------------------------------------------------------
// The application classes

std::string KyProductVersionText() {
  std::string text = "9.0";
  text += " SCOPF";
  for (const char* word : {" ATC", " PVQV", " Remotix"}) {
    text += ",";
    text += word;
  }
  return text;
}

namespace {

// The contingency file name is kept out of the contingency options' DATA sections.
std::vector<TKyFieldAddress> ContingencyExcludedFields() {
  std::vector<TKyFieldAddress> excluded;
  if (std::optional<std::uint16_t> ft = FindFieldTypeByVariableName("CtgFileName"))
    excluded.push_back({*ft, 0});
  return excluded;
}

template <class App>
const TApplicationObjectClass& MakeClass(const char* className, int subMode,
                                         const char* objectType, std::string name,
                                         std::string version,
                                         std::vector<TKyFieldAddress> excluded = {}) {
  static const TApplicationObjectClass cls([&] {
    TApplicationObjectClassSpec spec;
    spec.ClassName = className;
    spec.SubMode = subMode;
    spec.ObjectType = objectType;
    spec.ApplicationName = std::move(name);
    spec.VersionText = std::move(version);
    spec.ExcludedFileFields = std::move(excluded);
    spec.Create = [] { return std::make_unique<App>(); };
    return spec;
  }());
  return cls;
}

}  // namespace

#define KY_DEFINE_APPLICATION_CLASS(Name, SubModeNumber, ObjectType, AppName, Version, ...)  \
  Name::Name() : TApplicationClass(ClassInfo()) {}                                          \
  const TApplicationObjectClass& Name::ClassInfo() {                                        \
    return MakeClass<Name>(#Name, SubModeNumber, ObjectType, AppName, Version __VA_OPT__(,) __VA_ARGS__); \
  }

KY_DEFINE_APPLICATION_CLASS(TOPFApplication, 2, "OPF_Options", "OPF Analysis", "OPF_9.0")
KY_DEFINE_APPLICATION_CLASS(TContingencyApplication, 4, "Ctg_Options", "Contingency Analysis",
                            "CTG_9.0", ContingencyExcludedFields())
KY_DEFINE_APPLICATION_CLASS(TPVCurveApplication, 5, "", "PV Curves", "PVQV_9.0")
KY_DEFINE_APPLICATION_CLASS(TQVCurveApplication, 6, "", "QV Curves", "PVQV_9.0")
KY_DEFINE_APPLICATION_CLASS(TATCApplication, 7, "ATC_Options", "ATC Analysis", "ATC_9.0")
KY_DEFINE_APPLICATION_CLASS(TLimMonApplication, 8, "Limit_Monitoring_Options",
                            "Limit Monitoring Settings", "LimMonSet_9.0")
KY_DEFINE_APPLICATION_CLASS(TTesSolutionApplication, 9, "", KyProductTitle,
                            KyProductVersionText())
KY_DEFINE_APPLICATION_CLASS(TTesEnvironmentApplication, 10, "", KyProductTitle,
                            KyProductVersionText())
KY_DEFINE_APPLICATION_CLASS(TTesSimulationApplication, 11, "", KyProductTitle,
                            KyProductVersionText())
KY_DEFINE_APPLICATION_CLASS(TTesMiscApplication, 12, "", KyProductTitle, KyProductVersionText())
KY_DEFINE_APPLICATION_CLASS(TKyCaseInfoApplication, 13, "", KyProductTitle,
                            KyProductVersionText())
KY_DEFINE_APPLICATION_CLASS(TScaleApplication, 14, "Scale_Options", "Scaling Settings",
                            "Scale_9.0")
KY_DEFINE_APPLICATION_CLASS(TEquivApplication, 15, "Equiv_Options", "Equivalence Settings",
                            "Equivalence_9.0")
KY_DEFINE_APPLICATION_CLASS(TPTDFApplication, 16, "PTDF_Options", "PTDF Settings", "PTDF_9.0")
KY_DEFINE_APPLICATION_CLASS(TLODFApplication, 17, "LODF_Options", "LODF Settings", "LODF_9.0")
KY_DEFINE_APPLICATION_CLASS(TTLRApplication, 18, "TLR_Options", "TLR Settings", "TLR_9.0")
KY_DEFINE_APPLICATION_CLASS(TMessageLogApplication, 19, "", "MessageLog", "MessLog_9.0")
KY_DEFINE_APPLICATION_CLASS(TCTGAutoInsertApplication, 22, "Ctg_AutoInsert_Options",
                            "Contingency Auto Insert", "CTG_9.0")
KY_DEFINE_APPLICATION_CLASS(TIGAutoInsertApplication, 24, "IG_AutoInsert_Options",
                            "Injection Group Auto Insert", "IG_10.0")
KY_DEFINE_APPLICATION_CLASS(TUCApplication, 25, "UC_Options", "Unit Commitment", "UC_11.0")
KY_DEFINE_APPLICATION_CLASS(TFaultApplication, 27, "Fault_Options", "Fault Settings",
                            "Fault_9.0")

#undef KY_DEFINE_APPLICATION_CLASS

namespace {

using TClassGetter = const TApplicationObjectClass& (*)();

constexpr std::array<TClassGetter, TApplicationList::Count> kClassBySubMode{
    nullptr,                                   // 0
    nullptr,                                   // 1
    &TOPFApplication::ClassInfo,               // 2
    nullptr,                                   // 3
    &TContingencyApplication::ClassInfo,       // 4
    &TPVCurveApplication::ClassInfo,           // 5
    &TQVCurveApplication::ClassInfo,           // 6
    &TATCApplication::ClassInfo,               // 7
    &TLimMonApplication::ClassInfo,            // 8
    &TTesSolutionApplication::ClassInfo,       // 9
    &TTesEnvironmentApplication::ClassInfo,    // 10
    &TTesSimulationApplication::ClassInfo,     // 11
    &TTesMiscApplication::ClassInfo,           // 12
    &TKyCaseInfoApplication::ClassInfo,        // 13
    &TScaleApplication::ClassInfo,             // 14
    &TEquivApplication::ClassInfo,             // 15
    &TPTDFApplication::ClassInfo,              // 16
    &TLODFApplication::ClassInfo,              // 17
    &TTLRApplication::ClassInfo,               // 18
    &TMessageLogApplication::ClassInfo,        // 19
    nullptr,                                   // 20
    nullptr,                                   // 21
    &TCTGAutoInsertApplication::ClassInfo,     // 22
    nullptr,                                   // 23
    &TIGAutoInsertApplication::ClassInfo,      // 24
    &TUCApplication::ClassInfo,                // 25
    nullptr,                                   // 26
    &TFaultApplication::ClassInfo,             // 27
};

}  // namespace

const TApplicationObjectClass* ApplicationClassForSubMode(int subMode) {
  if (subMode < 0 || subMode >= TApplicationList::Count) return nullptr;
  const TClassGetter getter = kClassBySubMode[static_cast<std::size_t>(subMode)];
  return getter ? &getter() : nullptr;
}

void RegisterApplicationObjectTypes(
    const std::function<void(const TApplicationObjectClass&)>& reg) {
  for (TClassGetter getter : kClassBySubMode)
    if (getter) reg(getter());
}

// ---------------------------------------------------------------------------------------
// The list of one case

TApplicationList::TApplicationList() = default;

TApplicationList::~TApplicationList() = default;

void TApplicationList::EnsureApplication(int subMode, bool recreate) {
  if (subMode < 0 || subMode >= Count) return;
  std::unique_ptr<TApplicationClass>& entry = items_[static_cast<std::size_t>(subMode)];
  if (entry && !recreate) return;
  entry.reset();
  if (const TApplicationObjectClass* cls = ApplicationClassForSubMode(subMode))
    entry = cls->CreateApplication();
}

TApplicationClass* TApplicationList::GetApplication(int subMode) const {
  if (subMode < 0 || subMode >= Count) return nullptr;
  return items_[static_cast<std::size_t>(subMode)].get();
}

TApplicationClass* TApplicationList::ApplicationForSubMode(int subMode) {
  if (!ApplicationClassForSubMode(subMode)) return nullptr;
  if (!GetApplication(subMode)) EnsureApplication(subMode, false);
  return GetApplication(subMode);
}

}  // namespace ky
