// The field protocol of the transient-stability events and the "TSEvent" object type of the
// case: listed from the transient-stability options, found and made by their three key texts.
#include <functional>
#include <string>
#include <vector>

#include "case/CaseObjectTypes.h"
#include "case/PowerSystem.h"
#include "foundation/StringClass.h"
#include "network/ElementFieldRow.h"
#include "network/ElementKeyFields.h"
#include "network/NamedElementClass.h"
#include "objects/BasicObj.h"
#include "objects/SGFieldList.h"
#include "stability/records/TSEvents.h"
#include "stability/records/TSSolution.h"

namespace ky {

namespace {

constexpr std::uint16_t kTSEventFieldsTime = 2222;     // TSTimeInSeconds
constexpr std::uint16_t kTSEventFieldsWhoAmI = 499;    // WhoAmI: 0 the element's identifier, 1 its name keys
constexpr std::uint16_t kAction = 2223;   // TSEventString
constexpr std::uint16_t kEnabled = 2771;  // TSEventEnabled

// The cast is unchecked: the field readers below belong to the event class, so they must be handed
// events.
const TTSEventObject& Event(const TKyObject& o) { return static_cast<const TTSEventObject&>(o); }
TTSEventObject& Event(TKyObject& o) { return static_cast<TTSEventObject&>(o); }

std::string ElementText(const TTSEventObject& event, int location) {
  const TKyObject* element = event.Element;
  if (!element) return "unlinked object";
  if (location == 1) return element->GetKeyText();
  // The label is used only when that identifier style is chosen and the element has one; otherwise
  // the text falls back to the plain identifier.
  if (KeyIdentifierChoice.load() == KyKeyIdentifierLabel) {
    std::string label = element->GetLabelIdentifier();
    if (!label.empty()) return label;
  }
  return element->GetIdentifierText();
}

TKyObjectClassSpec EventSpec() {
  TKyObjectClassSpec spec;
  spec.ClassName = "TTSEventObject";
  TKyFieldDef time = ElementFieldRow(kTSEventFieldsTime, TKyFieldValueType::Real, 0, KyAuthorityEditable);
  time.GetReal = [](const TKyObject& o, int) { return Event(o).GetTime(); };
  time.SetReal = [](TKyObject& o, int, double seconds) {
    TTSEventObject& event = Event(o);
    event.SetTime(seconds);
    // The time is the first sort key, so a new time can leave the event in the wrong place. The
    // vector is flagged rather than sorted here, which keeps positions steady during an edit.
    if (TTSEventObjectVector* owner = event.Owner()) owner->Modified = true;
  };
  TKyFieldDef who = ElementFieldRow(kTSEventFieldsWhoAmI, TKyFieldValueType::Text, 1, KyAuthorityNever);
  who.GetText = [](const TKyObject& o, int location) { return ElementText(Event(o), location); };
  TKyFieldDef action = ElementFieldRow(kAction, TKyFieldValueType::Text, 0, KyAuthorityNever);
  action.GetText = [](const TKyObject& o, int) { return Event(o).ActionText(); };
  TKyFieldDef enabled = ElementFieldRow(kEnabled, TKyFieldValueType::Boolean, 0, KyAuthorityEditable);
  enabled.GetBoolean = [](const TKyObject& o, int) { return Event(o).Enabled; };
  // Enabling plays no part in the event order, so the vector is not flagged.
  enabled.SetBoolean = [](TKyObject& o, int, bool value) { Event(o).Enabled = value; };
  spec.Fields = {time, who, action, enabled};
  // Both key sets run time, element, action, the order in which FindOrCreate takes its texts. They
  // differ only in the element's location: 0 for its identifier, 1 for its name keys.
  spec.PrimaryKeyFields = {{kTSEventFieldsTime, 0}, {kTSEventFieldsWhoAmI, 0}, {kAction, 0}};
  spec.SecondaryKeyFields = {{kTSEventFieldsTime, 0}, {kTSEventFieldsWhoAmI, 1}, {kAction, 0}};
  return spec;
}

class TTSEventClass final : public TNamedObjectClass {
 public:
  TTSEventClass() : TNamedObjectClass(EventSpec(), "TSEvent", u"Transient Stability Event", u"Transient Stability") {}
  void addFileFormatFields(TSGFieldList& list) const override {
    list.AddField(kTSEventFieldsTime, 0);
    // The written element text follows the key style in force, so the row matches either the
    // primary or the secondary key set.
    list.AddField(kTSEventFieldsWhoAmI, AuxKeyNameStyle() ? 0 : 1);
    list.AddField(kAction, 0);
    list.AddField(kEnabled, 0);
  }
};

// A key list that is too short yields empty texts instead of a read past its end.
std::string Key(const std::vector<std::string>& keys, std::size_t k) { return k < keys.size() ? keys[k] : std::string(); }

class TTSEventObjectTypes final : public ICaseObjectTypeProvider {
 public:
  void ListClasses(std::vector<const TKyObjectClass*>& list) const override {
    list.push_back(&TTSEventObject::StaticClass());
  }
  bool OwnsClass(const TKyObjectClass& cls) const override { return &cls == &TTSEventObject::StaticClass(); }
  int ClassAuthorityLevel(const TKyObjectClass&) const override { return KyAuthorityEditable; }
  std::vector<TKyObject*> ListObjects(TPowerSystem& ps, const TKyObjectClass&) const override {
    const TTSEventObjectVector& events = ps.TSSolution().Events();
    std::vector<TKyObject*> out;
    out.reserve(static_cast<std::size_t>(events.Count()));
    // The vector counts from 1. The pointers handed out stay owned by it and end with their
    // events.
    for (int i = 1; i <= events.Count(); ++i) out.push_back(events.Get(i));
    return out;
  }
  // An event that already matches is returned without asking mayCreate. A key that does not read
  // gives null with the reason in errorText.
  TKyObject* FindOrCreate(TPowerSystem& ps, const TKyObjectClass&, const std::vector<std::string>& keys,
                          const std::function<bool()>& mayCreate, bool& created, std::string& errorText) const override {
    created = false;
    TTSEventObjectVector& events = ps.TSSolution().Events();
    const std::string time = Key(keys, 0);
    const std::string element = Key(keys, 1);
    const std::string action = Key(keys, 2);
    return events.FindOrMakeByText(ps, time, element, action, mayCreate, created, &errorText);
  }
};

}  // namespace

const TKyObjectClass& TTSEventObject::StaticClass() {
  // One instance for the whole program, since OwnsClass recognises the class by its address.
  static const TTSEventClass cls;
  return cls;
}

TTSEventObject::~TTSEventObject() = default;

const TKyObjectClass& TTSEventObject::Class() const { return StaticClass(); }

// An event has no data model of its own and borrows its element's; an unlinked event therefore has
// none.
IKyObjectDataModel* TTSEventObject::GetDataModel() const { return Element ? Element->GetDataModel() : nullptr; }

// The fields that make up the key report whether the event is enabled: 1 when it is, -1 with a
// reason when it is not. Other fields follow the base class.
int TTSEventObject::CheckValidity(int mode, std::uint16_t fieldType, int location, std::string& reason) const {
  if (fieldType != kTSEventFieldsWhoAmI && fieldType != kTSEventFieldsTime && fieldType != kAction)
    return TKyObject::CheckValidity(mode, fieldType, location, reason);
  reason.clear();
  if (Enabled) return 1;
  // The reason reads as the caption of the enabled field, an equals sign and the field's present
  // text.
  reason = WideToUTF8(Class().SGGetColHeader(kEnabled, 0, GetDataModel())) + " = " + SGGetField(kEnabled, 0, 0, 0);
  return -1;
}

std::string TTSEventObject::whoAmI(int /*style*/, int /*width*/) const {
  return ElementText(*this, 0) + " " + ActionText();
}

void RegisterTSEventObjectType() {
  // Static, so that the provider handed over by reference still exists after this function
  // returns.
  static const TTSEventObjectTypes provider;
  AddCaseObjectTypeProvider(provider);
}

}  // namespace ky
