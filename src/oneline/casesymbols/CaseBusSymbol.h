// TBusObject: the symbol of a bus of the case. A bus bar (its drawing, sizing and record come
// from TBusGenericObject) linked to the bus record of its number. It answers the bus number,
// orientation and style through the field protocol, writes the Java and 3D stream records of
// the bus, deletes its bus with itself, and tells where the fields placed around the bar go.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "oneline/OnelineFileCodes.h"
#include "oneline/casesymbols/CaseFieldSupport.h"
#include "oneline/fields/FieldFieldTypes.h"
#include "oneline/symbols/BusSymbol.h"

namespace ky {

struct TDisplayFieldChoice;

class TBus;
class TNWin;
class TBusAnaObject;
class TDDAnaTypeList;
class TKyStream;
class TPowerSystem;

// The bus name and nominal kV field of the bus symbol (the bus number is KyFieldTypeBusNum).
inline constexpr std::uint16_t KyFieldTypeBusNameNomVolt = 980;

inline constexpr std::int16_t KyCodeBusObject = 10110;
inline constexpr std::int32_t KyHelpContextBusObject = 119;

// The case of a case-bound symbol's window: a case diagram window's case (which reports when
// it holds none). Another window whose data model is not a case gets the message "the symbol
// is not linked to a valid power system" once per window. Without a case the answer is null
// and the symbol stays unlinked (the program goes on).
TPowerSystem* CaseOfSymbolWindow(const TScreenObject& symbol);

// The class of a case-bound symbol or field: the parent's format kinds, showing records of
// the link class (its object type name follows from that class), with fields of its own
// (those of FileFields also written to files) and, for a field, its own field lists.
const TKyObjectClass& CaseBoundClass(const char* name, const TKyObjectClass& parent, const TKyObjectClass& link,
                                     std::vector<TKyFieldDef> fields = {}, std::vector<std::uint16_t> fileFields = {},
                                     const TDisplayFieldChoice* choice = nullptr);
// The hint of a case-bound symbol: while the hint settings show the identifier for its
// class, the linked record's type name, ": " and the record in the hints' identifier style;
// empty for an unlinked symbol or when the settings show none.
std::string CaseSymbolHintText(const TScreenObject& symbol);

// The field type of a variable name; 0 when the table has none.
std::uint16_t FieldTypeOfVariable(const char* variableName);

// Where the bus fields placed around a bar go: the reference point (left, top) and the bar
// extent by orientation for a row step r (1.5 text heights); the point of a position code
// (1-4: a column c = 3r left of the bar's start, rows T, T-r, T-2r, T-3r; 5-8: the same at
// the bar's far end). Any other code keeps the previous point.
struct TBusFieldFrame {
  double Left = 0;
  double Top = 0;
  double Extent = 0;
};
TBusFieldFrame BusFieldFrame(int orientation, double x, double y, double width, double height, double rowStep);
// Applies the position code to the previous point; false (point unchanged) for other codes.
bool BusFieldPoint(const TBusFieldFrame& frame, int positionCode, double rowStep, double& px, double& py);

class TBusObject : public TBusGenericObject {
 public:
  TBusObject(TNWin* window, int mode, std::int32_t busNumber, double x, double y, double height, double width,
             std::int16_t thickness, std::int16_t orientation, std::uint8_t shape);

  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  std::int64_t GetInstanceSize() const override { return sizeof(TBusObject); }
  std::unique_ptr<TScreenObject> CreateCopy() const override;

  // The bus of the number in the window's case; unlinked when missing or without a case.
  bool LinkObject() override;
  TBus* LinkedBus() const;
  bool HasHint() const override { return true; }
  std::string GetHintText() const override { return CaseSymbolHintText(*this); }
  // The linked bus's; empty unlinked.
  std::string whoAmI(int style, int width) const override;

  // ---- Field protocol ----
  long double SGGetValue(std::uint16_t fieldType, int location, int mode, bool& valid) const override;
  int EnterAuthorityLevel(std::uint16_t fieldType, int location) const override;
  bool Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff, bool& ask,
              std::u16string& yesCaption, std::u16string& noCaption, const std::string& text) override;

  // ---- Slots ----
  // Deletes the bus from the case when linked; true in every case.
  bool DeleteLinkedRecord() override;
  void GetTerminalBuses(TKyObject*& from, TKyObject*& to, TKyObject*& third) const override;
  // The linked bus's nominal kV (0 unlinked); the out value stays 0.
  double GetNominalVoltage(float& kv) const override;
  // Codes -2 to 14, and codes from 101 on whose field (code - 100) the bus record offers.
  bool AcceptsFieldTypeCode(int code) const;

  // The bus menu in both modes, built afresh at every right click and shown at the click.
  void RightButtonDown(TKyMouseButton button, std::uint32_t shift, int px, int py) override;
  // Its items for the window's present mode: the symbol's dialog, the bus view and the quick
  // power flow list (enabled when linked); in Edit mode the bus palette, the insertion of
  // connected buses, moving equipment and splitting the bus; in Run mode the fault (enabled
  // when linked and not the temporary bus of a fault along a line) and, for a bus with
  // contingency violations, those. Then the window's common items of buses.
  std::vector<TKyCaseMenuItem> MenuItems();

  // Places a bus field for every entry of the list whose code the symbol accepts, at the
  // entry's position code around the bar (text height: the window's font size / 14.54 at zoom 1),
  // anchored to the symbol and linked; nothing while the symbol is unlinked. The fields
  // are added to the window and answered.
  std::vector<TBusAnaObject*> AddBusFields(const TDDAnaTypeList& list);

  // ---- Streams ----
  // The Java record: with detail above 0 the bus part (linked: number, name, per-unit
  // voltage of the case's value kind, nominal kV; unlinked: int32 0), then always the common
  // part (orientation byte, X, Y, width, height, thickness), most significant byte first.
  void WriteJavaStream(TKyStream& stream, int detail) const;
  // The 3D record in native byte order: orientation, X, Y, width, height, thickness; with
  // detail 1 or more the bus number and (zeros unlinked) nominal kV, voltage and angle.
  void Write3DStream(TKyStream& stream, int detail) const;

  std::int32_t HelpContext = KyHelpContextBusObject;
  // F1 over the symbol opens this topic.
  int GetHelpContext() const override { return HelpContext; }
  // Set on a symbol the insert tool has just drawn; a copy has it cleared.
  bool NewSymbol = false;

 protected:
  TBusObject(const TBusObject& source);
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width, std::uint8_t decimals,
                             int reserved) const override;
  bool PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                   int location) override;
};

// The window's first case bus symbol of the bus number (none: null).
TBusObject* FirstBusSymbolOfNumber(const TNWin& window, std::int32_t number);

// Registers the case-bound symbols and fields in the case diagram's file codes (start-up;
// repeated calls change nothing).
void RegisterCaseBoundSymbolClasses();

}  // namespace ky
