// The symbols of the devices at a bus of the case: generators, loads and switched shunts,
// each linked by its bus number and two-character ID. They answer the breaker square's
// closed state from the record, delete their record with themselves, and move their record
// to the bus they are dropped on.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/symbols/DeviceSymbols.h"

namespace ky {

class TBus;
class TBusObject;
class TKyObject;
class TKyStream;
class TDDAnaTypeList;
class TKyAnalogGenericObject;
struct TKyCaseMenuItem;

// The moves after a drag: Ask puts the case's question (its default answer Yes where nobody
// can answer, and the question is logged); with Several the question also offers No to All.
// Answer receives the answer (Yes when nothing was asked).
struct TDeviceMoveRequest {
  bool Ask = true;
  bool Several = false;
  int Answer = 0;
};

// What differs between the three: the class name, the record class and how the case finds,
// deletes and moves the record (defined beside the symbols).
struct TGenSymbolKind;
struct TLoadSymbolKind;
struct TShuntSymbolKind;

template <class Base, class Kind>
class TCaseDeviceSymbol : public Base {
 public:
  using Base::Base;
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override { return StaticClass(); }
  std::int64_t GetInstanceSize() const override { return sizeof(TCaseDeviceSymbol); }
  std::unique_ptr<TScreenObject> CreateCopy() const override {
    return std::unique_ptr<TScreenObject>(new TCaseDeviceSymbol(*this));
  }
  // The record of the bus number and ID in the window's case; unlinked when missing.
  bool LinkObject() override;
  TKyObject* LinkedRecord() const { return this->GetLinkedObject(); }
  bool HasHint() const override { return true; }
  std::string GetHintText() const override { return CaseSymbolHintText(*this); }
  // A generator's or load's: its record's (empty unlinked); a shunt's: the object default.
  std::string whoAmI(int style, int width) const override;
  // Linked: the record's status is closed; unlinked: closed.
  bool IsDeviceClosed() const override;
  // Linked: the case deletes the record. True in every case.
  bool DeleteLinkedRecord() override;
  void GetTerminalBuses(TKyObject*& from, TKyObject*& to, TKyObject*& third) const override;
  // The nominal kV of the device's bus (0 unlinked); the out value stays 0.
  double GetNominalVoltage(float& kv) const override;
  // Moves the record to the bus; when moved the symbol takes the bus number and the record's
  // (perhaps new) ID, relinks and, when anchored, hangs on the bus symbol. False unlinked,
  // refused or not confirmed.
  bool MoveToBus(TBus& bus, TBusObject* busSymbol, TDeviceMoveRequest& request);
  // The object framework's move of a record between buses stays reachable beside it.
  using Base::MoveToBus;

  // The default fields of the list around the symbol, each at the slot its position code
  // and the symbol's orientation choose, keyed to the device, anchored to the symbol and
  // linked (nothing while unlinked). Answers the fields added to the window.
  std::vector<TKyAnalogGenericObject*> AddDeviceFields(const TDDAnaTypeList& list);
  void AddFields(const TDDAnaTypeList& list, bool /*drawNow*/) override { AddDeviceFields(list); }

  // ---- Status toggle ----
  // The breaker square's toggle: on present or difference values, in Run mode and linked,
  // the device's open (49) or close (14) event goes to the main window with a refresh. A
  // click (FromMouse) on an open generator first sets its MW to its minimum when the
  // program's option asks for it; a poke does not. Answers whether an event was sent.
  bool ToggleStatus(bool fromMouse);
  // Run mode: a left click inside the breaker square toggles the status.
  void MouseDown(TKyMouseButton button, std::uint32_t shift, int px, int py) override;
  // The toggle at a world point inside the square as last drawn.
  bool Poke(double x, double y);

  // The menus: a generator's own menu in both modes (its dialog; in Run mode its curves; the
  // area's supply curve); a load's or shunt's Run-mode dialog at once in Run mode and its own
  // one-item menu in Edit mode.
  void RightButtonDown(TKyMouseButton button, std::uint32_t shift, int px, int py) override;
  // The items of that menu for the window's present mode.
  std::vector<TKyCaseMenuItem> MenuItems();

  // ---- Answers the drawing reads ----
  // Linked: the record's online field read as a Boolean; unlinked: true.
  bool IsInService() const override;
  // The values the base draws with (flow arrows, rotor angle): the device's own fields of
  // the case's value kind, the generator's bus voltage (3) and angle in radians (6); 0
  // unlinked and for other fields.
  double GetRecordValue(std::uint16_t fieldType, int location) const override;
  // A generator on the slack bus answers the slack flag (the base writes the mark).
  bool GetRecordFlag(std::uint16_t fieldType, int location) const override;
  // A key change of the linked class's record with the symbol's old bus number and ID:
  // the symbol takes the new keys and relinks.
  bool MatchesRecord(const TOnelineKeyChange& change) override;
  // After a drag in Edit mode: the bus symbol under the symbol (found by the caller) takes
  // the device when it is another bus; Request carries the question's answer back (No to
  // All stops the drag's further questions through the program-wide flag).
  bool VerifyOverlappingBus(TBusObject* busSymbol, TDeviceMoveRequest& request);
  // The bus symbol under the symbol's position, through VerifyOverlappingBus.
  void VerifyOverlappingObject() override;

  // ---- Streams ----
  // The Java record: with detail above 0 the device part (unlinked: int32 0), then always
  // the common part of the symbol.
  void WriteJavaStream(TKyStream& stream, int detail) const;
  // The 3D record, whatever the detail: the common part, then the device part (unlinked:
  // int32 0).
  void Write3DStream(TKyStream& stream) const;

  // ---- Field protocol: the bus number and the ID are read-only in grids ----
  long double SGGetValue(std::uint16_t fieldType, int location, int mode, bool& valid) const override;
  int EnterAuthorityLevel(std::uint16_t fieldType, int location) const override;

 protected:
  TCaseDeviceSymbol(const TCaseDeviceSymbol&) = default;
  // The bus number right-aligned, the ID as stored, the record's bus name and kV (empty
  // unlinked).
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width, std::uint8_t decimals,
                             int reserved) const override;
  // A bus number above 0 (else the class's message and the number stays); the first two
  // characters of a trimmed ID that is not empty.
  bool PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                   int location) override;
};

// The message keys of a device symbol class: the bus number of 0 or below, and the run-mode
// dialog's record that does not exist.
struct TDeviceSymbolMessages {
  const char* ClassName;
  std::uint16_t IdField;
  const char* BadBusNumber;
  const char* RecordMissing;
};
const TDeviceSymbolMessages& DeviceSymbolMessages(const TKyObjectClass& cls);

using TGenObject = TCaseDeviceSymbol<TGenGenericObject, TGenSymbolKind>;
using TLoadObject = TCaseDeviceSymbol<TLoadGenericObject, TLoadSymbolKind>;
using TSwitchedShuntObject = TCaseDeviceSymbol<TSwitchedShuntGenericObject, TShuntSymbolKind>;

extern template class TCaseDeviceSymbol<TGenGenericObject, TGenSymbolKind>;
extern template class TCaseDeviceSymbol<TLoadGenericObject, TLoadSymbolKind>;
extern template class TCaseDeviceSymbol<TSwitchedShuntGenericObject, TShuntSymbolKind>;

// Registers the three classes in the case diagram's file codes (10142, 10130, 10120).
void RegisterCaseDeviceSymbolClasses();

}  // namespace ky
