// The load relay model records: under-frequency and under-voltage load shedding relays (DLSH,
// LDS3, LDSH, LDST, LVS3, LVSH, LSDT1, LSDT2, LSDT8, LSDT9). None is simulated. LDS3 trips a
// generator or a bus with its load, LVS3 up to two branches; their binary records carry
// those elements after the parameters.
#pragma once

#include <string>
#include <vector>

#include "stability/records/TSModelLists.h"

namespace ky {

class TTSLoadRelayRecord : public TTSGenericLoadRelayModel {
 public:
  // Every record made outside the case file reader, and every record destroyed, moves the
  // family's 16-bit change stamp on (wrapping: compare stamps with "not equal").
  TTSLoadRelayRecord(TPowerSystem* system, TKyObject* owner);
  ~TTSLoadRelayRecord() override;
  void SetDefaultValues() override;
  // True for the voltage relays (LVS3, LVSH, LSDT2).
  bool IsVoltageRelay() const;

  static std::uint16_t ChangeStamp();
  // While one lives, records made do not move the stamp (the case file reader).
  struct TReadingScope {
    TReadingScope();
    ~TReadingScope();
    TReadingScope(const TReadingScope&) = delete;
    TReadingScope& operator=(const TReadingScope&) = delete;
  };
};

#define KY_TS_RELAY_CLASS(Name)                          \
  class Name : public TTSLoadRelayRecord {               \
   public:                                               \
    using TTSLoadRelayRecord::TTSLoadRelayRecord;        \
    static const TTSModelClass& StaticClass();           \
    const TKyObjectClass& Class() const override;        \
  };

KY_TS_RELAY_CLASS(TDLSHLoadRelayModel)
KY_TS_RELAY_CLASS(TLDSHLoadRelayModel)
KY_TS_RELAY_CLASS(TLDSTLoadRelayModel)
KY_TS_RELAY_CLASS(TLVSHLoadRelayModel)
KY_TS_RELAY_CLASS(TLSDT1LoadRelayModel)
KY_TS_RELAY_CLASS(TLSDT2LoadRelayModel)
KY_TS_RELAY_CLASS(TLSDT8LoadRelayModel)
KY_TS_RELAY_CLASS(TLSDT9LoadRelayModel)

#undef KY_TS_RELAY_CLASS

// LDS3: its transfer-trip object is a generator or a bus (or none). Binary record after the
// load-model body: int32 bus number (0 none), the generator ID (int32 length and UTF-8
// bytes; empty for a bus or none). Text records: tokens 3 and 4, the bus number and the ID
// ("-1" for a bus or none).
class TLDS3LoadRelayModel : public TTSLoadRelayRecord {
 public:
  using TTSLoadRelayRecord::TTSLoadRelayRecord;
  static const TTSModelClass& StaticClass();
  const TKyObjectClass& Class() const override;
  int NumberOfExtraObjects() const override { return 1; }
  // A generator or a bus.
  void ExtraObjectClasses(std::vector<const TKyObjectClass*>& list) const override;
  // The object is kept by its keys and found in the case when asked (none when it went).
  TKyObject* GetExtraObject(int index) const override;
  void SetExtraObject(int index, TKyObject* object) override;
  bool WriteTxStreamRecord(TKyStream& stream, int version) const override;
  std::int64_t TxStreamRecordSize(int version) const override;
  bool ReadFromCaseStream(TKyStream& stream, int version, std::string& errorText) override;
  int ReadExtraObjectsFromText(TPowerSystem& ps, int version, std::string& message,
                               const std::vector<std::string>& tokens) override;
  void WriteExtraObjectsToText(std::string& text, const std::string& separator, int version) const override;

 private:
  std::int32_t bus_ = 0;  // 0: none
  std::string id_;        // empty: the bus itself
};

// LVS3: up to two transfer-trip branches. Binary record after the load-model body, per
// branch: int32 from bus, int32 to bus (0, 0 for none), the circuit (int32 length, bytes).
// Text records: tokens 3 to 8, from bus, to bus and circuit of each branch (an empty circuit
// written as '').
class TLVS3LoadRelayModel : public TTSLoadRelayRecord {
 public:
  using TTSLoadRelayRecord::TTSLoadRelayRecord;
  static const TTSModelClass& StaticClass();
  const TKyObjectClass& Class() const override;
  int NumberOfExtraObjects() const override { return 2; }
  // Lines.
  void ExtraObjectClasses(std::vector<const TKyObjectClass*>& list) const override;
  // The branches are kept by their keys and found in the case when asked.
  TKyObject* GetExtraObject(int index) const override;
  void SetExtraObject(int index, TKyObject* object) override;
  bool WriteTxStreamRecord(TKyStream& stream, int version) const override;
  std::int64_t TxStreamRecordSize(int version) const override;
  bool ReadFromCaseStream(TKyStream& stream, int version, std::string& errorText) override;
  int ReadExtraObjectsFromText(TPowerSystem& ps, int version, std::string& message,
                               const std::vector<std::string>& tokens) override;
  void WriteExtraObjectsToText(std::string& text, const std::string& separator, int version) const override;

 private:
  struct TBranchKey {
    std::int32_t From = 0;  // 0: none
    std::int32_t To = 0;
    std::string Circuit;
  };
  TBranchKey branches_[2];
};

// The relay class of a model id (6000 the family base); null when unknown.
const TTSModelClass* LoadRelayClassOfId(int modelId);
// The classes the choosers offer, in their order (DLSH, LDS3, LDSH, LDST, LVS3, LVSH, LSDT1,
// LSDT2, LSDT8, LSDT9).
void ListLoadRelayModelClasses(std::vector<const TTSModelClass*>& list);
// Every relay class the case file names by id (the object-type registry).
void ListLoadRelayGroup(std::vector<const TKyObjectClass*>& list);

}  // namespace ky
