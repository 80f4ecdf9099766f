// The static var compensator records: a generator whose machine model list holds one of
// them is a variable shunt susceptance regulated from a voltage. CSVGN1, CSVGN3, CSVGN4,
// CSVGN5, CSVGN6, the GE compensator SVCWSC and the BPA compensator BPASVC (with its V
// card). Every model keeps its parameters in the vectors (integers first) and writes the
// common record with them.
#pragma once

#include <string>
#include <vector>

#include "stability/records/MachineModels.h"

namespace ky {

class TTSGenericSVCModel : public TTSGenericMachineModel {
 public:
  using TTSGenericMachineModel::TTSGenericMachineModel;
  static const TTSModelClass& StaticClass();
  const TKyObjectClass& Class() const override;
  void SetDefaultValues() override;
  int ParameterCheck(int index, std::uint16_t fieldType, int subIndex, double value, double timeStep,
                     bool autoCorrect, bool& notZeroFlag, std::string& message) override;
  std::string GEDYD_SetMissingParameterDefault(int geIndex) override;
  int WriteBPACards(std::vector<std::string>& lines) const override;
};

#define KY_TS_SVC_CLASS(Name)                         \
  class Name : public TTSGenericSVCModel {            \
   public:                                            \
    using TTSGenericSVCModel::TTSGenericSVCModel;     \
    static const TTSModelClass& StaticClass();        \
    const TKyObjectClass& Class() const override;     \
  };

KY_TS_SVC_CLASS(TCSVGN1SVC)
KY_TS_SVC_CLASS(TCSVGN3SVC)
KY_TS_SVC_CLASS(TCSVGN4SVC)
KY_TS_SVC_CLASS(TCSVGN5SVC)
KY_TS_SVC_CLASS(TCSVGN6SVC)
KY_TS_SVC_CLASS(TSVCWSCSVC)
KY_TS_SVC_CLASS(TBPASVC)

#undef KY_TS_SVC_CLASS

// The V card field of a BPASVC parameter (1-based): start column, implied decimals, width;
// false outside 1 .. 16.
bool BPASVCCardField(int index, int& column, int& decimals, int& width);
// Every BPASVC parameter from a V card; the four admittances (11 to 14) are on 100 MVA on the
// card and are stored on the generator's MVA base. False with the reason, nothing changed,
// when a field holds no number or the generator has no MVA base to put them on.
bool ReadBPASVCCard(TTSGenericObject& record, const std::string& card, std::string& errorText);
// The V card line of a BPASVC record (the admittances back on 100 MVA).
std::string BPASVCCardText(const TTSGenericObject& record);

// The SVC class of a model id (1310 .. 1350); null otherwise.
const TTSModelClass* SVCModelClassOfId(int modelId);

}  // namespace ky
