// The machine model records of a generator: the family base, the synchronous machines
// GENCLS, GENSAL, GENSAE, GENROU, GENROE, GENTPF, GENCC, GENDCO, GENSDO and GENTRA, the
// reader of a generator's machine and other-model lists from the native case file, and
// the class lists the model choosers offer.
//
// GENCLS to GENSDO keep their parameters in single-precision fields of their own and write
// them themselves in the binary record, after the bus-device part and one reserved 32-bit
// word: the GENCLS part (H, D, Rcomp, Xcomp, Xdp, Ra; from version 187 the M card factor and
// code), the GENSAL part (S10, S12, Xd, Xdpp, Xq, Tdop, Tdopp, Tqopp, Xl), the GENROU part
// (Xqp, Tqop), the GENTPF part (XqppTPF, Accel), the GENCC part (Pfac, Qfac), and Ta
// (GENDCO) or Tdc (GENSDO). GENTRA keeps its parameters in the vectors.
//
// The BPA cards of a machine: the MC card of GENCLS, the M and MF cards of the GENSAL line,
// fixed columns with implied decimals (the column tables are at the card functions).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "stability/records/TSAttachments.h"

namespace ky {

class TTSGenericObjectList;

class TTSGenericMachineModel : public TTSGenObject {
 public:
  using TTSGenObject::TTSGenObject;
  static const TTSModelClass& StaticClass();
  const TKyObjectClass& Class() const override;

  // The resistance and reactance (per unit on the machine base) that the generator's fault
  // data take from its active machine model; false when the model gives none.
  virtual bool GetFaultImpedance(double& r, double& x) const;
  // The MVA base of the BPA machine card the record was read from; 0 for none.
  virtual double GetCardMVABase() const { return 0; }
};

// The values of a synchronous machine record (each model uses its part of them).
struct TTSSynchValues {
  float H = 0;
  float D = 0;
  // GENCLS
  float MCardFactor = 0;
  std::string MCardCode;
  float Rcomp = 0;
  float Xcomp = 0;
  float Xdp = 0;
  float Ra = 0;
  // GENSAL
  float S10 = 0;
  float S12 = 0;
  float Xd = 0;
  float Xdpp = 0;
  float Xq = 0;
  float Tdop = 0;
  float Tdopp = 0;
  float Tqopp = 0;
  float Xl = 0;
  float Xqp = 0;
  float Tqop = 0;
  // GENTPF, GENCC, GENDCO, GENSDO
  float Accel = 0;
  float XqppTPF = 0;
  float Pfac = 0;
  float Qfac = 0;
  float Ta = 0;
  float Tdc = 0;
};

class TTSGenericSynchMachineModel : public TTSGenericMachineModel {
 public:
  using TTSGenericMachineModel::TTSGenericMachineModel;
  static const TTSModelClass& StaticClass();
  const TKyObjectClass& Class() const override;

  // The inertia constant in seconds.
  virtual double GetInertia() const { return values_.H; }
  double GetCardMVABase() const override { return cardMVABase_; }
  void SetCardMVABase(double value) { cardMVABase_ = static_cast<float>(value); }
  TTSSynchValues& Values() { return values_; }
  const TTSSynchValues& Values() const { return values_; }

  int ParameterCheck(int index, std::uint16_t fieldType, int subIndex, double value,
                     double timeStep, bool autoCorrect, bool& notZeroFlag,
                     std::string& message) override;

  // ---- Field protocol ----
  long double SGGetValue(std::uint16_t fieldType, int location, int mode,
                         bool& valid) const override;
  int EnterAuthorityLevel(std::uint16_t fieldType, int location) const override;

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                             std::uint8_t decimals, int reserved) const override;
  bool PutDataText(std::uint16_t fieldType, const std::string& value,
                   const std::string& extraText, int location) override;
  // The record value of a grid field (null: not one of this model's grid fields).
  virtual float* GridValue(std::uint16_t fieldType, int location);
  const float* GridValue(std::uint16_t fieldType, int location) const {
    return const_cast<TTSGenericSynchMachineModel*>(this)->GridValue(fieldType, location);
  }
  // Checks of the GENCLS line beyond H and D (none here).
  virtual bool ChecksMachineData() const { return false; }

  TTSSynchValues values_;

 private:
  float cardMVABase_ = 0;
};

// GENCLS and the GENSAL line (GENSAL, GENSAE, GENROU, GENROE, GENTPF, GENCC, GENDCO,
// GENSDO): parameters kept in the record's fields. The model's place in the line decides
// the parts of its binary record and its fields.
class TGENCLSMachineModel : public TTSGenericSynchMachineModel {
 public:
  // The parts of the line, in the order of the binary record.
  enum class TLevel : std::uint8_t { GENCLS, GENSAL, GENROU, GENTPF, GENCC, GENDCO, GENSDO };

  using TTSGenericSynchMachineModel::TTSGenericSynchMachineModel;
  static const TTSModelClass& StaticClass();
  const TKyObjectClass& Class() const override;
  virtual TLevel Level() const { return TLevel::GENCLS; }

  void SetDefaultValues() override;
  double GetParameterValue(int index) const override;
  void SetParameterValue(int index, double value) override;
  bool GetFaultImpedance(double& r, double& x) const override;
  // The quadrature-axis subtransient reactance: Xdpp, or XqppTPF in GENTPF and GENCC.
  double GetXqpp() const;
  void SetXqpp(double value);
  std::string GEDYD_SetMissingParameterDefault(int geIndex) override;
  void RescaleToGenMVABase(double ratio) override;

  // ---- BPA cards ----
  // Fills the record from a machine card (GENCLS: the MC card; the GENSAL line: the MF
  // card); false with the reason (nothing read) without a generator, with a generator MVA
  // base of 0 or less, with an MVA column of 0, or with a number field that holds no number.
  bool ReadBPAMachineCard(const std::string& card, bool setGeneratorMVABase, std::string& errorText);
  // Fills the M card's values (the GENSAL line); false with the reason for GENCLS or a
  // number field that holds no number (nothing read).
  bool ReadBPAMCard(const std::string& card, std::string& errorText);
  // The machine card from column 3 on (the caller puts the card code ahead of it).
  std::string BPAMachineCardText() const;
  // The M card (the GENSAL line).
  std::string BPAMCardText() const;
  int WriteBPACards(std::vector<std::string>& lines) const override;

  // ---- Binary record ----
  bool WriteTxStreamRecord(TKyStream& stream, int version) const override;
  std::int64_t TxStreamRecordSize(int version) const override;
  bool ReadFromCaseStream(TKyStream& stream, int version, std::string& errorText) override;

 protected:
  float* GridValue(std::uint16_t fieldType, int location) override;
  bool ChecksMachineData() const override { return true; }
  // The record field of a parameter index (null outside the parameters).
  float* ParameterValue(int index);
  const float* ParameterValue(int index) const {
    return const_cast<TGENCLSMachineModel*>(this)->ParameterValue(index);
  }
};

#define KY_TS_GENCLS_LINE(Name, Parent, LevelValue)                          \
  class Name : public Parent {                                               \
   public:                                                                   \
    using Parent::Parent;                                                    \
    static const TTSModelClass& StaticClass();                               \
    const TKyObjectClass& Class() const override;                            \
    TLevel Level() const override { return TLevel::LevelValue; }             \
  };

KY_TS_GENCLS_LINE(TGENSALMachineModel, TGENCLSMachineModel, GENSAL)
KY_TS_GENCLS_LINE(TGENSAEMachineModel, TGENSALMachineModel, GENSAL)
KY_TS_GENCLS_LINE(TGENROUMachineModel, TGENSALMachineModel, GENROU)
KY_TS_GENCLS_LINE(TGENROEMachineModel, TGENROUMachineModel, GENROU)
KY_TS_GENCLS_LINE(TGENTPFMachineModel, TGENROUMachineModel, GENTPF)
KY_TS_GENCLS_LINE(TGENCCMachineModel, TGENTPFMachineModel, GENCC)
KY_TS_GENCLS_LINE(TGENDCOMachineModel, TGENROUMachineModel, GENDCO)
KY_TS_GENCLS_LINE(TGENSDOMachineModel, TGENROUMachineModel, GENSDO)

#undef KY_TS_GENCLS_LINE

// GENTRA: parameters in the floating-point vector (Ra, Tdop, H, D, Xd, Xq, Xdp, S(1.0),
// S(1.2), Af); text records leave out Ra.
class TGENTRAMachineModel : public TTSGenericSynchMachineModel {
 public:
  using TTSGenericSynchMachineModel::TTSGenericSynchMachineModel;
  static const TTSModelClass& StaticClass();
  const TKyObjectClass& Class() const override;

  void SetDefaultValues() override;
  double GetInertia() const override { return GetParameterValue(3); }
  bool GetFaultImpedance(double& r, double& x) const override;

 protected:
  float* GridValue(std::uint16_t fieldType, int location) override;
};

// The BPA machines MMG2 to MMG6 (MG and M cards): parameters in the floating-point vector,
// the kinetic energy in MW s as parameter 1 (H follows from it and the generator's MVA
// base). The card accessors give each card field whatever the model keeps it in.
class TGenBPAMMGMachineModel : public TTSGenericSynchMachineModel {
 public:
  // The card fields whose parameter differs between the models.
  enum class TCardField : std::uint8_t { Xqp, Tdop, Tqop, Xdpp, Xqpp, Tdopp, Tqopp, N, A, B, D };

  using TTSGenericSynchMachineModel::TTSGenericSynchMachineModel;
  static const TTSModelClass& StaticClass();
  const TKyObjectClass& Class() const override;

  void SetParameterValue(int index, double value) override;
  double GetInertia() const override;
  bool GetFaultImpedance(double& r, double& x) const override;
  int WriteBPACards(std::vector<std::string>& lines) const override;

  // The value of a card field (0 for a field the model does not have; MMG2 answers 999 for
  // T'do; D is the record's damping) and its setter (nothing for a field the model lacks).
  double GetCardValue(TCardField field) const;
  void SetCardValue(TCardField field, double value);
  double GetCardXqp() const { return GetCardValue(TCardField::Xqp); }
  double GetCardTdop() const { return GetCardValue(TCardField::Tdop); }
  double GetCardTqop() const { return GetCardValue(TCardField::Tqop); }
  double GetCardXdpp() const { return GetCardValue(TCardField::Xdpp); }
  double GetCardXqpp() const { return GetCardValue(TCardField::Xqpp); }
  double GetCardTdopp() const { return GetCardValue(TCardField::Tdopp); }
  double GetCardTqopp() const { return GetCardValue(TCardField::Tqopp); }
  double GetCardN() const { return GetCardValue(TCardField::N); }
  double GetCardA() const { return GetCardValue(TCardField::A); }
  double GetCardB() const { return GetCardValue(TCardField::B); }
  double GetCardD() const { return GetCardValue(TCardField::D); }

  // The value of one parameter read from the MG and M cards (the column table is at the
  // definition); 0 for a field type the cards do not carry. The BPA reader also calls it
  // to choose the model before a record exists.
  static double BPAMachineCardField(std::uint16_t fieldType, int subIndex, const std::string& mgCard,
                                    const std::string& mCard);
  // Fills every parameter from the cards (parameter 1 also sets H), the damping from MG
  // columns 78-80 and the card's MVA base from columns 29-32. False with the reason, nothing
  // changed, when a number field of either card holds no number.
  bool ReadBPAMachineCards(const std::string& mgCard, const std::string& mCard, std::string& errorText);
  std::string MCardText() const;
  std::string MGCardText() const;

 protected:
  // The parameter index of a card field (0: the model has none; -1: the constant 999).
  virtual int CardParameter(TCardField field) const;
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width, std::uint8_t decimals,
                             int reserved) const override;
  // On a generator the inertia shown follows from the kinetic energy: another is refused.
  bool PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                   int location) override;

 public:
  long double SGGetValue(std::uint16_t fieldType, int location, int mode, bool& valid) const override;
};

#define KY_TS_BPA_MMG(Name, Parent)                                  \
  class Name : public Parent {                                       \
   public:                                                           \
    using Parent::Parent;                                            \
    static const TTSModelClass& StaticClass();                       \
    const TKyObjectClass& Class() const override;                    \
    void SetDefaultValues() override;                                \
                                                                     \
   protected:                                                        \
    int CardParameter(TCardField field) const override;              \
  };

KY_TS_BPA_MMG(TGenBPAMMG2MachineModel, TGenBPAMMGMachineModel)
KY_TS_BPA_MMG(TGenBPAMMG3MachineModel, TGenBPAMMG2MachineModel)
KY_TS_BPA_MMG(TGenBPAMMG4MachineModel, TGenBPAMMG3MachineModel)
KY_TS_BPA_MMG(TGenBPAMMG5MachineModel, TGenBPAMMG2MachineModel)
KY_TS_BPA_MMG(TGenBPAMMG6MachineModel, TGenBPAMMG5MachineModel)

#undef KY_TS_BPA_MMG

// The card entry points of the MMG machines: false with the reason for a record of
// another type.
bool ReadBPAMMGMachineCards(TTSGenericObject& record, const std::string& mgCard, const std::string& mCard,
                            std::string& errorText);
// The M card, then the MG card, of an MMG record (none for a record of another type).
std::vector<std::string> BPAMMGMachineCardLines(const TTSGenericObject& record);

// ---- Readers and class lists ----

// Reads Count framed machine records into the list (a later record of a model type replaces
// an earlier one); an id the program does not know is skipped by its size and logged.
// False with the reason when the block is damaged.
bool ReadMachineModelList(TKyStream& stream, int version, int count, TPowerSystem& ps,
                          TGen& generator, TTSGenericObjectList& list, std::string& errorText);
// The same for the other-model list (compensators, limiters, the load controller).
bool ReadOtherModelList(TKyStream& stream, int version, int count, TPowerSystem& ps,
                        TGen& generator, TTSGenericObjectList& list, std::string& errorText);
// Reads Count framed records of a generator's family into its list: ClassOf gives the class
// of an id (null: unknown, skipped by its size and logged as a model of the family); a later
// record of a model type replaces an earlier one. False with the reason when damaged.
bool ReadFramedModelList(TKyStream& stream, int version, int count, TPowerSystem& ps, TGen& generator,
                         TTSGenericObjectList& list, const std::function<const TTSModelClass*(int)>& classOf,
                         std::string_view family, std::string& errorText);
// The machine class of a model id; null when unknown.
const TTSModelClass* MachineModelClassOfId(int modelId);

// The classes offered when a user adds a machine model, in the order of the choosers.
void ListMachineModelClasses(std::vector<const TTSModelClass*>& list);
// The other-model classes offered (the limiters are read from files but not offered).
void ListOtherModelClasses(std::vector<const TTSModelClass*>& list);

}  // namespace ky
