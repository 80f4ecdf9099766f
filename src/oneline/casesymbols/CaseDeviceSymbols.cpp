#include "oneline/casesymbols/CaseDeviceSymbols.h"

#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/NumberFormat.h"
#include "foundation/TextToNumber.h"
#include "ui/MessageSink.h"
#include "foundation/StringClass.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "oneline/OnelineFileCodes.h"
#include "oneline/OnelineRecord.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/caseview/KyForm.h"

namespace ky {

namespace {

constexpr TDeviceSymbolMessages kMessages[] = {
    {"TGenObject", 91, "KYS_Msg_AgeneratormusthaveabusnumbergreaterthanzeroTryagai",
     "KYS_Msg_GenatbusnumberiddoesnotexistinthiscaseDisplayLinkE"},
    {"TLoadObject", 70, "KYS_Msg_AloadmusthaveabusnumbergreaterthanzeroTryagain",
     "KYS_Msg_LoadatbusnumberiddoesnotexistinthiscaseDisplayLink"},
    {"TSwitchedShuntObject", 957, "KYS_Msg_AswitchedshuntmusthaveabusnumbergreaterthanzeroTry",
     "KYS_Msg_ShuntatbusnumberdoesnotexistinthiscaseDisplayLinkE"},
};

}  // namespace

const TDeviceSymbolMessages& DeviceSymbolMessages(const TKyObjectClass& cls) {
  for (const TDeviceSymbolMessages& entry : kMessages)
    if (cls.ClassName() == entry.ClassName) return entry;
  return kMessages[0];
}

struct TGenSymbolKind {
  using Record = TGen;
  static constexpr const char* ClassName = "TGenObject";
  static Record* Find(const TPowerSystem& system, std::int32_t bus, const std::string& id) {
    return system.GetGenByBusAndID(bus, TrimBlankView(id));
  }
  static void Delete(TPowerSystem& system, Record& record) { system.DeleteGen(&record); }
  static bool Move(TPowerSystem& system, TBus& bus, Record& record, TDeviceMoveRequest& request) {
    return system.MoveGenerator(&bus, &record, request.Ask, &request.Answer, request.Several);
  }
};

struct TLoadSymbolKind {
  using Record = TBusLoad;
  static constexpr const char* ClassName = "TLoadObject";
  static Record* Find(const TPowerSystem& system, std::int32_t number, const std::string& id) {
    const TBus* bus = system.GetBusByNumber(number);
    return bus ? bus->FindLoad(id) : nullptr;
  }
  static void Delete(TPowerSystem& system, Record& record) { system.DeleteLoad(&record); }
  static bool Move(TPowerSystem& system, TBus& bus, Record& record, TDeviceMoveRequest& request) {
    return system.MoveLoad(&bus, &record, request.Ask, &request.Answer, request.Several);
  }
};

struct TShuntSymbolKind {
  using Record = TSwitchedSHunt;
  static constexpr const char* ClassName = "TSwitchedShuntObject";
  static Record* Find(const TPowerSystem& system, std::int32_t number, const std::string& id) {
    const TBus* bus = system.GetBusByNumber(number);
    return bus ? bus->FindSwitchedShunt(TrimBlankView(id)) : nullptr;
  }
  // The case has no deletion of a single switched shunt: the record stays.
  static void Delete(TPowerSystem& /*system*/, Record& /*record*/) {}
  static bool Move(TPowerSystem& system, TBus& bus, Record& record, TDeviceMoveRequest& request) {
    return system.MoveSwitchedShunt(&bus, &record, request.Ask, &request.Answer, request.Several);
  }
};

template <class Base, class Kind>
const TKyObjectClass& TCaseDeviceSymbol<Base, Kind>::StaticClass() {
  static const TScreenObjectClass cls(
      [] {
        TKyObjectClassSpec spec;
        spec.ClassName = Kind::ClassName;
        spec.Parent = &Base::StaticClass();
        return spec;
      }(),
      TScreenObjectClassSpec{static_cast<const TScreenObjectClass&>(Base::StaticClass()).FormatKinds(),
                             &Kind::Record::StaticClass(), ""});
  return cls;
}

template <class Base, class Kind>
bool TCaseDeviceSymbol<Base, Kind>::LinkObject() {
  const TPowerSystem* system = CaseOfSymbolWindow(*this);
  typename Kind::Record* record = system ? Kind::Find(*system, this->DeviceNumber, this->DeviceID) : nullptr;
  this->SetLinkedObject(record);
  return record != nullptr;
}

template <class Base, class Kind>
bool TCaseDeviceSymbol<Base, Kind>::IsDeviceClosed() const {
  const auto* record = dynamic_cast<const typename Kind::Record*>(LinkedRecord());
  return record ? record->GetStatus() : true;
}

template <class Base, class Kind>
bool TCaseDeviceSymbol<Base, Kind>::DeleteLinkedRecord() {
  auto* record = dynamic_cast<typename Kind::Record*>(LinkedRecord());
  TPowerSystem* system = record ? CaseOfSymbolWindow(*this) : nullptr;
  if (record && system) {
    this->SetLinkedObject(nullptr);
    Kind::Delete(*system, *record);
  }
  return true;
}

template <class Base, class Kind>
void TCaseDeviceSymbol<Base, Kind>::GetTerminalBuses(TKyObject*& from, TKyObject*& to, TKyObject*& third) const {
  const auto* record = dynamic_cast<const typename Kind::Record*>(LinkedRecord());
  from = record ? record->GetBus() : nullptr;
  to = nullptr;
  third = nullptr;
}

template <class Base, class Kind>
double TCaseDeviceSymbol<Base, Kind>::GetNominalVoltage(float& kv) const {
  kv = 0;
  const auto* record = dynamic_cast<const typename Kind::Record*>(LinkedRecord());
  return record && record->GetBus() ? record->GetBus()->GetNomVolt() : 0.0;
}

template <class Base, class Kind>
bool TCaseDeviceSymbol<Base, Kind>::MoveToBus(TBus& bus, TBusObject* busSymbol, TDeviceMoveRequest& request) {
  auto* record = dynamic_cast<typename Kind::Record*>(LinkedRecord());
  TPowerSystem* system = record ? CaseOfSymbolWindow(*this) : nullptr;
  if (!system || !Kind::Move(*system, bus, *record, request)) return false;
  this->DeviceNumber = bus.GetBusNum();
  this->DeviceID = CutDeviceID(record->GetID());
  LinkObject();
  if (this->IsAnchored() && busSymbol) this->AttachToAnchor(busSymbol, true);
  return true;
}

template <class Base, class Kind>
long double TCaseDeviceSymbol<Base, Kind>::SGGetValue(std::uint16_t fieldType, int location, int mode,
                                                      bool& valid) const {
  if (fieldType != KyFieldTypeBusNum) return Base::SGGetValue(fieldType, location, mode, valid);
  valid = true;
  return this->DeviceNumber;
}

template <class Base, class Kind>
int TCaseDeviceSymbol<Base, Kind>::EnterAuthorityLevel(std::uint16_t fieldType, int location) const {
  if (fieldType == KyFieldTypeBusNum || fieldType == DeviceSymbolMessages(StaticClass()).IdField) return -1;
  return Base::EnterAuthorityLevel(fieldType, location);
}

template <class Base, class Kind>
std::string TCaseDeviceSymbol<Base, Kind>::SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                                                          std::uint8_t decimals, int reserved) const {
  if (fieldType == KyFieldTypeBusNum) return IntToStrWidth(this->DeviceNumber, width);
  if (fieldType == DeviceSymbolMessages(StaticClass()).IdField) return this->DeviceID;
  if (fieldType == KyFieldTypeBusNameNomVolt) {
    const TKyObject* record = LinkedRecord();
    return record ? record->SGGetField(fieldType, location, width, decimals) : std::string();
  }
  return Base::SGGetFieldText(fieldType, location, width, decimals, reserved);
}

template <class Base, class Kind>
bool TCaseDeviceSymbol<Base, Kind>::PutDataText(std::uint16_t fieldType, const std::string& value,
                                                const std::string& extraText, int location) {
  const TDeviceSymbolMessages& messages = DeviceSymbolMessages(StaticClass());
  if (fieldType != KyFieldTypeBusNum && fieldType != messages.IdField)
    return Base::PutDataText(fieldType, value, extraText, location);
  if (this->Window) this->Window->ClearUndo();
  if (fieldType == KyFieldTypeBusNum) {
    const std::int32_t number = ShortStrToLongIntDef(value, this->DeviceNumber);
    if (number > 0)
      this->DeviceNumber = number;
    else
      KyMessageDlg(GetMsgText("PowerObj", messages.BadBusNumber), KyDlgInformation, KyBtnOK, 0, KyResultOK, false);
  } else if (const std::string_view id = TrimBlankView(value); !id.empty()) {
    this->DeviceID = CutDeviceID(id);
  }
  return true;
}

template class TCaseDeviceSymbol<TGenGenericObject, TGenSymbolKind>;
template class TCaseDeviceSymbol<TLoadGenericObject, TLoadSymbolKind>;
template class TCaseDeviceSymbol<TSwitchedShuntGenericObject, TShuntSymbolKind>;

namespace {

template <class T>
void RegisterDevice() {
  RegisterCaseOnelineClass(T::StaticClass(), [](TOnelineReader& reader, TNWin& window) {
    return ReadRecordInto(
        std::make_unique<T>(&window, KyObjectModeIdle, 0, 0.0, 0.0, 0.0, 0.0, std::int16_t{1}, std::int16_t{1}),
        reader);
  });
}

}  // namespace

void RegisterCaseDeviceSymbolClasses() {
  RegisterDevice<TGenObject>();
  RegisterDevice<TLoadObject>();
  RegisterDevice<TSwitchedShuntObject>();
}

}  // namespace ky
