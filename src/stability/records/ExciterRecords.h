// The exciter model records of the case: the simplified exciters (SEXS in its PTI and GE
// forms), SCRX, the ESDC and EXDC records, the IEEE 1968 and 1979 types, the AC exciters
// (EXAC1 to EXAC8B, ESAC1A to ESAC8B, AC7B, AC8, EXBAS, EX2000, EXBBC), the rotating-rectifier
// types REXS, REXSYS and REXSY1, the static exciters (EXST, ESST, URST5T, TEXS), EXELI,
// EXPIC1 and the wind-turbine excitation models EXWTG1 and EXWTGE.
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
KY_TS_EXCITER_CLASS(TEXSTTSGenericExciter, TTSExciterSheetRecord)
KY_TS_EXCITER_CLASS(TEXDCGenericExciter, TTSExciterSheetRecord)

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
KY_TS_EXCITER_CLASS(TESAC7BExciter, TEXACGenericExciter)
KY_TS_EXCITER_CLASS(TESAC8BExciter, TEXACGenericExciter)
KY_TS_EXCITER_CLASS(TAC8BExciter, TEXACGenericExciter)
KY_TS_EXCITER_CLASS(TESAC8BGEExciter, TAC8BExciter)
KY_TS_EXCITER_CLASS(TEXBASExciter, TEXACGenericExciter)
KY_TS_EXCITER_CLASS(TEX2000Exciter, TEXACGenericExciter)
KY_TS_EXCITER_CLASS(TEXBBCExciter, TEXACGenericExciter)

// EXELI, EXPIC1 and the wind-turbine excitation models.
KY_TS_EXCITER_CLASS(TEXELIExciter, TTSExciterSheetRecord)
KY_TS_EXCITER_CLASS(TEXPIC1Exciter, TTSExciterSheetRecord)
KY_TS_EXCITER_CLASS(TEXWTG1Exciter, TTSExciterSheetRecord)
KY_TS_EXCITER_CLASS(TEXWTGEExciter, TTSExciterSheetRecord)

// Static exciters.
KY_TS_EXCITER_CLASS(TEXST1Exciter, TEXSTTSGenericExciter)
KY_TS_EXCITER_CLASS(TEXST1GEExciter, TEXST1Exciter)
KY_TS_EXCITER_CLASS(TEXST2Exciter, TEXSTTSGenericExciter)
KY_TS_EXCITER_CLASS(TEXST2AExciter, TEXST2Exciter)
KY_TS_EXCITER_CLASS(TEXST3Exciter, TEXSTTSGenericExciter)
KY_TS_EXCITER_CLASS(TEXST3AExciter, TEXST3Exciter)
KY_TS_EXCITER_CLASS(TEXST4BExciter, TEXSTTSGenericExciter)
KY_TS_EXCITER_CLASS(TESST1AExciter, TEXSTTSGenericExciter)
KY_TS_EXCITER_CLASS(TESST2AExciter, TEXSTTSGenericExciter)
KY_TS_EXCITER_CLASS(TESST3AExciter, TEXSTTSGenericExciter)
KY_TS_EXCITER_CLASS(TESST4BExciter, TEXSTTSGenericExciter)
KY_TS_EXCITER_CLASS(TURST5TExciter, TEXSTTSGenericExciter)

// DC commutator exciters and the rotating-rectifier types.
KY_TS_EXCITER_CLASS(TEXDC1Exciter, TEXDCGenericExciter)
KY_TS_EXCITER_CLASS(TEXDC2Exciter, TEXDCGenericExciter)
KY_TS_EXCITER_CLASS(TEXDC2GEExciter, TEXDCGenericExciter)
KY_TS_EXCITER_CLASS(TEXDC2AGEExciter, TEXDC2GEExciter)
KY_TS_EXCITER_CLASS(TEXDC4Exciter, TEXDCGenericExciter)
KY_TS_EXCITER_CLASS(TREXSExciter, TTSExciterSheetRecord)
KY_TS_EXCITER_CLASS(TREXSYSExciter, TTSExciterSheetRecord)
KY_TS_EXCITER_CLASS(TREXSY1Exciter, TREXSYSExciter)
KY_TS_EXCITER_CLASS(TTEXSExciter, TTSExciterSheetRecord)

// ---- The BPA card records (ExciterBPACards.cpp) ----

// The base of the BPA exciter records: the E card of one line, or the F card and its FZ
// continuation card. Parameters go to the card's used fields in order (across both cards
// of an F type); a field without a decimal point holds its number in units of its implied
// decimals. Cards carry the values as stored: the display-base option changes only what
// grids show.
class TBPAGenericExciter : public TTSExciterSheetRecord {
 public:
  using TTSExciterSheetRecord::TTSExciterSheetRecord;
  static const TTSModelClass& StaticClass();
  const TKyObjectClass& Class() const override;

  // The E card, or the F and FZ cards; 0 (nothing written, the reason logged) when the
  // generator's ID does not fit the card's one column.
  int WriteBPACards(std::vector<std::string>& lines) const override;
  // The sixth character of the model type ("BPA_EA" gives "A").
  std::string BPACardLetter() const;
  // The first card (E or F); false with the reason, and nothing changed, when a used
  // field holds no number.
  bool ReadBPAExciterCard(const std::string& card, std::string& errorText);
  bool ReadBPAFExciterCard(const std::string& card, std::string& errorText) { return ReadBPAExciterCard(card, errorText); }
  // The FZ card: whether a value was read (the E types take none: false; layout B: true).
  // A used field that holds no number: false with the reason, nothing changed.
  bool ReadBPAContinuationCard(const std::string& card, std::string& errorText);
  // Whether field N of the first or of the continuation card carries no parameter.
  bool IsBPACardFieldUnused(int field) const;
  bool IsBPAContinuationFieldUnused(int field) const;
  // How many of the first card's fields 1 .. N are used.
  int CountBPACardParameters(int field) const;
  // The first card's type text ("EA", "FM").
  std::string BPACardType() const;
};

KY_TS_EXCITER_CLASS(TBPAAExciter, TBPAGenericExciter)
KY_TS_EXCITER_CLASS(TBPABExciter, TBPAGenericExciter)
KY_TS_EXCITER_CLASS(TBPACExciter, TBPAGenericExciter)
KY_TS_EXCITER_CLASS(TBPADExciter, TBPAGenericExciter)
KY_TS_EXCITER_CLASS(TBPAEExciter, TBPAGenericExciter)
KY_TS_EXCITER_CLASS(TBPAFExciter, TBPAGenericExciter)
KY_TS_EXCITER_CLASS(TBPAGExciter, TBPAGenericExciter)
KY_TS_EXCITER_CLASS(TBPAJExciter, TBPAGenericExciter)
KY_TS_EXCITER_CLASS(TBPAKExciter, TBPAGenericExciter)
// The F-card families: layout A (FA to FL, whose Rc, Xc and X1 grids show on the display
// base), layout B (FM to FT), and FU and FV with a list of their own.
KY_TS_EXCITER_CLASS(TBPAF_ALGenericExciter, TBPAGenericExciter)
KY_TS_EXCITER_CLASS(TBPAFAExciter, TBPAF_ALGenericExciter)
KY_TS_EXCITER_CLASS(TBPAFBExciter, TBPAF_ALGenericExciter)
KY_TS_EXCITER_CLASS(TBPAFCExciter, TBPAF_ALGenericExciter)
KY_TS_EXCITER_CLASS(TBPAFDExciter, TBPAF_ALGenericExciter)
KY_TS_EXCITER_CLASS(TBPAFEExciter, TBPAF_ALGenericExciter)
KY_TS_EXCITER_CLASS(TBPAFFExciter, TBPAF_ALGenericExciter)
KY_TS_EXCITER_CLASS(TBPAFGExciter, TBPAF_ALGenericExciter)
KY_TS_EXCITER_CLASS(TBPAFHExciter, TBPAF_ALGenericExciter)
KY_TS_EXCITER_CLASS(TBPAFJExciter, TBPAF_ALGenericExciter)
KY_TS_EXCITER_CLASS(TBPAFKExciter, TBPAF_ALGenericExciter)
KY_TS_EXCITER_CLASS(TBPAFLExciter, TBPAF_ALGenericExciter)
KY_TS_EXCITER_CLASS(TBPAF_MVGenericExciter, TBPAGenericExciter)
KY_TS_EXCITER_CLASS(TBPAFMExciter, TBPAF_MVGenericExciter)
KY_TS_EXCITER_CLASS(TBPAFNExciter, TBPAF_MVGenericExciter)
KY_TS_EXCITER_CLASS(TBPAFOExciter, TBPAF_MVGenericExciter)
KY_TS_EXCITER_CLASS(TBPAFPExciter, TBPAF_MVGenericExciter)
KY_TS_EXCITER_CLASS(TBPAFQExciter, TBPAF_MVGenericExciter)
KY_TS_EXCITER_CLASS(TBPAFRExciter, TBPAF_MVGenericExciter)
KY_TS_EXCITER_CLASS(TBPAFSExciter, TBPAF_MVGenericExciter)
KY_TS_EXCITER_CLASS(TBPAFTExciter, TBPAF_MVGenericExciter)
KY_TS_EXCITER_CLASS(TBPAF_UV_GenericExciter, TBPAF_MVGenericExciter)
KY_TS_EXCITER_CLASS(TBPAFUExciter, TBPAF_UV_GenericExciter)
KY_TS_EXCITER_CLASS(TBPAFVExciter, TBPAF_UV_GenericExciter)

#undef KY_TS_EXCITER_CLASS

// The record of an E card (letters A to G, J, K) or of an F card (A to H, J to V) for the
// generator: the generator's record of that model type when it has one (its values
// overwritten by the card), else a new one added to its exciter list (the E record with
// every value 0, the F record with its defaults), which the card then fills. Null for a
// letter of no class. A card that does not read leaves its reason in ErrorText and the
// record as it was (a new record stays in the list).
TBPAGenericExciter* CreateBPAExciterByCode(TPowerSystem& ps, TGen& generator, char letter, const std::string& card,
                                           std::string& errorText);
TBPAGenericExciter* CreateBPAFExciterByCode(TPowerSystem& ps, TGen& generator, char letter, const std::string& card,
                                            std::string& errorText);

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
