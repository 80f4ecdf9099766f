// Transfer directions: a transfer is a shift of power from a source (seller) to a sink
// (buyer). An end is an area, a zone, a super area, an injection group, a bus or the slack
// (no object).
//   - TDirection: a named, numbered direction kept in the case's list; the PTDF, transfer
//     capability and PV tools use them.
//   - TTransactionDistributionFactor: the case's present seller and buyer for PTDF, ATC and
//     PV calculations.
//   - TGenericTransferDefinition: a bare source and sink pair.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "network/PSElement.h"

namespace ky {

class TKyStream;
class TPowerSystem;

// End kinds of the native case file.
inline constexpr std::uint8_t KyDirFileKindOther = 0;
inline constexpr std::uint8_t KyDirFileKindArea = 1;
inline constexpr std::uint8_t KyDirFileKindZone = 2;
inline constexpr std::uint8_t KyDirFileKindSuperArea = 3;
inline constexpr std::uint8_t KyDirFileKindSlack = 4;
inline constexpr std::uint8_t KyDirFileKindInjectionGroup = 5;
inline constexpr std::uint8_t KyDirFileKindBus = 6;

// End kinds of sellers, buyers and generic definitions.
inline constexpr int KyTransferKindArea = 0;
inline constexpr int KyTransferKindZone = 1;
inline constexpr int KyTransferKindSuperArea = 2;
inline constexpr int KyTransferKindSlack = 3;
inline constexpr int KyTransferKindInjectionGroup = 4;
inline constexpr int KyTransferKindBus = 5;
inline constexpr int KyTransferKindBusHub = 6;

// The kind of an end object (3, the slack, for none and any other class) and its index: an
// area's or zone's number, a super area's or injection group's 0-based position in the
// case's list (-1 when absent), a bus's 1-based table slot, 0 for none.
int TransferEndKind(const TKyObject* object);
int TransferEndIndex(const TPowerSystem* ps, const TKyObject* object);
// The object of a kind and index; none for a negative index and kind 3 (bus hubs are not
// held by the case yet: none).
TKyObject* TransferObjectByKind(const TPowerSystem* ps, int index, int kind);

class TDirection : public TPSElement {
 public:
  TDirection(std::string_view name, TPowerSystem* ownerCase, bool include, TKyObject* sink,
             TKyObject* source, std::int32_t number);
  ~TDirection() override;

  static const TPSElementClass& StaticClass();
  const TKyObjectClass& Class() const override;
  IKyObjectDataModel* GetDataModel() const override;
  TPowerSystem* GetCase() const { return case_; }
  void SetCase(TPowerSystem* ownerCase) { case_ = ownerCase; }

  // ---- Data ----

  const std::string& GetName() const { return name_; }
  void SetName(std::string_view name) { name_ = std::string(name); }
  std::int32_t GetNumber() const { return number_; }
  void SetNumber(std::int32_t number) { number_ = number; }
  // None is the slack.
  TKyObject* GetSource() const { return source_; }
  void SetSource(TKyObject* object) { source_ = object; }
  TKyObject* GetSink() const { return sink_; }
  void SetSink(TKyObject* object) { sink_ = object; }
  bool GetInclude() const { return include_; }
  void SetInclude(bool value) { include_ = value; }
  bool GetProcessed() const { return processed_; }
  void SetProcessed(bool value) { processed_ = value; }
  // 0 "FROM-TO", 1 "TO-FROM", 2 "BOTH".
  std::uint8_t GetSense() const { return sense_; }
  void SetSense(std::uint8_t value) { sense_ = value; }
  // The case frees the direction: set just before.
  bool GetBeingFreed() const { return beingFreed_; }
  void SetBeingFreed(bool value) { beingFreed_ = value; }
  // Forgets the object as source or sink.
  void ForgetObject(const TKyObject* object);

  // End 1 the source, 2 the sink: the file kind, the number (area, zone, bus; else 0), the
  // name (area, zone, super area, injection group, bus; else empty) and the number text
  // (the name of a super area or injection group, the number of an area, zone, bus or the
  // slack; empty for other objects).
  std::uint8_t GetEndKind(int end) const;
  std::int32_t GetEndNumber(int end) const;
  std::string GetEndName(int end) const;
  std::string GetEndNumberText(int end) const;

  std::string whoAmI(int style, int width) const override;

  // ---- Native case file ----

  // Reads one record of the version (labels included); ends are looked up in the case (a
  // name or number not found, and kinds 0 and 4, give the slack). Null with the reason for
  // a short or damaged record.
  static std::unique_ptr<TDirection> CreateFromStream(TKyStream& stream, TPowerSystem* ownerCase,
                                                      int version, std::string* errorText);
  bool SaveToStream(TKyStream& stream, int version, std::string* errorText) const override;

  // ---- Field protocol ----

  long double SGGetValue(std::uint16_t fieldType, int location, int mode,
                         bool& valid) const override;
  int EnterAuthorityLevel(std::uint16_t fieldType, int location) const override;
  bool Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff, bool& ask,
              std::u16string& yesCaption, std::u16string& noCaption,
              const std::string& text) override;

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                             std::uint8_t decimals, int reserved) const override;
  bool PutDataText(std::uint16_t fieldType, const std::string& value,
                   const std::string& extraText, int location) override;

 private:
  TKyObject* End(int end) const { return end == 2 ? sink_ : source_; }
  void MarkModified() const;

  std::int32_t number_ = 0;
  std::string name_;
  TKyObject* source_ = nullptr;
  TKyObject* sink_ = nullptr;
  bool include_ = true;
  bool processed_ = false;
  std::uint8_t sense_ = 0;
  bool beingFreed_ = false;
  TPowerSystem* case_ = nullptr;
};

// The case's present seller and buyer.
class TTransactionDistributionFactor {
 public:
  explicit TTransactionDistributionFactor(TPowerSystem* ownerCase) : case_(ownerCase) {}

  void SetFromDirection(const TDirection& direction);
  // Stores the object and writes its key text with its type name (empty for none) into the
  // transfer-capability options' seller (buyer) text.
  void SetSeller(TKyObject* object);
  void SetBuyer(TKyObject* object);
  TKyObject* GetSeller() const { return seller_; }
  TKyObject* GetBuyer() const { return buyer_; }
  int GetSellerKind() const { return TransferEndKind(seller_); }
  int GetBuyerKind() const { return TransferEndKind(buyer_); }
  int GetSellerIndex() const { return TransferEndIndex(case_, seller_); }
  int GetBuyerIndex() const { return TransferEndIndex(case_, buyer_); }
  static TKyObject* GetObjectByKind(const TPowerSystem* ps, int index, int kind) {
    return TransferObjectByKind(ps, index, kind);
  }
  // ATC_LinCalcMethod 0; 2; with 2 the option ATC_IncludePSPostCont, else false.
  static bool LinearMethodIsZero();
  static bool LinearMethodIsTwo();
  static bool IncludesPhaseShiftersAfterContingency();
  // 0 unless the linear method is 2 and ChkPhaseShifters is on; otherwise bit (n - 1) of
  // the n-th phase-shifting transformer (numbered 1..31 and again from 1) that may act.
  std::uint32_t PhaseShifterSignature() const;

 private:
  TPowerSystem* case_;
  TKyObject* seller_ = nullptr;
  TKyObject* buyer_ = nullptr;
};

// A bare source and sink pair.
class TGenericTransferDefinition {
 public:
  TGenericTransferDefinition() = default;
  virtual ~TGenericTransferDefinition() = default;
  virtual void SetSource(TKyObject* object) { source_ = object; }
  virtual void SetSink(TKyObject* object) { sink_ = object; }
  TKyObject* GetSource() const { return source_; }
  TKyObject* GetSink() const { return sink_; }
  int GetSourceKind() const { return TransferEndKind(source_); }
  int GetSinkKind() const { return TransferEndKind(sink_); }

 private:
  TKyObject* source_ = nullptr;
  TKyObject* sink_ = nullptr;
};

// Inserts transfer directions of one type: 0 every area to the slack, 1 every zone to the
// slack, 2 every injection group to the slack, 3 every pair of areas, 4 of zones, 5 of
// injection groups (the earlier in the table first). OnlyFiltered keeps the areas or zones
// whose display filter is set (not injection groups). Directions are numbered from Start by
// Increment, included, and added through the case (a direction between the same two ends is
// replaced); with DeleteExisting every direction goes first. Logs the count; answers it.
int AutoInsertDirections(TPowerSystem& ps, int type, bool deleteExisting, int start, int increment,
                         bool onlyFiltered);

}  // namespace ky
