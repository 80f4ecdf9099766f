// Key, required and file-format fields of the network element types (buses, generators,
// loads, switched shunts, branches, transformer records, impedance correction tables,
// areas, zones, super areas, substations, owners, bus hubs, multi-section lines and
// three-winding transformers),
// and the generator fields that a record applies first.
//
// The lists are pure data: each function fills a new list and has no side effect. The
// element class descriptors answer their field-list questions from these functions; the
// auxiliary-file reader and writer, the look-up by identifier text and the description
// export consume them.
#pragma once

#include <string>
#include <vector>

#include "objects/SGFieldList.h"

namespace ky {

class TBus;
class TPowerSystem;

// ---- Settings of the auxiliary-file writer that steer the bus reference fields ----

// Set while an auxiliary file is being written (the writer sets it through
// TAuxFileWriteScope).
bool AuxFileWriteActive();
void SetAuxFileWriteActive(bool value);
// The key identifier style the user chose for the file (KeyIdentifierChoice of
// objects/BasicObj.h: KyKeyIdentifierPrimary numbers, KyKeyIdentifierSecondary names,
// KyKeyIdentifierLabel labels).
int AuxKeyIdentifierStyle();
// Name style: a file is being written and the names were chosen. The file-format lists
// then lead with the bus name fields instead of the bus numbers.
bool AuxKeyNameStyle();

// Sets AuxFileWriteActive for its lifetime and restores the former value, also when the
// guarded code leaves early.
class TAuxFileWriteScope {
 public:
  TAuxFileWriteScope();
  ~TAuxFileWriteScope();
  TAuxFileWriteScope(const TAuxFileWriteScope&) = delete;
  TAuxFileWriteScope& operator=(const TAuxFileWriteScope&) = delete;

 private:
  bool savedActive_;
};

// ---- The lists ----

enum class TKyElementKeyKind {
  Bus,
  Gen,
  Load,
  Shunt,
  Branch,
  Transformer,
  XFCorrection,
  Area,
  Zone,
  SuperArea,
  Substation,
  Owner,
  BusHub,
  MultiSectionLine,
  ThreeWindingXFormer
};

std::vector<TKyFieldAddress> ElementPrimaryKeyFields(TKyElementKeyKind kind);
std::vector<TKyFieldAddress> ElementSecondaryKeyFields(TKyElementKeyKind kind);
// The fields a data record must carry to create a new object of the type (the key fields
// are not part of it, except BusNum of a bus, which a new bus needs in any style).
TSGFieldList ElementRequiredFieldList(TKyElementKeyKind kind);
// Appends the type's file-format fields with their formats. A (field, location) the list
// already holds is not added again: its first place and format count.
void AddElementFileFormatFields(TKyElementKeyKind kind, TSGFieldList& list);
// The generator fields applied first, in order, when one record sets several fields.
TSGFieldList GenExtraFieldList();

// A bus named by one item of a SUBDATA line of a bus list (a multi-section line's dummy buses,
// a hub's members): written in the key identifier choice of the writer (its number, its name
// and nominal kV in double quotes, or its label in double quotes when it has one), read as a
// number, else a name and nominal kV text, else a bus label. "0" for no bus.
std::string SubDataBusItemText(const TBus* bus);
// Null when the case has no such bus.
TBus* FindSubDataBusItem(TPowerSystem* ownerCase, const std::string& item);

}  // namespace ky
