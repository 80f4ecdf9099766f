// Equipment transfer: moves devices (loads, generators, switched shunts, the bus's own
// shunt and branch ends) from one bus, the origin, to another, the destination. The
// origin lists its devices into a transfer list (TKyObject::TransferEquipment); the user
// ticks the ones to move in a grid, may give a percentage for devices that move in part,
// and executes. The transfer is refused when a bus is missing, both are the same, or a
// branch would end with both terminals on one bus; then nothing moves.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "objects/KyGeneralDataList.h"

namespace ky {

// Field types of a transfer record (location 0 only).
inline constexpr std::uint16_t KyFieldTypeMoveObject = 869;
inline constexpr std::uint16_t KyFieldTypeMovePct = 870;
inline constexpr std::uint16_t KyFieldTypeObjDesc = 871;

// Result codes of TKyEquipmentTransferList::Execute.
inline constexpr int KyTransferSuccess = 0;
inline constexpr int KyTransferSameBus = 1;
inline constexpr int KyTransferNoOrigin = 2;
inline constexpr int KyTransferNoDestination = 3;
inline constexpr int KyTransferSameTerminals = 4;

// The text of a result code; empty for an unknown code.
std::string KyTransferResultText(int code);

// One device of the origin (the referenced object, not owned).
class TKyEquipmentTransferRecord : public TKyGeneralDataListObject {
 public:
  // TerminalIndex: for a branch the index of its terminal at the origin, else 0.
  TKyEquipmentTransferRecord(TKyObject* device, int terminalIndex, float movePercent, bool move);

  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;

  TKyObject* GetDevice() const { return GetDataObject(); }
  using TKyObject::GetTerminalIndex;
  int GetTerminalIndex() const { return terminalIndex_; }
  bool GetMove() const { return move_; }
  void SetMove(bool move) { move_ = move; }
  float GetMovePercent() const { return movePercent_; }
  void SetMovePercent(float percent) { movePercent_ = percent; }

  // Move % is editable (1000) only when the device can move in part, otherwise never (-1).
  int EnterAuthorityLevel(std::uint16_t fieldType, int location) const override;

 protected:
  // Move % takes a real text; a text that is no number sets 100. A device that cannot
  // move in part refuses the write.
  bool PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                   int location) override;

 private:
  int terminalIndex_;
  bool move_;
  float movePercent_;
};

// A record whose device is a temporary object made only for the transfer (the wrapper
// that stands for the bus's own shunt); the record owns and frees it.
class TKyEquipmentTransferRecord_TempObject : public TKyEquipmentTransferRecord {
 public:
  TKyEquipmentTransferRecord_TempObject(std::unique_ptr<TKyObject> device, int terminalIndex,
                                        float movePercent, bool move);
  ~TKyEquipmentTransferRecord_TempObject() override;

 private:
  std::unique_ptr<TKyObject> owned_;
};

// The devices of one origin. The list owns its records: its destruction frees them all.
class TKyEquipmentTransferList : public TKyGeneralDataList {
 public:
  // An empty list; then the origin (when given) lists its devices into it, each with move
  // off and percent 100 (TransferEquipment, with the option as mode).
  TKyEquipmentTransferList(TKyObject* origin, std::uint8_t option, TKyObject* destination);
  ~TKyEquipmentTransferList() override;

  // Appends a record for the device.
  TKyEquipmentTransferRecord* AddDevice(TKyObject* device, int terminalIndex,
                                        float movePercent = 100, bool move = false);
  // With Temporary the list takes the device and frees it with its record; otherwise as
  // AddDevice (the device stays the caller's).
  TKyEquipmentTransferRecord* AddTemporaryDevice(TKyObject* device, int terminalIndex,
                                                 bool temporary, float movePercent = 100,
                                                 bool move = false);

  TKyObject* GetOrigin() const { return origin_; }
  TKyObject* GetDestination() const { return destination_; }
  void SetDestination(TKyObject* destination) { destination_ = destination; }
  std::uint8_t GetOption() const { return option_; }
  // The record at Index; null outside 0..Count-1.
  TKyEquipmentTransferRecord* GetRecord(int index) const;

  // Checks every ticked record first and moves them only when none refuses: 2 without an
  // origin, 3 without a destination, 1 when both are the same, else the first non-zero
  // answer of a ticked device's CheckTransfer, else 0 after every ticked device has moved
  // (in list order).
  int Execute();

 private:
  TKyObject* origin_;
  TKyObject* destination_;
  std::uint8_t option_;
};

}  // namespace ky
