// Conversions between formats and the renumbering of the case diagram's objects.
#include <algorithm>
#include <map>

#include "case/PowerSystem.h"
#include "case/tools/BusGroupSwap.h"
#include "case/tools/BusNumberSwap.h"
#include "foundation/KyStream.h"
#include "foundation/StringClass.h"
#include "network/buses/Bus.h"
#include "oneline/OnelineRecord.h"
#include "oneline/SelectionGroup.h"
#include "oneline/UndoStack.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/symbols/BranchSymbols.h"
#include "oneline/symbols/BusSymbol.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

// A symbol as renumbering sees it: bus-keyed symbols keep their device number, branch
// symbols their two end buses.
class TSymbolNumbers : public IKyRenumberableDisplay {
 public:
  TSymbolNumbers(TKyForm& window, TBasicPwrflowObject& symbol)
      : window_(window), symbol_(symbol), branch_(dynamic_cast<TBranchObject*>(&symbol)) {}
  TKyDisplayNumberKind NumberKind() const override {
    return branch_ ? TKyDisplayNumberKind::Branch : TKyDisplayNumberKind::Bus;
  }
  std::int32_t GetStoredNumber(int which) const override {
    if (!branch_) return which == 0 ? symbol_.DeviceNumber : 0;
    return which == 0 ? branch_->FromBus : which == 1 ? branch_->ToBus : 0;
  }
  void SetStoredNumber(int which, std::int32_t number) override {
    if (!branch_) {
      if (which == 0) symbol_.DeviceNumber = number;
      return;
    }
    if (which == 0) branch_->FromBus = number;
    if (which == 1) branch_->ToBus = number;
  }
  std::array<TBus*, 3> GetLinkedBuses() override {
    auto* system = dynamic_cast<TPowerSystem*>(window_.CaseModelReference());
    if (!system) return {nullptr, nullptr, nullptr};
    if (!branch_) return {system->GetBusByNumber(symbol_.DeviceNumber), nullptr, nullptr};
    return {system->GetBusByNumber(branch_->FromBus), system->GetBusByNumber(branch_->ToBus), nullptr};
  }
  TKyObject* LinkedObject() const override { return symbol_.GetLinkedObject(); }
  void UnlinkObject() override { symbol_.SetLinkedObjectDirect(nullptr); }
  bool LinkObject() override { return symbol_.LinkObject(); }

 private:
  TKyForm& window_;
  TBasicPwrflowObject& symbol_;
  TBranchObject* branch_;
};

}  // namespace

std::vector<TKyFormatConversion>& FormatConversions() {
  static std::vector<TKyFormatConversion> conversions;
  return conversions;
}

// ---- Conversions ----

TScreenObject* TKyForm::ReplaceConvertedObject(TScreenObject* old, std::unique_ptr<TScreenObject> replacement) {
  if (!old || !replacement) return nullptr;
  TScreenLListRec* link = Objects().FindRecord(old);
  if (!link) return nullptr;
  const bool recording = UndoRecording;
  UndoRecording = false;
  TScreenObject* added = replacement.release();
  Objects().InsertAfter(added, link);
  Selection().Remove(old, false);
  ForgetObject(old);
  // Anchored objects follow the replacement.
  Objects().ForEach([&](TScreenObject* object) {
    if (object->GetAnchorObject() == old) object->GetFormatSource()->AnchorObject = added;
  });
  Objects().Remove(old, false);
  delete old;
  UndoRecording = recording;
  converted_ = true;
  return added;
}

void TKyForm::ClearConvertedReferences() {
  if (!converted_) return;
  Selection().Clear();
  UndoStack().Clear();
  converted_ = false;
}

// ---- Renumbering ----

std::vector<IKyRenumberableDisplay*> TKyForm::DisplayObjects() {
  displayViews_.clear();
  std::vector<IKyRenumberableDisplay*> views;
  Objects().ForEach([&](TScreenObject* object) {
    if (auto* symbol = dynamic_cast<TBasicPwrflowObject*>(object)) {
      displayViews_.push_back(std::make_unique<TSymbolNumbers>(*this, *symbol));
      views.push_back(displayViews_.back().get());
    }
  });
  return views;
}

void TKyForm::RelinkAllObjects() { TKyFormGeneric::RelinkAllObjects(); }

void TKyForm::WriteIdentificationList(TOnelineWriter& writer, bool groups) {
  auto* system = dynamic_cast<TPowerSystem*>(CaseModelReference());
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
  for (std::int64_t i = 0; i < bytes.Position(); ++i) writer.Byte(data[static_cast<std::size_t>(i)]);
}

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
  RelinkByNameAnswer = answer == KyResultNo ? 2 : 1;
  return RelinkByNameAnswer == 1;
}

bool TKyForm::ReadIdentificationList(TOnelineReader& reader, bool groups) {
  auto* system = dynamic_cast<TPowerSystem*>(CaseModelReference());
  TKyStream& stream = reader.Stream();
  if (stream.Remaining() <= 0) {
    reader.Fail("The diagram ends before its identification list");
    return false;
  }
  if (groups) {
    auto list = std::make_unique<TBusGroupSwapList>(system);
    const bool ok = system ? list->ReadFromStream(stream, *system) : false;
    if (!ok) {
      reader.Fail("The area, zone and substation identification list of the diagram cannot be read");
      return false;
    }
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
    matched->MatchByNameAndKV(read, *system, nullptr, options);
    matched->SetAllSwapFlags(true);
    busRenumbering_ = std::move(matched);
  }
  return true;
}

void TKyForm::ApplyLoadedRenumbering() {
  if (busRenumbering_) {
    busRenumbering_->RelinkOneline(*this, false, nullptr);
    busRenumbering_.reset();
  }
  if (groupRenumbering_) {
    groupRenumbering_->RelinkOnelineObjects(this);
    groupRenumbering_.reset();
  }
  displayViews_.clear();
}

}  // namespace ky
