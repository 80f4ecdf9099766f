// The load characteristic model records: the static, composite, discharge-lighting,
// induction-motor and frequency models a load, bus, owner, zone, area or the whole system
// holds (CIM5, CIM6, CIMW and their base CIM, CLOD, EXTL, IEEL, LDFR, DLIGHT, WSCC, MOTORW, the
// BPA types LA and LB and the BPA motors I and L with their cards),
// the reader and writer of the native case file's block of them and the class list of the
// choosers. Every model keeps its parameters in the vectors (integers first).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "stability/records/TSModelLists.h"

namespace ky {

class TKyStream;
class TPowerSystem;

// The equivalent circuit and mechanical load of an induction motor record (per unit).
struct TTSInductionMotorData {
  int MotorType = 1;  // 1-based
  double LoadScalar = 1;
  double Ra = 0, Xa = 0, Xm = 0, X1 = 0, R1 = 0, X2 = 0, R2 = 0;
  double A = 0, B = 0, D = 0, E = 0;
};

// The base of the load characteristic models below.
class TTSLoadCharacteristicRecord : public TTSGenericLoadCharacteristicModel {
 public:
  // Every record made outside the case file reader, and every record destroyed, moves the
  // family's change stamp on.
  TTSLoadCharacteristicRecord(TPowerSystem* system, TKyObject* owner);
  ~TTSLoadCharacteristicRecord() override;

  // True for an induction motor record, with its data; the base answers false with motor
  // type 1, load scalar 1 and every other value 0.
  virtual bool GetInductionMotorData(TTSInductionMotorData& data) const;

  // The family's 16-bit change stamp (0 at start, wraps); grids that remember another value
  // refill.
  static std::uint16_t ChangeStamp();
  // While one lives, records made do not move the stamp (the case file reader).
  struct TReadingScope {
    TReadingScope();
    ~TReadingScope();
    TReadingScope(const TReadingScope&) = delete;
    TReadingScope& operator=(const TReadingScope&) = delete;
  };
};

#define KY_TS_LOAD_CLASS(Name, Parent)                                     \
  class Name : public Parent {                                             \
   public:                                                                 \
    using Parent::Parent;                                                  \
    static const TTSModelClass& StaticClass();                             \
    const TKyObjectClass& Class() const override;                          \
    void SetDefaultValues() override;                                      \
    bool IsFrequencyModel() const override;                                \
    bool IsMotorModel() const override;                                    \
    bool HasMotorPart() const override;                                    \
    bool GetInductionMotorData(TTSInductionMotorData& data) const override; \
  };

KY_TS_LOAD_CLASS(TCIMGenericLoadCharacteristicModel, TTSLoadCharacteristicRecord)
KY_TS_LOAD_CLASS(TCIM5LoadCharacteristicModel, TCIMGenericLoadCharacteristicModel)
KY_TS_LOAD_CLASS(TCIM6LoadCharacteristicModel, TCIMGenericLoadCharacteristicModel)
KY_TS_LOAD_CLASS(TCIMWLoadCharacteristicModel, TCIMGenericLoadCharacteristicModel)
KY_TS_LOAD_CLASS(TCLODLoadCharacteristicModel, TTSLoadCharacteristicRecord)
KY_TS_LOAD_CLASS(TEXTLLoadCharacteristicModel, TTSLoadCharacteristicRecord)
KY_TS_LOAD_CLASS(TIEELLoadCharacteristicModel, TTSLoadCharacteristicRecord)
KY_TS_LOAD_CLASS(TLDFRLoadCharacteristicModel, TTSLoadCharacteristicRecord)
KY_TS_LOAD_CLASS(TKyDLightLoadCharacteristicModel, TTSLoadCharacteristicRecord)
KY_TS_LOAD_CLASS(TGEWSCCLoadCharacteristicModel, TTSLoadCharacteristicRecord)

KY_TS_LOAD_CLASS(TBPATypeLA, TTSLoadCharacteristicRecord)
KY_TS_LOAD_CLASS(TBPATypeLB, TTSLoadCharacteristicRecord)

#undef KY_TS_LOAD_CLASS

// The BPA induction motor records (MI card: TBPAInductionMotorModelI; ML, MJ and MK cards:
// TBPAInductionMotorModelL). The card ID character lives in memory only.
class TBPAGenericInductionMotorModel : public TTSLoadCharacteristicRecord {
 public:
  using TTSLoadCharacteristicRecord::TTSLoadCharacteristicRecord;
  bool IsMotorModel() const override { return true; }
  bool HasMotorPart() const override { return true; }
  // Motor type 1, load scalar 1; the circuit from Rs, Xs, Xm, Rr, Xr and the torque A, B.
  bool GetInductionMotorData(TTSInductionMotorData& data) const override;
  // The card field of parameter Index (1-based): start column, implied decimals, width;
  // false outside the card.
  virtual bool BPACardField(int index, int& column, int& decimals, int& width) const = 0;
  // Every parameter from its card field; false with the reason (nothing changed) when a
  // field holds no number.
  bool ReadBPACard(const std::string& card, std::string& errorText);
  // The card line, every field at its column.
  virtual std::string BPACardText() const = 0;

  char CardID = ' ';
};

class TBPAInductionMotorModelI : public TBPAGenericInductionMotorModel {
 public:
  using TBPAGenericInductionMotorModel::TBPAGenericInductionMotorModel;
  static const TTSModelClass& StaticClass();
  const TKyObjectClass& Class() const override;
  void SetDefaultValues() override;
  bool BPACardField(int index, int& column, int& decimals, int& width) const override;
  std::string BPACardText() const override;
};

class TBPAInductionMotorModelL : public TBPAGenericInductionMotorModel {
 public:
  using TBPAGenericInductionMotorModel::TBPAGenericInductionMotorModel;
  static const TTSModelClass& StaticClass();
  const TKyObjectClass& Class() const override;
  void SetDefaultValues() override;
  bool BPACardField(int index, int& column, int& decimals, int& width) const override;
  std::string BPACardText() const override;
};

// The LA and LB cards: LA when the record has 10 floating-point parameters, else LB. The
// reader refuses a card whose field holds no number (false with the reason, nothing
// changed); the writer gives the card line.
bool ReadBPALoadCard(TTSGenericObject& record, const std::string& card, std::string& errorText);
std::string BPALoadCardText(const TTSGenericObject& record);

class TMOTORWLoadCharacteristicModel : public TTSLoadCharacteristicRecord {
 public:
  using TTSLoadCharacteristicRecord::TTSLoadCharacteristicRecord;
  static const TTSModelClass& StaticClass();
  const TKyObjectClass& Class() const override;
  void SetDefaultValues() override;
  bool IsMotorModel() const override { return true; }
  bool HasMotorPart() const override { return true; }
  // The equivalent circuit from the GE data (single cage when Lpp equals Lp, or Lpp or
  // Tppo is 0); false, with the base's answer, when a denominator of the computation is 0.
  bool GetInductionMotorData(TTSInductionMotorData& data) const override;
  // Positions 12 to 15 a GE record leaves out: Lpp takes Lp, Tppo 0, ndelt 10, wdelt 0.8.
  std::string GEDYD_SetMissingParameterDefault(int geIndex) override;
};

// The load characteristic class of a model id (5000 the family base, 5010 CIM ...); null for
// an id this program does not know.
const TTSModelClass* LoadCharacteristicClassOfId(int modelId);

// The classes the choosers offer, in their order (CIM5, CIM6, CIMW, CLOD, EXTL, IEEL, LDFR,
// DLIGHT, WSCC, MOTORW, then the BPA types LA, LB and motors I and L).
void ListLoadCharacteristicModelClasses(std::vector<const TTSModelClass*>& list);
// Every load characteristic class the case file names by id (the object-type registry).
void ListLoadCharacteristicGroup(std::vector<const TKyObjectClass*>& list);

// The native case file's block of load characteristic records: int32 N, then N framed
// records whose body starts with the owner part. The writer writes every record of the case
// (owner by owner). The reader reads every record into fresh lists and attaches them only
// when the whole block reads: an unknown model id is skipped by its size and logged; a record
// whose owner the case lacks goes to the system-wide list not active (it would otherwise act
// on every load) and is logged. False with the reason when the block is damaged; the case is
// then unchanged.
bool WriteLoadCharacteristicModelsToCase(TKyStream& stream, int version, const TPowerSystem& ps,
                                         std::string& errorText);

// The records a block held, with the owners they name, until they are attached.
struct TTSLoadCharacteristicBlock {
  struct TEntry {
    TKyObject* Owner = nullptr;  // null: the whole system, or an owner the case lacks
    bool OwnerFound = true;
    std::string OwnerText;
    std::unique_ptr<TTSGenericObject> Record;
  };
  std::vector<TEntry> Entries;
};
bool ReadLoadCharacteristicModelsFromCase(TKyStream& stream, int version, TPowerSystem& ps,
                                          TTSLoadCharacteristicBlock& block, std::string& errorText);
// The load relay records in the same form (the section carries them under a tag of their
// own with a length); the block read appends to Block.
bool WriteLoadRelayModelsToCase(TKyStream& stream, int version, const TPowerSystem& ps, std::string& errorText);
bool ReadLoadRelayModelsFromCase(TKyStream& stream, int version, TPowerSystem& ps, TTSLoadCharacteristicBlock& block,
                                 std::string& errorText);
// Attaches the records to their owners' lists (a record of the same model type there is
// replaced); logs each record whose owner was missing.
void ApplyLoadCharacteristicModels(TPowerSystem& ps, TTSLoadCharacteristicBlock& block);

}  // namespace ky
