/*
 * Moves chosen devices between two buses in two passes, so that a refusal met while checking comes
 * before any move. Constructing the list makes the origin fill it, through AddDevice or
 * AddTemporaryDevice. Each record then carries a tick and a percentage, which the class descriptor
 * exposes as fields and the setters change. Execute reads those values back, together with the
 * option the list was filled with. Records normally only refer to their device; the temporary kind
 * also owns it.
 */
#include "objects/EquipmentTransfer.h"

#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "objects/KyObjectText.h"

namespace ky {

std::string KyTransferResultText(int code) {
  switch (code) {
    case KyTransferSuccess:
      return "success";
    case KyTransferSameBus:
      return "The origin and destination buses cannot be the same.";
    case KyTransferNoOrigin:
      return "The origin bus cannot be null.";
    case KyTransferNoDestination:
      return "The destination bus cannot be null.";
    // Execute never names this code itself: it can only come out of there as the answer of a
    // device's CheckTransfer.
    case KyTransferSameTerminals:
      return "After the transfer, the two terminals of the device would be the same. This is "
             "not allowed.";
    // Execute hands on any non-zero CheckTransfer answer unchanged, so a code without a case here
    // gives an empty text and callers must be ready for that.
    default:
      return {};
  }
}

// ---------------------------------------------------------------------------------------
// TKyEquipmentTransferRecord

TKyEquipmentTransferRecord::TKyEquipmentTransferRecord(TKyObject* device, int terminalIndex,
                                                       float movePercent, bool move)
    : TKyGeneralDataListObject(device),
      terminalIndex_(terminalIndex),
      move_(move),
      movePercent_(movePercent) {}

const TKyObjectClass& TKyEquipmentTransferRecord::StaticClass() {
  // Built once, on the first call. Asking for the parent's descriptor inside the lambda makes sure
  // that the parent exists before this class points to it.
  static const TKyObjectClass cls([] {
    TKyObjectClassSpec s;
    s.ClassName = "TKyEquipmentTransferRecord";
    s.Parent = &TKyGeneralDataListObject::StaticClass();

    TKyFieldDef move;
    move.FieldType = KyFieldTypeMoveObject;
    move.ValueType = TKyFieldValueType::Boolean;
    // The accessors cast without a check, so they may only be called with an object of this class
    // or one derived from it. They ignore the location argument.
    move.GetBoolean = [](const TKyObject& o, int) {
      return static_cast<const TKyEquipmentTransferRecord&>(o).GetMove();
    };
    move.SetBoolean = [](TKyObject& o, int, bool v) {
      static_cast<TKyEquipmentTransferRecord&>(o).SetMove(v);
    };
    s.Fields.push_back(std::move(move));

    TKyFieldDef pct;
    pct.FieldType = KyFieldTypeMovePct;
    pct.ValueType = TKyFieldValueType::Real;
    // The field trades in double but the record stores float, so 33.3 reads back as about
    // 33.2999992.
    pct.GetReal = [](const TKyObject& o, int) {
      return static_cast<double>(
          static_cast<const TKyEquipmentTransferRecord&>(o).GetMovePercent());
    };
    pct.SetReal = [](TKyObject& o, int, double v) {
      static_cast<TKyEquipmentTransferRecord&>(o).SetMovePercent(static_cast<float>(v));
    };
    s.Fields.push_back(std::move(pct));

    TKyFieldDef desc;
    desc.FieldType = KyFieldTypeObjDesc;
    desc.ValueType = TKyFieldValueType::Text;
    // The description is read from the device at each call and has no setter; a record without a
    // device shows an empty text.
    desc.AuthorityLevel = KyAuthorityNever;
    desc.GetText = [](const TKyObject& o, int) {
      const TKyObject* device = static_cast<const TKyEquipmentTransferRecord&>(o).GetDevice();
      return device ? device->GetDescription(2, true) : std::string();
    };
    s.Fields.push_back(std::move(desc));
    return s;
  }());
  return cls;
}

const TKyObjectClass& TKyEquipmentTransferRecord::Class() const { return StaticClass(); }

int TKyEquipmentTransferRecord::EnterAuthorityLevel(std::uint16_t fieldType, int location) const {
  // Only location 0 is decided here. A record without a device counts as one that cannot move in
  // part, and every other field or location follows the base class.
  if (fieldType == KyFieldTypeMovePct && location == 0) {
    const TKyObject* device = GetDevice();
    return device && device->CanMovePartially() ? KyAuthorityEditable : KyAuthorityNever;
  }
  return TKyGeneralDataListObject::EnterAuthorityLevel(fieldType, location);
}

bool TKyEquipmentTransferRecord::PutDataText(std::uint16_t fieldType, const std::string& value,
                                             const std::string& extraText, int location) {
  if (fieldType == KyFieldTypeMovePct && location == 0) {
    // Tested before parsing, so a refused write returns false and leaves the stored percentage as
    // it was.
    if (EnterAuthorityLevel(fieldType, location) == KyAuthorityNever) return false;
    // Files and scripts write '.'; a person may type the locale's separator.
    double percent = 0;
    // The order matters: the locale is consulted only after the plain reading fails, so "25.5"
    // from a file gives 25.5 whatever the locale. A text such as "abc" fails both readings and
    // ends as 100, still reported as a successful write.
    if (!StringClass::TryValToDouble(TrimCopy(value), percent))
      percent = ShortStrToRealDef(value, 100.0);
    SetMovePercent(static_cast<float>(percent));
    return true;
  }
  return TKyGeneralDataListObject::PutDataText(fieldType, value, extraText, location);
}

// ---------------------------------------------------------------------------------------
// TKyEquipmentTransferRecord_TempObject

TKyEquipmentTransferRecord_TempObject::TKyEquipmentTransferRecord_TempObject(
    std::unique_ptr<TKyObject> device, int terminalIndex, float movePercent, bool move)
    : TKyEquipmentTransferRecord(device.get(), terminalIndex, movePercent, move),
      owned_(std::move(device)) {}

TKyEquipmentTransferRecord_TempObject::~TKyEquipmentTransferRecord_TempObject() = default;

// ---------------------------------------------------------------------------------------
// TKyEquipmentTransferList

TKyEquipmentTransferList::TKyEquipmentTransferList(TKyObject* origin, std::uint8_t option,
                                                   TKyObject* destination)
    : origin_(origin), destination_(destination), option_(option) {
  // Runs in the body, after the members are set, because the origin adds records to this list
  // during the call. Without an origin the list stays empty and Execute answers 2.
  if (origin_) origin_->TransferEquipment(option_, *this);
}

// Pointers handed out by AddDevice, AddTemporaryDevice and GetRecord end here. Devices of ordinary
// records live on; those of temporary records go too.
TKyEquipmentTransferList::~TKyEquipmentTransferList() { FreeAll(); }

TKyEquipmentTransferRecord* TKyEquipmentTransferList::AddDevice(TKyObject* device,
                                                                int terminalIndex,
                                                                float movePercent, bool move) {
  auto* record = new TKyEquipmentTransferRecord(device, terminalIndex, movePercent, move);
  // From here the list owns the record; the returned pointer is for adjusting it, not for
  // deleting.
  Add(record);
  return record;
}

TKyEquipmentTransferRecord* TKyEquipmentTransferList::AddTemporaryDevice(
    TKyObject* device, int terminalIndex, bool temporary, float movePercent, bool move) {
  if (!temporary) return AddDevice(device, terminalIndex, movePercent, move);
  // Ownership of the device passes over in this call, so the caller must not free it afterwards.
  // The record's base part takes the raw pointer first, before the unique_ptr is moved into the
  // member.
  auto* record = new TKyEquipmentTransferRecord_TempObject(std::unique_ptr<TKyObject>(device),
                                                           terminalIndex, movePercent, move);
  Add(record);
  return record;
}

TKyEquipmentTransferRecord* TKyEquipmentTransferList::GetRecord(int index) const {
  // An item of another type also gives null, which is why Execute tests every record it gets.
  return dynamic_cast<TKyEquipmentTransferRecord*>(GetItem(index));
}

int TKyEquipmentTransferList::Execute() {
  // The null tests come before the comparison: with both buses missing the pointers are equal, yet
  // the answer is 2, not 1.
  if (!origin_) return KyTransferNoOrigin;
  if (!destination_) return KyTransferNoDestination;
  if (origin_ == destination_) return KyTransferSameBus;
  // If the second of three ticked devices answers 4, the third is not asked, no MoveToBus is
  // called and 4 is returned. Records without a tick or a device cannot refuse.
  for (int i = 0; i < Count(); ++i) {
    const TKyEquipmentTransferRecord* record = GetRecord(i);
    if (!record || !record->GetMove() || !record->GetDevice()) continue;
    const int code = record->GetDevice()->CheckTransfer(origin_, destination_);
    if (code != KyTransferSuccess) return code;
  }
  // Skips by the same test as the checking loop, so exactly the records that were checked are
  // moved; keep the two conditions alike.
  for (int i = 0; i < Count(); ++i) {
    const TKyEquipmentTransferRecord* record = GetRecord(i);
    if (!record || !record->GetMove() || !record->GetDevice()) continue;
    record->GetDevice()->MoveToBus(origin_, destination_, option_, record->GetMovePercent());
  }
  return KyTransferSuccess;
}

}  // namespace ky
