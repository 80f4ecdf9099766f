// What the load dynamic-model pages compute and change, without a window: the two lists of
// load models an owner keeps (a load, bus, owner, zone, area, or the case for the whole
// system), the entries of a list as the page's combo shows them with the models a load
// inherits, and the insert, activation and delete of load model records.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "stability/run/TSGenModelEditing.h"

namespace ky {

class TKyObject;
class TPowerSystem;
class TTSGenericObject;
class TTSGenericObjectList;
class TTSModelClass;

enum class TTSLoadModelKind { Characteristic, Relay };

// The owner's list of the kind; null owner: the case's system-wide list. Null for an owner
// that keeps no load models.
TTSGenericObjectList* TSLoadModelListOf(TPowerSystem& ps, TKyObject* owner, TTSLoadModelKind kind);
const TTSModelClass& TSLoadFamilyBaseClass(TTSLoadModelKind kind);
TTSModelClassGroup TSGroupOfLoadKind(TTSLoadModelKind kind);
// "System" for the system-wide lists, else the owner's type name and identifier.
std::string TSLoadOwnerText(const TKyObject* owner);

// The combo's entries. With Inherited and a load owner whose own list has no active model
// (or allows several active ones): the models found over the load, its bus, owner, zone,
// area and the system ("every active relay" or "the effective characteristic"), those not
// the load's own as " Inherited - TYPE - from OWNER" (" Active - " ahead when active); then
// every record of the own list. Sorted by text.
std::vector<TTSModelEntry> TSLoadModelEntries(TPowerSystem& ps, TKyObject* owner, TTSLoadModelKind kind,
                                              bool inherited);

// Inserting a model type into the owner's list. Existed: the list has that type already
// (Target is it); Added: a new record, active only when the list had no active model (even
// where several may be active); Refused: no list, no such type, or the list refused it.
TTSInsertOutcome TSInsertLoadModel(TPowerSystem& ps, TKyObject* owner, TTSLoadModelKind kind,
                                   const std::string& modelType, TTSGenericObject*& target);
// The insert of any owner's model list (the load and DC line pages): as above, the record
// made for the owner from the family's class of that type.
TTSInsertOutcome TSInsertModelIntoList(TPowerSystem& ps, TTSGenericObjectList* list, const TTSModelClass& family,
                                       TKyObject* owner, const std::string& modelType, TTSGenericObject*& target);
std::string TSLoadModelExistsText(const std::string& modelType, const TKyObject* owner);
// Checked: active (the list's only active model unless several may be active); unchecked:
// not active.
void TSSetLoadModelActive(TTSGenericObject& model, bool active);
// "Delete load Load Relay of type LVSHBL?".
std::string TSDeleteLoadModelQuestion(const TTSGenericObject& model);

// The family's 16-bit change stamp, moved on at every record made (outside the case file
// reader) or destroyed.
std::uint16_t TSLoadModelChangeStamp(TTSLoadModelKind kind);
// True when records of the family were made or destroyed since Stamp was taken (a list of
// them is stale). The stamp wraps after 65535 changes, so any other value counts: a "larger
// than" test would call every list fresh again after the wrap.
bool TSLoadModelsChangedSince(TTSLoadModelKind kind, std::uint16_t stamp);

}  // namespace ky
