// The case's rules for interfaces, their elements, nomograms, their segment interfaces and
// transfer directions: which types they are, how a record of key values finds or makes
// one, and which objects of such a type a list holds.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "objects/KyGenericDataModel.h"

namespace ky {

class TPowerSystem;

// Whether the type is one of these (interfaces, elements, nomograms, segment interfaces,
// directions).
bool IsInterfaceFamilyClass(const TKyObjectClass& cls);
// The object the record names, made when the case's creation check allows it (an element's
// interface is made whatever the check says); null with the reason in ErrorText when none.
TKyObject* FindOrCreateInterfaceFamilyRecord(TPowerSystem& ps, const TKyKeyLayout& keys,
                                             const std::vector<std::string>& values,
                                             std::string& errorText, bool& created,
                                             std::uint8_t& creationMode);
// The type's objects that pass the filter kind, in the order of their lists; none for a
// type that is not one of these.
std::optional<std::vector<TKyObject*>> InterfaceFamilyList(const TPowerSystem& ps,
                                                           const TKyObjectClass& cls,
                                                           std::uint8_t filterKind,
                                                           const TKyObject* filter);

// After a section of auxiliary data: interface elements still held as text try to link
// again, and the nomograms rebuild their segment interfaces when a nomogram section ended or
// an element linked.
void AfterInterfaceFamilyLoad(TPowerSystem& ps, const TKyObjectClass& cls);

// The interfaces of the object's case with an element that names the object (as its
// element or second group), in list order.
std::vector<TKyObject*> InterfacesNaming(const TKyObject& object);

}  // namespace ky
