// The exciter model records of the case: the simplified exciters (SEXS in its PTI and GE
// forms), SCRX, the ESDC records, the IEEE 1968 and 1979 types, and the AC rotating
// exciters (EXAC1 to EXAC8B, ESAC1A to ESAC6A, AC7B).
//
// Every model keeps its parameters in the floating-point vector. What a model is (its
// name, id, engine class, foreign support, its parameters with their defaults and checks,
// its GE record order and the defaults of the GE positions a record may leave out) is one
// sheet of data read by the model's descriptor; the record classes add behaviour only
// through that sheet. The column headers and descriptions of the exciter parameter fields
// are one table shared by the family.
#pragma once

#include <string>
#include <vector>

#include "stability/records/TSModelLists.h"

namespace ky {

// The base of the exciter records built on a sheet: defaults, checks and the GE defaults
// come from the model's sheet.
class TTSExciterSheetRecord : public TTSGenericExciter {
 public:
  using TTSGenericExciter::TTSGenericExciter;
  void SetDefaultValues() override;
  int ParameterCheck(int index, std::uint16_t fieldType, int subIndex, double value, double timeStep,
                     bool autoCorrect, bool& notZeroFlag, std::string& message) override;
  std::string GEDYD_SetMissingParameterDefault(int geIndex) override;
};

#define KY_TS_EXCITER_CLASS(Name, Parent)          \
  class Name : public Parent {                     \
   public:                                         \
    using Parent::Parent;                          \
    static const TTSModelClass& StaticClass();     \
    const TKyObjectClass& Class() const override;  \
  };

// The family's intermediate bases (model type "Generic", id 2000, no parameters).
KY_TS_EXCITER_CLASS(TIEEETXGenericExciter, TTSExciterSheetRecord)
KY_TS_EXCITER_CLASS(TEXACGenericExciter, TTSExciterSheetRecord)

// Simplified, SCRX and ESDC records.
KY_TS_EXCITER_CLASS(TSimplifiedExciter, TTSExciterSheetRecord)
KY_TS_EXCITER_CLASS(TSimplifiedExciterGE, TTSExciterSheetRecord)
KY_TS_EXCITER_CLASS(TSCRXExciter, TTSExciterSheetRecord)
KY_TS_EXCITER_CLASS(TESDCGenericExciter, TTSExciterSheetRecord)
KY_TS_EXCITER_CLASS(TESDC1AExciter, TESDCGenericExciter)
KY_TS_EXCITER_CLASS(TESDC2AExciter, TESDCGenericExciter)

// IEEE types.
KY_TS_EXCITER_CLASS(TIEEET1Exciter, TIEEETXGenericExciter)
KY_TS_EXCITER_CLASS(TIEET1AExciter, TIEEETXGenericExciter)
KY_TS_EXCITER_CLASS(TIEET1BExciter, TIEEETXGenericExciter)
KY_TS_EXCITER_CLASS(TIEEET2Exciter, TIEEETXGenericExciter)
KY_TS_EXCITER_CLASS(TIEEET3Exciter, TIEEETXGenericExciter)
KY_TS_EXCITER_CLASS(TIEEET4Exciter, TIEEETXGenericExciter)
KY_TS_EXCITER_CLASS(TIEEET5Exciter, TIEEETXGenericExciter)
KY_TS_EXCITER_CLASS(TIEET5AExciter, TIEEETXGenericExciter)
KY_TS_EXCITER_CLASS(TIEEEX1Exciter, TIEEETXGenericExciter)
KY_TS_EXCITER_CLASS(TIEEEX2Exciter, TIEEEX1Exciter)
KY_TS_EXCITER_CLASS(TIEEX2AExciter, TIEEETXGenericExciter)
KY_TS_EXCITER_CLASS(TIEEEX3Exciter, TIEEETXGenericExciter)
KY_TS_EXCITER_CLASS(TIEEEX4Exciter, TIEEETXGenericExciter)

// AC rotating exciters.
KY_TS_EXCITER_CLASS(TEXAC1Exciter, TEXACGenericExciter)
KY_TS_EXCITER_CLASS(TEXAC1AExciter, TEXAC1Exciter)
KY_TS_EXCITER_CLASS(TEXAC2Exciter, TEXACGenericExciter)
KY_TS_EXCITER_CLASS(TEXAC3Exciter, TEXACGenericExciter)
KY_TS_EXCITER_CLASS(TEXAC3AExciter, TEXAC3Exciter)
KY_TS_EXCITER_CLASS(TEXAC4Exciter, TEXACGenericExciter)
KY_TS_EXCITER_CLASS(TESAC4AExciter, TEXAC4Exciter)
KY_TS_EXCITER_CLASS(TEXAC6AExciter, TEXACGenericExciter)
KY_TS_EXCITER_CLASS(TEXAC8BExciter, TEXACGenericExciter)
KY_TS_EXCITER_CLASS(TESAC1AExciter, TEXACGenericExciter)
KY_TS_EXCITER_CLASS(TESAC2AExciter, TEXACGenericExciter)
KY_TS_EXCITER_CLASS(TESAC3AExciter, TEXACGenericExciter)
KY_TS_EXCITER_CLASS(TESAC5AExciter, TEXACGenericExciter)
KY_TS_EXCITER_CLASS(TESAC6AExciter, TEXACGenericExciter)
KY_TS_EXCITER_CLASS(TAC7BExciter, TEXACGenericExciter)

#undef KY_TS_EXCITER_CLASS

// The exciter class of a model id (2000 the family base); null for an id the case file
// does not know.
const TTSModelClass* ExciterClassOfId(int modelId);

// Appends the exciter classes found by name, written to auxiliary files and shown in the
// model catalogue, in their fixed order (the generic records and AC7B are not among them).
void ListExciterClasses(std::vector<const TTSModelClass*>& list);
// The family base and those classes as object types of the case (the exciter group of the
// class registry).
void ListExciterGroup(std::vector<const TKyObjectClass*>& list);

// Reads Count framed exciter records of the native case file into the generator's exciter
// list (a later record of a model type replaces an earlier one); an unknown id is skipped
// by its size and logged. False with the reason when the block is damaged.
bool ReadExciterList(TKyStream& stream, int version, int count, TPowerSystem& ps, TGen& generator,
                     TTSGenericObjectList& list, std::string& errorText);

}  // namespace ky
