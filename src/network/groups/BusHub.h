// TBusHub, a numbered, named set of buses that acts as one source or sink of a transfer:
// the transfer and sensitivity analyses inject at a hub's buses by weights (generation,
// AGC generation, load, equal shares or explicit weights), and a transmission corridor runs
// from a source hub to a sink hub. TBusHubList is the case's list of hubs.
//
// The hub is a subsystem whose member buses are kept in number order; the optional gen and
// load weight vectors run parallel to them. Every member bus links back to its hub. The
// fields are in BusHubFields.cpp.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "network/groups/PSSubsystem.h"

namespace ky {

class IKyLogSink;
class TBus;
class TKyStream;
class TSubDataLineSource;
class TPowerSystem;

// Hub weighting kinds (HubPTDFType).
inline constexpr std::uint8_t KyHubAllGens = 0;
inline constexpr std::uint8_t KyHubAGCGens = 1;
inline constexpr std::uint8_t KyHubLoad = 2;
inline constexpr std::uint8_t KyHubEqual = 3;
inline constexpr std::uint8_t KyHubWeights = 4;

// Hub section versions.
inline constexpr int KyBusHubVersionInt32Number = 158;  // 158 on: the number in 32 bits

// The descriptor of hubs: the key, required and file-format fields, the SUBDATA class
// (Bus), the weight captions and the owner fields it does not offer.
class TBusHubClass : public TPSSubsystemClass {
 public:
  using TPSSubsystemClass::TPSSubsystemClass;
  std::vector<TKyFieldAddress> GetPrimaryKeyFields() const override;
  std::vector<TKyFieldAddress> GetSecondaryKeyFields() const override;
  TSGFieldList NewRequiredFieldList() const override;
  void addFileFormatFields(TSGFieldList& list) const override;
  std::vector<const TKyObjectClass*> GetSubDataClasses() const override;
  std::u16string SGGetFieldAvail(std::uint16_t fieldType, int location, int& highestLocation,
                                 const IKyObjectDataModel* model) const override;
  std::u16string SGGetColHeader(std::uint16_t fieldType, int location,
                                const IKyObjectDataModel* model) const override;
  std::u16string sgGetFieldDescription(std::uint16_t fieldType, int location) const override;
};

class TBusHub : public TPSSubsystem {
 public:
  // A name blank after trimming becomes the number in decimal.
  TBusHub(TPowerSystem* ownerCase, std::string_view name, std::int32_t number);
  ~TBusHub() override;

  static const TBusHubClass& StaticClass();
  const TKyObjectClass& Class() const override;
  bool AcceptsSubData(const TKyObjectClass& cls) const override;
  // A hub holds buses only: its power totals are those of its member buses' devices.
  bool TotalsFromBuses() const override { return true; }

  std::uint8_t GetHubFlag() const { return hubFlag_; }
  std::uint8_t GetPTDFType() const { return ptdfType_; }
  void SetPTDFType(std::uint8_t type) { ptdfType_ = type; }
  // "All Gens", "Just AGCable Gens", "Load Real Power", "Buses Equality", "Total Hub Weight".
  std::string GetPTDFTypeName() const;
  static std::string PTDFTypeName(int type);

  // ---- Members and weights ----

  // Adds the bus in number order and links it to the hub (taking it from another hub);
  // with weights in use, a weight of 0 is put at its place in each vector.
  int AddMember(TBus* bus);
  // With weights in use, their entries at the bus's place go first; then the bus leaves.
  int RemoveBus(const TBus* bus) override;
  const std::vector<float>& GetGenWeights() const { return genWeights_; }
  const std::vector<float>& GetLoadWeights() const { return loadWeights_; }
  bool HasGenWeights() const { return hasGenWeights_; }
  bool HasLoadWeights() const { return hasLoadWeights_; }
  // Kind 0 the gen weights, 1 the load weights, 2 both; any other kind 0.
  double GetWeightTotal(int kind) const;
  // The normaliser of the injection pattern.
  double GetTotalWeight() const;
  // Adds each member bus's share of the transfer Total, negated for a sink, at the bus's
  // place (its slot - 1) in Injections; slack buses are left out. Answers true when no bus
  // but slack buses has a weight (the hub injects nothing).
  bool AddInjectionPattern(bool asSink, std::vector<double>& injections, double total) const;
  bool HasSlackBus() const;
  // The transfer flow entering the hub over each energized branch from a bus outside it,
  // times the value at that outside bus (Values by bus slot - 1).
  double GetBoundaryFlowValue(const std::vector<float>& values) const;
  // The case's corridors from or to this hub.
  int GetCorridorCount() const;

  // For tests (the program reads the weights with the hub's record): the weights take the
  // values (cut or filled with 0 to the member count) and are in use.
  void SetGenWeights(std::vector<float> weights);
  void SetLoadWeights(std::vector<float> weights);

  std::int32_t GetListIndex() const { return listIndex_; }
  void SetListIndex(std::int32_t index) { listIndex_ = index; }

  // ---- Field protocol (BusHubFields.cpp) ----

  long double SGGetValue(std::uint16_t fieldType, int location, int mode,
                         bool& valid) const override;
  int EnterAuthorityLevel(std::uint16_t fieldType, int location) const override;

  // ---- SUBDATA block of auxiliary files (BusHubFields.cpp) ----

  // "Bus": the member buses, one a line, named as the writer's key choice names buses. The
  // block is written only for a hub with members; reading it adds its buses to the hub
  // (each leaves the hub it was in), a bus the case lacks is logged and skipped.
  int SubDataWriteMode(const TKyObjectClass& cls) const { return AcceptsSubData(cls) ? 1 : 0; }
  std::vector<std::string> WriteSubData(const TKyObjectClass& cls, char delimiter, int indent) const;
  bool ReadSubData(const TKyObjectClass& cls, TSubDataLineSource& source, char delimiter, IKyLogSink* log);

  // ---- Section of the case file ----

  bool WriteRecord(TKyStream& stream, int version, std::string* errorText) const;
  bool ReadRecord(TKyStream& stream, int version, std::string* errorText);

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                             std::uint8_t decimals, int reserved) const override;
  bool PutDataText(std::uint16_t fieldType, const std::string& value,
                   const std::string& extraText, int location) override;

 private:
  // The weight of the i-th (0-based) member bus for the injection pattern.
  double BusWeight(int i) const;

  std::uint8_t hubFlag_ = 1;
  std::uint8_t ptdfType_ = KyHubAllGens;
  std::vector<float> genWeights_;
  std::vector<float> loadWeights_;
  bool hasGenWeights_ = false;
  bool hasLoadWeights_ = false;
  std::int32_t listIndex_ = 0;
};

// The case's hubs. The list owns them and frees them from the last to the first; while
// sorted it keeps them in number order and finds them by bisection.
class TBusHubList {
 public:
  explicit TBusHubList(TPowerSystem* ownerCase) : case_(ownerCase) {}
  ~TBusHubList();
  TBusHubList(const TBusHubList&) = delete;
  TBusHubList& operator=(const TBusHubList&) = delete;

  int Count() const { return static_cast<int>(hubs_.size()); }
  // Null outside 0..Count-1.
  TBusHub* GetHub(int index) const;
  bool GetSorted() const { return sorted_; }
  void SetSorted(bool value) { sorted_ = value; }

  // -1 for a number of 0 or below and for a number no hub has.
  int IndexOfNumber(std::int32_t number) const;
  TBusHub* FindByNumber(std::int32_t number) const;
  // The hub of exactly that name (trimmed, any case); failing that the first whose name,
  // without leading blanks and cut or padded to 8 characters, equals the name treated so
  // (any case). -1 when none.
  int IndexOfName(std::string_view name) const;
  // Takes ownership and inserts before the first hub whose number is not smaller.
  TBusHub* InsertSorted(std::unique_ptr<TBusHub> hub);
  // The hub of the number (taking Name when ReplaceName or when its own is blank), or a
  // new one inserted in order.
  TBusHub* FindOrAdd(std::int32_t number, std::string_view name, bool replaceName);
  // 1 for an empty list; sorted: the last number + 1; else the largest + 1.
  std::int32_t NextFreeNumber() const;
  // Frees the hub, or every hub when null, but only hubs without members.
  void DeleteHubs(const TBusHub* hub);
  // Writes each hub's position into its list index.
  void StoreIndices();
  void Clear();

  // The hub section of the case file: int32 count, two bytes, then each hub. Reading
  // appends the hubs and links their buses; false with the reason when the section is
  // damaged (the list is then as it was).
  bool SaveToStream(TKyStream& stream, int version, std::string* errorText) const;
  bool ReadFromStream(TKyStream& stream, int version, std::string* errorText);

 private:
  TPowerSystem* case_;
  std::vector<std::unique_ptr<TBusHub>> hubs_;
  bool sorted_ = true;
};

}  // namespace ky
