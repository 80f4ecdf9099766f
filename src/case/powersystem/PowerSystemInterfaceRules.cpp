/*
 * Turns the key fields of a record into the interface, interface element, nomogram or direction
 * they name, and makes one where the case holds none and allows it. The class in the key layout
 * picks the path, and the key texts are looked up in the case, which owns the objects; callers get
 * plain pointers. The other functions list the family's objects through a filter, find the
 * interfaces that name an object, and finish a load. That last step belongs after the records are
 * in, since it links elements still waiting for what they name and then builds the nomograms'
 * segment interfaces.
 */
#include "case/PowerSystemInterfaceRules.h"

#include "case/Direction.h"
#include "case/PowerSystem.h"
#include "foundation/StringClass.h"
#include "network/groups/BusGroup.h"
#include "network/interfaces/Interface.h"
#include "network/interfaces/Nomogram.h"
#include "network/interfaces/NomogramInterface.h"
#include "objects/KyObjectText.h"

namespace ky {

namespace {

// k counts key fields, not record columns: KeyPositions turns it into the column. It is not
// range-checked, so k must be below the number of key positions.
const std::string& KeyOf(const TKyKeyLayout& keys, const std::vector<std::string>& values, int k) {
  return KyRecordValue(values, keys.KeyPositions[static_cast<std::size_t>(k)]);
}

bool IsElementClass(const TKyObjectClass& cls) {
  return cls.InheritsFrom(TInterfaceElement::StaticClass());
}

}  // namespace

// Interfaces and elements are tested by inheritance, so derived classes count too; nomograms and
// directions must be exactly that class.
bool IsInterfaceFamilyClass(const TKyObjectClass& cls) {
  return cls.InheritsFrom(TInterface::StaticClass()) || IsElementClass(cls) ||
         &cls == &TNomogram::StaticClass() || &cls == &TDirection::StaticClass();
}

// A null result means that no object was found or made. The flag created is only ever set to true
// here, so the caller has to pass it in as false.
TKyObject* FindOrCreateInterfaceFamilyRecord(TPowerSystem& ps, const TKyKeyLayout& keys,
                                             const std::vector<std::string>& values,
                                             std::string& errorText, bool& created,
                                             std::uint8_t& creationMode) {
  const TKyObjectClass& cls = *keys.Class;
  const std::string name = TrimCopy(KeyOf(keys, values, 0));
  auto mayCreate = [&] { return ps.CanCreateObject(keys, values, errorText, creationMode); };
  // Segment interfaces are looked up and not made here, as their nomogram builds them. A segment
  // key that is no integer gives null at once.
  if (&cls == &TNomogramInterface::StaticClass()) {
    int segment = 0;
    if (!StringClass::TryValToInt(TrimCopy(KeyOf(keys, values, 1)), segment)) return nullptr;
    return ps.FindNomogramInterface(name, segment);
  }
  if (&cls == &TInterface::StaticClass()) {
    // The look-up comes before mayCreate, so a record for an existing interface succeeds even
    // where creation is refused.
    if (TInterface* found = ps.FindInterfaceByName(name)) return found;
    if (name.empty() || !mayCreate()) return nullptr;
    created = true;
    return ps.AddInterface(std::make_unique<TInterface>(&ps, 0, name));
  }
  if (IsElementClass(cls)) {
    // The interface is made for an element the record makes, and goes again when none is
    // made (or the record is refused after).
    TInterface* owner = ps.FindInterfaceByName(name);
    const std::string& text = KeyOf(keys, values, 1);
    if (owner)
      if (TInterfaceElement* element = owner->FindElementByText(text, ' ')) return element;
    if (name.empty() || !mayCreate()) return nullptr;
    // Stays null when the owner was there before, so made also tells the steps below whether this
    // call has an interface to take back.
    TInterface* made = owner ? nullptr : ps.AddInterface(std::make_unique<TInterface>(&ps, 0, name));
    if (made) owner = made;
    if (!owner) return nullptr;
    TInterfaceElement* element = owner->AddElementFromText(text, ' ');
    if (!element) {
      if (made) ps.DeleteObject(made);
      // A message already in errorText is kept; the general one fills only an empty text.
      if (errorText.empty()) errorText = "\"" + TrimCopy(text) + "\" names no element of the case";
      return nullptr;
    }
    created = true;
    if (made) {
      // The case is told that the interface came into being with the element. An owner that
      // existed before is not noted, so it is not taken for part of this record.
      TPowerSystem::TCreatedParts parts;
      parts.Object = element;
      parts.Holders.push_back(made);
      ps.NoteCreatedParts(std::move(parts));
    }
    return element;
  }
  if (&cls == &TNomogram::StaticClass()) {
    if (TNomogram* found = ps.FindNomogramByName(name)) return found;
    if (name.empty() || !mayCreate()) return nullptr;
    created = true;
    return ps.AddNomogram(std::make_unique<TNomogram>(name, &ps));
  }
  if (&cls == &TDirection::StaticClass()) {
    int index = 0;
    // Unlike the other names, this key is used untrimmed, and FindDirectionByName compares
    // exactly: "North" and "north" are two directions.
    const std::string& exact = KeyOf(keys, values, 0);
    if (TDirection* found = ps.FindDirectionByName(exact, index)) return found;
    if (!mayCreate()) return nullptr;
    created = true;
    return ps.AddDirection(std::make_unique<TDirection>(exact, &ps, true, nullptr, nullptr, 0));
  }
  return nullptr;
}

// No value means that the class is outside this family, while an empty list means that it belongs
// here but no object passed the filter.
std::optional<std::vector<TKyObject*>> InterfaceFamilyList(const TPowerSystem& ps,
                                                           const TKyObjectClass& cls,
                                                           std::uint8_t filterKind,
                                                           const TKyObject* filter) {
  if (!IsInterfaceFamilyClass(cls)) return std::nullopt;
  std::vector<TKyObject*> list;
  auto offer = [&](TKyObject* object) {
    if (object && TKyGenericDataModel::PassesFilterKind(*object, filterKind, filter))
      list.push_back(object);
  };
  if (&cls == &TNomogramInterface::StaticClass() || &cls == &TInterface::StaticClass()) {
    // Plain and segment interfaces share one list in the case, so the flag decides which of the
    // two kinds is offered.
    const bool segments = &cls == &TNomogramInterface::StaticClass();
    for (const auto& i : ps.Interfaces())
      if ((dynamic_cast<TNomogramInterface*>(i.get()) != nullptr) == segments) offer(i.get());
  } else if (IsElementClass(cls)) {
    for (const auto& i : ps.Interfaces())
      for (const auto& e : i->Elements())
        if (e->Class().InheritsFrom(cls)) offer(e.get());
  } else if (&cls == &TNomogram::StaticClass()) {
    for (const auto& n : ps.Nomograms()) offer(n.get());
  } else if (&cls == &TDirection::StaticClass()) {
    for (const auto& d : ps.Directions()) offer(d.get());
  }
  return list;
}

// An interface comes once however many of its elements name the object, because the inner loop
// stops at the first hit. An object whose data model is not a TPowerSystem gives an empty list.
std::vector<TKyObject*> InterfacesNaming(const TKyObject& object) {
  std::vector<TKyObject*> list;
  const auto* ps = dynamic_cast<const TPowerSystem*>(object.GetDataModel());
  if (!ps) return list;
  for (const auto& i : ps->Interfaces())
    for (const auto& e : i->Elements())
      if (e->GetElement() == &object || e->GetOtherGroup() == &object) {
        list.push_back(i.get());
        break;
      }
  return list;
}

void AfterInterfaceFamilyLoad(TPowerSystem& ps, const TKyObjectClass& cls) {
  const int linked = ps.RelinkInterfaceElements(nullptr);
  // Segments are built again only if some element was linked just now or the nomograms themselves
  // were loaded; otherwise nothing they are built from has changed here.
  if (linked == 0 && &cls != &TNomogram::StaticClass()) return;
  for (const auto& n : ps.Nomograms()) n->BuildSegmentInterfaces();
}

}  // namespace ky
