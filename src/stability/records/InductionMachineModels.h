// The machine records of generators that are induction or wind machines: CIMTR1 to CIMTR4,
// the induction motor MOTOR1, the wound-rotor induction generator GENWRI and the generator
// of a GE wind turbine GEWTG. All keep their parameters in the floating-point vector; only
// CIMTR1 writes its own binary record (a reserved word, then its thirteen values with E2
// and SE1 in positions 9 and 10). MOTOR1 records up to version 196 carry a reserved word
// before the vector.
#pragma once

#include <string>

#include "stability/records/MachineModels.h"

namespace ky {

class TTSGenericInductionGenModel : public TTSGenericMachineModel {
 public:
  using TTSGenericMachineModel::TTSGenericMachineModel;
  static const TTSModelClass& StaticClass();
  const TKyObjectClass& Class() const override;
  void SetDefaultValues() override;
  int ParameterCheck(int index, std::uint16_t fieldType, int subIndex, double value, double timeStep,
                     bool autoCorrect, bool& notZeroFlag, std::string& message) override;
  std::string GEDYD_SetMissingParameterDefault(int geIndex) override;
};

#define KY_TS_INDUCTION_CLASS(Name)                        \
  class Name : public TTSGenericInductionGenModel {        \
   public:                                                 \
    using TTSGenericInductionGenModel::TTSGenericInductionGenModel; \
    static const TTSModelClass& StaticClass();             \
    const TKyObjectClass& Class() const override;          \
  };

KY_TS_INDUCTION_CLASS(TCIMTR2MachineModel)
KY_TS_INDUCTION_CLASS(TCIMTR3MachineModel)
KY_TS_INDUCTION_CLASS(TCIMTR4MachineModel)
KY_TS_INDUCTION_CLASS(TGENWRIWindMachineModel)

#undef KY_TS_INDUCTION_CLASS

class TCIMTR1MachineModel : public TTSGenericInductionGenModel {
 public:
  using TTSGenericInductionGenModel::TTSGenericInductionGenModel;
  static const TTSModelClass& StaticClass();
  const TKyObjectClass& Class() const override;
  bool WriteTxStreamRecord(TKyStream& stream, int version) const override;
  std::int64_t TxStreamRecordSize(int version) const override;
  bool ReadFromCaseStream(TKyStream& stream, int version, std::string& errorText) override;
};

class TMOTOR1MachineModel : public TTSGenericInductionGenModel {
 public:
  using TTSGenericInductionGenModel::TTSGenericInductionGenModel;
  static const TTSModelClass& StaticClass();
  const TKyObjectClass& Class() const override;

  bool WriteExtraRecordData(TKyStream& stream, int version) const override;
  bool ReadExtraRecordData(TKyStream& stream, int version, std::string& errorText) override;
  std::int64_t ExtraRecordDataSize(int version) const override;
};

class TGEWTGWindMachineModel : public TTSGenericMachineModel {
 public:
  using TTSGenericMachineModel::TTSGenericMachineModel;
  static const TTSModelClass& StaticClass();
  const TKyObjectClass& Class() const override;
  void SetDefaultValues() override;
  int ParameterCheck(int index, std::uint16_t fieldType, int subIndex, double value, double timeStep,
                     bool autoCorrect, bool& notZeroFlag, std::string& message) override;
  std::string GEDYD_SetMissingParameterDefault(int geIndex) override;

  // Set when a GE DYD record turned out to be in the old format (position 14 above 1.1);
  // kept in memory only.
  bool OldFormat = false;
};

// The class of an induction or wind machine id (1045-1048, 1050, 1090, 1091); null otherwise.
const TTSModelClass* InductionMachineModelClassOfId(int modelId);

}  // namespace ky
