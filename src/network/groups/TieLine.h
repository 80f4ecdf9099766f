// TTieLine, the record that one network object crosses the boundary of a bus group (area,
// zone or substation): which object, which of its kinds, and with which sign the flow at
// the object's metered end counts as the group's export. Each group owns a sorted list of
// such records (TTieLineList, BusGroupTies.cpp); the group's interchange sums, its
// neighbour list, its tied-in devices and the tie-line grids read them.
//
// The record holds no flow: it computes the flow from its object on request (per unit of
// the system MVA base) and serves as a grid row whose fields come from the object, from its
// two ends or from the two groups (TieLineFields.cpp).
//
// A group makes records of the class its kind names: TAreaTieLine, TZoneTieLine or
// TSubstationTieLine (NewTieLineFor).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "network/NamedElementClass.h"

namespace ky {

class TBus;
class TBusGroup;
class TMTDCBus;
class TPSElement;
class TPowerSystem;
class TTRLine;

class TTieLine : public TKyObject {
 public:
  // Sign +1 or -1 as the group decides; MeteredAtCreation the object's metered-end setting
  // now (for an AC branch metered at its from end, for a DC line at its rectifier, for a
  // multi-terminal DC line its own flag; true for the other kinds).
  TTieLine(TPowerSystem* ownerCase, TBusGroup* group, int sign, bool meteredAtCreation,
           TPSElement* object, int kind);

  // "TieLine" (path "Aggregations").
  static const TNamedObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  IKyObjectDataModel* GetDataModel() const override;

  TPowerSystem* GetCase() const { return case_; }
  TBusGroup* GetGroup() const { return group_; }
  TPSElement* GetObject() const { return object_; }
  int GetKind() const { return kind_; }
  int GetStoredSign() const { return sign_; }
  bool GetMeteredAtCreation() const { return meteredAtCreation_; }

  // The AC branch of a kind-0 record; null otherwise.
  TTRLine* GetBranch() const;
  // Kind 0 the branch's from and to bus; 1 the DC line's rectifier and inverter bus; 6-8
  // the device's bus and null; 9 the converter's AC bus and null: true. Kind 10 (and an
  // unknown kind) false with both null: a group cannot name its far group from them.
  bool GetTerminalBuses(TBus*& first, TBus*& second) const;
  // Kind 0 the branch is energized; 1 the DC line is in service; 6 and 8 the device is
  // closed at an energized bus; 7 the unit is online; 9 the converter's record is active
  // and its AC bus energized; 10 the line's record is active; other kinds true.
  bool IsInService() const;
  // Kind 0 the branch's metered terminal; 1 the DC line's (rectifier for "R", else
  // inverter); 6-8 the device's bus; 9 the converter's AC bus; 10 and others null.
  TBus* GetMeteredBus() const;
  // The object's metered-end setting now (kinds 0, 1, 10; the stored one otherwise).
  bool GetCurrentMetered() const;
  // The stored sign, inverted for kinds 0, 1 and 10 when the object's metered end moved
  // since the record was made.
  int GetSign() const;
  // The group's export over the tie (per unit): Quantity 0 MVA, 1 MW, 2 Mvar. With DC the
  // Mvar is 0 and the MVA is taken as the (signed) MW.
  double GetFlow(int quantity, bool dc) const;
  // Whether the object has an end in the group: a terminal bus's area, zone or
  // substation; a device's own area or zone; for multi-terminal DC records the area or
  // zone numbers of their buses (substations by a converter's AC bus only).
  bool TouchesGroup(const TBusGroup* group) const;

  // The terminal of a kind-0 or kind-1 object that lies in the record's group (from end
  // first) and the other one; the device's bus (and null) for kinds 6-8; null otherwise.
  TBus* GetNearBus() const;
  TBus* GetFarBus() const;

  std::string whoAmI(int style, int width) const override;

  // ---- Field protocol (TieLineFields.cpp) ----
  long double SGGetValue(std::uint16_t fieldType, int location, int mode,
                         bool& valid) const override;
  // Kinds 6-8: only the status (level 1000); other kinds ask the object.
  int EnterAuthorityLevel(std::uint16_t fieldType, int location) const override;
  bool Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff, bool& ask,
              std::u16string& yesCaption, std::u16string& noCaption,
              const std::string& text) override;
  bool IsFieldAtLimit(std::uint16_t fieldType, int location) const override;

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                             std::uint8_t decimals, int reserved) const override;
  bool PutDataText(std::uint16_t fieldType, const std::string& value,
                   const std::string& extraText, int location) override;

 private:
  struct TAnswer;
  // The field of another object as the answer; none without the object.
  static TAnswer Ask(const TKyObject* target, std::uint16_t field, int location);
  TAnswer Answer(std::uint16_t fieldType, int location) const;
  TAnswer AnswerBranchOrDCLine(std::uint16_t fieldType, int location) const;
  TAnswer AnswerDevice(std::uint16_t fieldType, int location) const;
  TAnswer AnswerConverter(std::uint16_t fieldType, int location) const;
  TAnswer AnswerMTDCLine(std::uint16_t fieldType, int location) const;
  // The field that writes a device's status (0 for other kinds).
  std::uint16_t DeviceStatusField() const;

  TPowerSystem* case_;
  bool meteredAtCreation_;
  int sign_;
  TBusGroup* group_;
  TPSElement* object_;
  std::uint8_t kind_;
};

// The record classes of the three group kinds; they add nothing but their type.
class TAreaTieLine : public TTieLine {
 public:
  using TTieLine::TTieLine;
  // "AreaTieLine".
  static const TNamedObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
};

class TZoneTieLine : public TTieLine {
 public:
  using TTieLine::TTieLine;
  static const TNamedObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
};

class TSubstationTieLine : public TTieLine {
 public:
  using TTieLine::TTieLine;
  static const TNamedObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
};

// A group's records, owned, in the order of TieLineCompare.
using TTieLineList = std::vector<std::unique_ptr<TTieLine>>;

// A record of the class the group's kind names (areas TAreaTieLine, zones TZoneTieLine,
// substations TSubstationTieLine, any other group TTieLine).
std::unique_ptr<TTieLine> NewTieLineFor(TPowerSystem* ownerCase, TBusGroup* group, int sign,
                                        bool meteredAtCreation, TPSElement* object, int kind);

// The order of a group's list: the higher kind first; within kind 0 from-bus number,
// to-bus number, then the circuit upper-cased; within kind 1 rectifier bus number,
// inverter bus number, then the circuit; within kinds 6-8 the bus number, then the device
// ID upper-cased; within kinds 9 and 10 the object's identifier text upper-cased.
// Negative, 0 or positive.
int TieLineCompare(const TTieLine& a, const TTieLine& b);
int TieLineCompare(int kindA, const TPSElement* a, int kindB, const TPSElement* b);

// Where an object's record is in a sorted list (Found) or where it would go: after the
// records that order before it and any of an equal key.
struct TTieLinePosition {
  std::size_t Index = 0;
  bool Found = false;
};
TTieLinePosition TieLineFindInsertPosition(const TTieLineList& list, int kind,
                                           const TPSElement* object);
// Sorts the list in the order of TieLineCompare (stable).
void SortTieLineList(TTieLineList& list);

}  // namespace ky
