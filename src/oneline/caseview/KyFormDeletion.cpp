// The case side of deleting and copying symbols: the elements of selected symbols deleted
// from the case, the removed symbols dropped from the lists their elements keep, and the
// records of copied symbols written beside the copy.
#include <algorithm>
#include <string>
#include <unordered_set>
#include <vector>

#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/KyStream.h"
#include "foundation/StringClass.h"
#include "network/branches/MSLine.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/dc/DCLine.h"
#include "network/groups/Area.h"
#include "network/groups/Zone.h"
#include "network/interfaces/Interface.h"
#include "oneline/OnelineRecord.h"
#include "oneline/OpenWindows.h"
#include "oneline/SelectionGroup.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/symbols/BranchSymbols.h"
#include "oneline/symbols/BusSymbol.h"
#include "ui/LogSink.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

bool IsBreaker(const TScreenObject& object) { return object.Class().InheritsFromNamed("TCBGenericObject"); }

// An element that holds other elements of the case (a multi-section line its sections).
bool ContainsOtherElements(const TScreenObject& object) {
  return object.GetLinkedObject() && object.Class().InheritsFromNamed("TMSLineObject");
}

}  // namespace

bool& OnelineUpdatesStopped() {
  static bool stopped = false;
  return stopped;
}

bool TKyForm::SelectionHasCaseObjects(const TGroup& selection) const { return HasLinkedElement(selection); }

void TKyForm::DeleteLinkedRecords(TGroup& selection) { DeleteElementsOfObjects(selection); }

bool TKyForm::DeleteBranchRecord(TBasicPwrflowObject& symbol) {
  auto* branch = dynamic_cast<TTRLine*>(symbol.GetLinkedObject());
  TPowerSystem* system = branch ? GetPowerSystem() : nullptr;
  if (!branch || !system) return true;
  symbol.SetLinkedObject(nullptr);
  system->DeleteBranch(branch);
  return true;
}

void TKyForm::DeleteElementsOfObjects(TGroup& group) {
  const bool keyIndex = HasKeyIndex();
  FreeKeyIndex();
  std::unordered_set<TScreenObject*> marked;
  std::vector<TScreenObject*> elements, buses;
  bool contains = false;
  group.ForEach([&](TScreenObject* object) {
    marked.insert(object);
    if (!dynamic_cast<TBasicPwrflowObject*>(object) || IsBreaker(*object)) return;
    (dynamic_cast<TBusGenericObject*>(object) ? buses : elements).push_back(object);
    contains = contains || ContainsOtherElements(*object);
  });
  DeleteContainedElements = false;
  if (contains) {
    const std::u16string question =
        GetMsgText("KyForm", "KYS_Msg_DoyouwanttodeletetheelementscontainedintheselectedobjectsE");
    DeleteContainedElements =
        KyMessageDlg(question, KyDlgConfirmation, KyBtnYes | KyBtnNo, 0, KyResultYes, false) == KyResultYes;
  }
  // While the elements go, no diagram lets go of the symbols still to be handled; devices
  // and branches go before the buses they stand at. A caller that had stopped the updates
  // itself keeps them stopped.
  const bool wereStopped = OnelineUpdatesStopped();
  OnelineUpdatesStopped() = true;
  for (auto* list : {&elements, &buses})
    for (TScreenObject* object : *list) {
      auto* symbol = static_cast<TBasicPwrflowObject*>(object);
      if (symbol->DeleteLinkedRecord())
        symbol->SetLinkedObject(nullptr);
      else
        marked.erase(object);
    }
  OnelineUpdatesStopped() = wereStopped;
  DeleteContainedElements = false;
  for (TNWin* window : OpenOnelineWindows())
    if (TKyForm* form = AsKyForm(window); form && form != this) form->RelinkAllObjects();
  RelinkAllObjects();
  std::vector<TScreenObject*> kept;
  group.ForEach([&](TScreenObject* object) {
    if (marked.count(object)) kept.push_back(object);
  });
  group.Clear();
  for (TScreenObject* object : kept) group.Add(object, false);
  if (keyIndex) BuildKeyIndex();
}

void TKyForm::BeforeDeleteObjects(TGroup& group, bool /*deleteRecords*/) {
  // The elements list the symbols that stand for them (line ends find their bus symbols
  // there): a removed symbol is listed no more; an undo links it again.
  group.ForEach([](TScreenObject* object) {
    if (object->IsCaseBound() && object->GetLinkedObject()) object->SetLinkedObject(nullptr);
  });
}

void TKyForm::WriteClipboardExtras(const TGroup& selection, TKyStream& stream) {
  // The records are written aside first: a list that could not be written whole goes as an
  // empty one (no bus symbols, no records), never as a part of a record, and the log says why.
  TKyMemoryStream records;
  std::string error;
  if (WriteCopiedRecords(selection, records, &error)) {
    const std::vector<std::uint8_t>& bytes = records.Bytes();
    if (stream.WriteExact(bytes.data(), bytes.size())) return;
    error = "the clipboard took fewer bytes than the records hold";
  }
  AddMessageToLog(UTF8ToWide("The records of the copied objects were not copied: " + error), false);
  TOnelineWriter empty(stream);
  empty.Int32(0);
  empty.Int16(0);
}

bool TKyForm::WriteCopiedRecords(const TScreenLList& group, TKyStream& stream, std::string* errorText) const {
  TOnelineWriter writer(stream);
  std::int32_t busSymbols = 0;
  group.ForEach([&](TScreenObject* object) { busSymbols += dynamic_cast<TBusGenericObject*>(object) ? 1 : 0; });
  writer.Int32(busSymbols);
  bool ok = !writer.Failed();
  const auto record = [&](std::int16_t tag, const TKyDataObject* element) {
    if (!ok || !element) return;
    writer.Int16(tag);
    ok = !writer.Failed() && element->SaveToStream(stream, KyCaseFileVersion, errorText);
  };
  // The buses with their areas and zones first, so that a paste has them before the devices
  // and branches at them.
  group.ForEach([&](TScreenObject* object) {
    const auto* bus = dynamic_cast<TBusGenericObject*>(object) ? dynamic_cast<TBus*>(object->GetLinkedObject()) : nullptr;
    if (!bus) return;
    record(15000, bus);
    record(15005, bus->GetArea());
    record(15010, bus->GetZone());
  });
  group.ForEach([&](TScreenObject* object) {
    TKyObject* element = dynamic_cast<TBasicPwrflowObject*>(object) && !IsBreaker(*object) ? object->GetLinkedObject()
                                                                                           : nullptr;
    if (!ok || !element) return;
    if (auto* device = dynamic_cast<TPSShuntObject*>(element)) {
      const std::int16_t tag = dynamic_cast<TBusLoad*>(device)        ? 15020
                               : dynamic_cast<TSwitchedSHunt*>(device) ? 15040
                               : dynamic_cast<TGen*>(device)           ? 15060
                                                                       : 0;
      if (tag == 0) return;
      // Without bus symbols in the copy the devices go as devices of no bus.
      writer.Int16(tag);
      writer.Int32(busSymbols > 0 && device->GetBus() ? device->GetBus()->GetBusNum() : 0);
      writer.FixedShortString(CutDeviceID(device->GetID()), 2);
      ok = !writer.Failed() && device->SaveToStream(stream, KyCaseFileVersion, errorText);
    } else if (auto* branch = dynamic_cast<TTRLine*>(element)) {
      record(15100, branch);
    } else if (dynamic_cast<TDCLine*>(element)) {
      writer.Int16(15150);
    } else if (dynamic_cast<TInterface*>(element)) {
      writer.Int16(15200);
    } else if (dynamic_cast<TMSLine*>(element)) {
      writer.Int16(15250);
    }
  });
  writer.Int16(0);
  ok = ok && !writer.Failed();
  if (!ok && errorText && errorText->empty()) *errorText = writer.ErrorText();
  return ok;
}

}  // namespace ky
