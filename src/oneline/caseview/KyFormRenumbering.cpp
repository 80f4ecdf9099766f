// Conversions between formats and the renumbering of the case diagram's objects.
#include <algorithm>
#include <array>
#include <map>

#include "case/PowerSystem.h"
#include "case/tools/BusGroupSwap.h"
#include "case/tools/BusNumberSwap.h"
#include "foundation/KyStream.h"
#include "foundation/StringClass.h"
#include "network/buses/Bus.h"
#include "network/groups/Area.h"
#include "network/groups/Substation.h"
#include "network/groups/Zone.h"
#include "oneline/OnelineRecord.h"
#include "oneline/SelectionGroup.h"
#include "oneline/UndoStack.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/fields/ElementFieldKinds.h"
#include "oneline/symbols/BranchSymbols.h"
#include "oneline/symbols/BusSymbol.h"
#include "oneline/symbols/LineSymbols.h"
#include "oneline/symbols/SeriesSymbols.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

// A display object as renumbering sees it: the bus numbers it keeps, by its kind (bus and
// device symbols and fields one, branch symbols, branch fields and pie charts their two
// ends, a multi-section line its own bus as well, a three-winding symbol its three buses;
// area, zone and substation objects their group's number).
class TDisplayNumbers : public IKyRenumberableDisplay {
 public:
  // The pointers refer to fields inside the object itself, so a store through this view changes
  // the object at once. The view must therefore not outlive the object. Slots the kind does not
  // use are null.
  TDisplayNumbers(TKyForm& window, TScreenObject& object, TKyDisplayNumberKind kind,
                  std::array<std::int32_t*, 3> numbers)
      : window_(window), object_(object), kind_(kind), numbers_(numbers) {}
  TKyDisplayNumberKind NumberKind() const override { return kind_; }
  std::int32_t GetStoredNumber(int which) const override {
    // An index outside 0 to 2 and an unused slot both read as 0, so a caller may ask for three
    // numbers whatever the kind.
    return which >= 0 && which < 3 && numbers_[which] ? *numbers_[which] : 0;
  }
  void SetStoredNumber(int which, std::int32_t number) override {
    if (which >= 0 && which < 3 && numbers_[which]) *numbers_[which] = number;
  }
  // The buses are looked up from the numbers as they stand at the call, so after SetStoredNumber
  // the answer follows the new number. Group kinds and a window without a power system give three
  // nulls.
  std::array<TBus*, 3> GetLinkedBuses() override {
    std::array<TBus*, 3> buses{nullptr, nullptr, nullptr};
    const bool groupNumber =
        kind_ == TKyDisplayNumberKind::Area || kind_ == TKyDisplayNumberKind::Zone || kind_ == TKyDisplayNumberKind::Substation;
    auto* system = groupNumber ? nullptr : dynamic_cast<TPowerSystem*>(window_.CaseModelReference());
    // A multi-section line's own bus is one of its ends.
    const int terminals = kind_ == TKyDisplayNumberKind::MultiLine ? 2 : 3;
    for (int i = 0; system && i < terminals; ++i)
      if (numbers_[i]) buses[i] = system->GetBusByNumber(*numbers_[i]);
    return buses;
  }
  TKyObject* LinkedObject() const override { return object_.GetLinkedObject(); }
  // This drops only the link. The stored numbers stay, and LinkObject can use them to find a
  // record again.
  void UnlinkObject() override { object_.SetLinkedObjectDirect(nullptr); }
  bool LinkObject() override { return object_.LinkObject(); }

 private:
  TKyForm& window_;
  TScreenObject& object_;
  TKyDisplayNumberKind kind_;
  std::array<std::int32_t*, 3> numbers_;
};

// The view of an object that keeps bus numbers; null for any other.
std::unique_ptr<IKyRenumberableDisplay> DisplayNumbersOf(TKyForm& window, TScreenObject& object) {
  using K = TKyDisplayNumberKind;
  const auto view = [&](K kind, std::array<std::int32_t*, 3> numbers) {
    return std::make_unique<TDisplayNumbers>(window, object, kind, numbers);
  };
  // Group symbols (of the group libraries' linked shape class) keep their group's number,
  // never a bus number: their linked record tells which group.
  if (object.Class().InheritsFromNamed("TLinkedShapeTextObject")) {
    // The class was checked by name rather than by dynamic_cast, so the static_cast relies on the
    // linked shape class being a TPokeObject.
    std::int32_t* number = &static_cast<TPokeObject&>(object).DeviceNumber;
    const TKyObject* linked = object.GetLinkedObject();
    if (dynamic_cast<const TArea*>(linked)) return view(K::Area, {number, nullptr, nullptr});
    if (dynamic_cast<const TZone*>(linked)) return view(K::Zone, {number, nullptr, nullptr});
    if (dynamic_cast<const TSubstation*>(linked)) return view(K::Substation, {number, nullptr, nullptr});
    // A group symbol with no area, zone or substation linked stops here. Were it to reach the
    // tests below, its group number could be taken for a bus number and renumbered with the buses.
    return nullptr;
  }
  if (auto* t = dynamic_cast<T3WXformerGenericObject*>(&object))
    return view(K::ThreeWinding, {&t->DeviceNumber, &t->Key1, &t->Key2});
  // A multi-section line symbol is also a TBranchObject, so it has to be tested before the branch
  // case. Otherwise its third number, its own bus, would be missed.
  if (auto* m = dynamic_cast<TMultiLineGenericObject*>(&object))
    return view(K::MultiLine, {&m->FromBus, &m->ToBus, &m->DeviceNumber});
  if (auto* b = dynamic_cast<TBranchObject*>(&object)) return view(K::Branch, {&b->FromBus, &b->ToBus, nullptr});
  if (auto* l = dynamic_cast<TLineAnaGenericObject*>(&object))
    return view(K::LineField, {&l->NearBus, &l->FarBus, nullptr});
  if (dynamic_cast<TBasicPwrflowObject*>(&object) || dynamic_cast<TBusAnaGenericObject*>(&object) ||
      dynamic_cast<TGLSAnaGenericObject*>(&object))
    return view(K::Bus, {&static_cast<TPokeObject&>(object).DeviceNumber, nullptr, nullptr});
  return nullptr;
}

}  // namespace

// The list is built on the first call, so code that registers conversions during static
// initialisation can use it regardless of the order in which translation units start up.
std::vector<TKyFormatConversion>& FormatConversions() {
  static std::vector<TKyFormatConversion> conversions;
  return conversions;
}

// ---- Conversions ----

TScreenObject* TKyForm::ReplaceConvertedObject(TScreenObject* old, std::unique_ptr<TScreenObject> replacement) {
  // A null argument, or an old object that is not in this diagram's list, changes nothing. The
  // replacement is then destroyed with its unique_ptr, and the old object stays.
  if (!old || !replacement) return nullptr;
  TScreenLListRec* link = Objects().FindRecord(old);
  if (!link) return nullptr;
  const bool recording = UndoRecording;
  // Recording is switched off so that the insertion and removal below leave no undo steps. The
  // previous setting is put back at the end.
  UndoRecording = false;
  TScreenObject* added = replacement.release();
  // Inserting directly after the old object gives the replacement the same place in the list
  // order. This has to come before the removal, because the old object's record marks the
  // position.
  Objects().InsertAfter(added, link);
  Selection().Remove(old, false);
  ForgetObject(old);
  // Anchored objects follow the replacement.
  Objects().ForEach([&](TScreenObject* object) {
    // Anchors are moved while the old object still exists. If this came after the delete, anchored
    // objects would hold a pointer to freed memory.
    if (object->GetAnchorObject() == old) object->GetFormatSource()->AnchorObject = added;
  });
  Objects().Remove(old, false);
  delete old;
  UndoRecording = recording;
  converted_ = true;
  return added;
}

// Meant to run once after a batch of replacements rather than after each one. Without a conversion
// since the last call it returns at once, and the selection and undo history are kept.
void TKyForm::ClearConvertedReferences() {
  if (!converted_) return;
  Selection().Clear();
  UndoStack().Clear();
  converted_ = false;
}

// ---- Renumbering ----

std::vector<IKyRenumberableDisplay*> TKyForm::DisplayObjects() {
  // The returned pointers are owned by displayViews_, so they are valid until the next call of
  // this method or the end of ApplyLoadedRenumbering, both of which clear it.
  displayViews_.clear();
  std::vector<IKyRenumberableDisplay*> views;
  Objects().ForEach([&](TScreenObject* object) {
    if (!object) return;
    if (std::unique_ptr<IKyRenumberableDisplay> view = DisplayNumbersOf(*this, *object)) {
      // The raw pointer is taken before the move. Moving the unique_ptr does not move the view, so
      // the address stays good.
      views.push_back(view.get());
      displayViews_.push_back(std::move(view));
    }
  });
  return views;
}

void TKyForm::RelinkAllObjects() {
  TPowerSystem* system = GetPowerSystem();
  // While the diagram relinks, every substation collects the objects that show it. Then each
  // bus refers to its own symbol on this diagram, or else to the first symbol of its
  // substation.
  std::vector<TSubstation*> stations;
  if (system) {
    // Old symbol pointers are dropped first, because the pass after relinking fills only buses
    // whose symbol is null. Bus slots count from 1, substations from 0.
    for (int slot = 1; slot <= system->BusCount(); ++slot)
      if (TBus* bus = system->GetBus(slot)) bus->SetDiagramSymbol(nullptr);
    for (int i = 0; i < system->SubstationCount(); ++i)
      if (TSubstation* station = system->GetSubstation(i)) {
        // The list is emptied before the base class relinks, so it holds only objects found in
        // this pass, and the station is remembered so that its list can be freed below.
        station->CreateDisplayList().clear();
        stations.push_back(station);
      }
  }
  TKyFormGeneric::RelinkAllObjects();
  if (!system) return;
  Objects().ForEach([](TScreenObject* object) {
    // With several symbols of one bus on the diagram, the first in list order is kept. A bus
    // symbol linked to something other than a bus is passed over.
    if (auto* symbol = dynamic_cast<TBusGenericObject*>(object))
      if (auto* bus = dynamic_cast<TBus*>(symbol->GetLinkedObject()); bus && !bus->GetDiagramSymbol())
        bus->SetDiagramSymbol(symbol);
  });
  for (TSubstation* station : stations) {
    if (!station->DisplayList()->empty()) station->SetMemberSymbols(station->DisplayList()->front());
    // The display lists serve this relink only. Each one created above is released here, including
    // those that stayed empty.
    station->FreeDisplayList();
  }
}

void TKyForm::WriteIdentificationList(TOnelineWriter& writer, bool groups) {
  auto* system = dynamic_cast<TPowerSystem*>(CaseModelReference());
  // The list is written to memory first and copied after its marker. Without a power system the
  // bus list is written unfilled, so the record is still complete for the reader.
  TKyMemoryStream bytes;
  if (groups) {
    TBusGroupSwapList list(system);
    list.FillFromOnelines(true, true, this, true);
    list.WriteToStream(bytes);
  } else {
    TBusNumberSwapList list(system);
    if (system) list.BuildFromOneline(*system, *this);
    list.WriteToStream(bytes);
  }
  writer.Int16(groups ? 3901 : 3900);
  const std::vector<std::uint8_t>& data = bytes.Bytes();
  // Position() is the number of bytes written, so the loop copies exactly those, even where the
  // buffer is longer.
  for (std::int64_t i = 0; i < bytes.Position(); ++i) writer.Byte(data[static_cast<std::size_t>(i)]);
}

// The answer is 1 for yes, 2 for no and anything else for not yet asked. It is remembered, so a
// diagram that carries both a bus list and a group list asks the user once.
bool TKyForm::AskRelinkByName() {
  if (RelinkByNameAnswer == 1) return true;
  if (!LinkingByNameAndKV || RelinkByNameAnswer == 2) {
    RelinkByNameAnswer = 2;
    return false;
  }
  const int answer =
      KyMessageDlg(u"This oneline was saved with the name, nominal kV and area name of its buses.\n\nShould its "
                   u"objects be relinked to the case by name, nominal kV and area name?",
                   KyDlgConfirmation, KyBtnYes | KyBtnNo, 0, KyResultYes, false);
  // Only an explicit No declines; any other result of the dialog counts as yes.
  RelinkByNameAnswer = answer == KyResultNo ? 2 : 1;
  return RelinkByNameAnswer == 1;
}

// Reading starts after the marker that WriteIdentificationList puts before the list. False means
// the reader has been told of a failure; a user who declines relinking still gets true.
bool TKyForm::ReadIdentificationList(TOnelineReader& reader, bool groups) {
  auto* system = dynamic_cast<TPowerSystem*>(CaseModelReference());
  TKyStream& stream = reader.Stream();
  if (stream.Remaining() <= 0) {
    reader.Fail("The diagram ends before its identification list");
    return false;
  }
  if (groups) {
    auto list = std::make_unique<TBusGroupSwapList>(system);
    // The group list needs a power system to be read at all, so without one this counts as a
    // failure. The bus list below is read even then.
    const bool ok = system ? list->ReadFromStream(stream, *system) : false;
    if (!ok) {
      reader.Fail("The area, zone and substation identification list of the diagram cannot be read");
      return false;
    }
    // The list is consumed from the stream before the question is asked, so a No leaves the reader
    // at the next record all the same.
    if (AskRelinkByName()) groupRenumbering_ = std::move(list);
    return true;
  }
  TBusNumberSwapList read(system);
  if (!read.ReadFromStream(stream)) {
    reader.Fail("The bus identification list of the diagram cannot be read");
    return false;
  }
  if (system && AskRelinkByName()) {
    auto matched = std::make_unique<TBusNumberSwapList>(system);
    TBusSwapMatchOptions options;
    options.RequireAreaMatch = true;
    // The saved entries are matched to the present case by name and nominal kV, with the area
    // required to agree as well. Nothing on the diagram changes until ApplyLoadedRenumbering.
    matched->MatchByNameAndKV(read, *system, nullptr, options);
    matched->SetAllSwapFlags(true);
    busRenumbering_ = std::move(matched);
  }
  return true;
}

// Each pending list is released once applied, so a second call relinks nothing. Buses are handled
// before groups.
void TKyForm::ApplyLoadedRenumbering() {
  if (busRenumbering_) {
    busRenumbering_->RelinkOneline(*this, false, nullptr);
    busRenumbering_.reset();
  }
  if (groupRenumbering_) {
    groupRenumbering_->RelinkOnelineObjects(this);
    groupRenumbering_.reset();
  }
  // The views point into display objects, so they are dropped here rather than left to outlive an
  // object deleted later.
  displayViews_.clear();
}

}  // namespace ky
