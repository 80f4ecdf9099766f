// The other generator model records: voltage compensators (COMP, COMPCC, IEEEVC, REMCMP),
// under- and over-excitation limiters (MNLEX1, MNLEX2, MNLEX3, MAXEX1, MAXEX2), the
// over-excitation limiter with generator trip OEL1 and the turbine load controller LCFB1.
// Every model keeps its parameters in the vectors (integers first).
#pragma once

#include <string>
#include <vector>

#include "stability/records/TSModelLists.h"

namespace ky {

class TTSOtherGenModel : public TTSGenericGenOtherModel {
 public:
  using TTSGenericGenOtherModel::TTSGenericGenOtherModel;
  void SetDefaultValues() override;
  int ParameterCheck(int index, std::uint16_t fieldType, int subIndex, double value, double timeStep,
                     bool autoCorrect, bool& notZeroFlag, std::string& message) override;
  std::string GEDYD_SetMissingParameterDefault(int geIndex) override;
};

#define KY_TS_OTHER_CLASS(Name)                              \
  class Name : public TTSOtherGenModel {                     \
   public:                                                   \
    using TTSOtherGenModel::TTSOtherGenModel;                \
    static const TTSModelClass& StaticClass();               \
    const TKyObjectClass& Class() const override;            \
  };

KY_TS_OTHER_CLASS(TTSGenOther_Comp)
KY_TS_OTHER_CLASS(TTSGenOther_CompCC)
KY_TS_OTHER_CLASS(TTSGenOther_IEEEVC)
KY_TS_OTHER_CLASS(TTSGenOther_REMCMP)
KY_TS_OTHER_CLASS(TTSGenOther_MNLEX1)
KY_TS_OTHER_CLASS(TTSGenOther_MNLEX2)
KY_TS_OTHER_CLASS(TTSGenOther_MNLEX3)
KY_TS_OTHER_CLASS(TTSGenOther_MAXEX1)
KY_TS_OTHER_CLASS(TTSGenOther_MAXEX2)
KY_TS_OTHER_CLASS(TTSGenOther_OEL1)
KY_TS_OTHER_CLASS(TTSGenOther_LCFB1)

#undef KY_TS_OTHER_CLASS

// The other-model class of a model id (1800 the family base); null when unknown.
const TTSModelClass* OtherModelClassOfId(int modelId);
// Every other-model class the case file names by id (the object-type registry).
void ListOtherModelGroup(std::vector<const TKyObjectClass*>& list);

}  // namespace ky
