// The stabilizer model records of the case: the IEEE single-input stabilizer IEEEST, the
// dual-input stabilizers IEE2ST, PSS2A, PSS2B, PSSSB and ST2CUT, the static var compensator
// stabilizer STBSVC, the speed- and power-sensitive STAB1 to STAB4, WSCCST, the
// microprocessor-based PTIST1 and PTIST3 (read and kept; the engine gives no signal for
// them), and the power-factor and reactive-power regulator PFQRG (kept in the stabilizer
// list; no engine model stands behind it).
//
// Every model keeps its parameters in the vectors, integers first. What a model is (its
// name, id, engine class, support, its parameters with their defaults and checks, its GE
// record order, the defaults of the GE positions a short record leaves out, and the texts
// in which it differs from the family) is one sheet of data read by the model's
// descriptor. The column headers and descriptions that every stabilizer parameter shows
// are one table shared by the family (StabilizerFieldTexts.h), which the family base
// answers too.
#pragma once

#include <string>
#include <vector>

#include "stability/records/BPACardLayouts.h"
#include "stability/records/TSModelLists.h"

namespace ky {

// The base of the stabilizer records built on a sheet: defaults, checks, the GE defaults and
// the validity of unimplemented fields come from the model's sheet.
class TTSStabilizerSheetRecord : public TTSGenericStabilizer {
 public:
  using TTSGenericStabilizer::TTSGenericStabilizer;
  void SetDefaultValues() override;
  // The sheet's check of a parameter. The ramp-tracking filter of the dual-input models
  // reserves ten states: an order N or M*N above 10 is refused on N. PTIST1 and PTIST3 say on
  // their first parameter that the engine does not simulate them.
  int ParameterCheck(int index, std::uint16_t fieldType, int subIndex, double value, double timeStep,
                     bool autoCorrect, bool& notZeroFlag, std::string& message) override;
  std::string GEDYD_SetMissingParameterDefault(int geIndex) override;
  // -1 with the sheet's text for a field the engine does not implement (WSCCST's boost
  // signals); otherwise valid.
  int CheckValidity(int mode, std::uint16_t fieldType, int location, std::string& reason) const override;
};

#define KY_TS_STABILIZER_CLASS(Name, Parent)      \
  class Name : public Parent {                     \
   public:                                         \
    using Parent::Parent;                          \
    static const TTSModelClass& StaticClass();     \
    const TKyObjectClass& Class() const override;  \
  };

// The base of the digital stabilizers (model type "Generic", id 4000, never made by id): it
// describes only the digital-stabilizer fields.
KY_TS_STABILIZER_CLASS(TTSGenericPTIStabilizer, TTSStabilizerSheetRecord)

// IEEE, dual-input and SVC stabilizers.
KY_TS_STABILIZER_CLASS(TIEEESTStabilizer, TTSStabilizerSheetRecord)
KY_TS_STABILIZER_CLASS(TIEE2STStabilizer, TTSStabilizerSheetRecord)
KY_TS_STABILIZER_CLASS(TPSS2AStabilizer, TTSStabilizerSheetRecord)
KY_TS_STABILIZER_CLASS(TPSS2BStabilizer, TTSStabilizerSheetRecord)
KY_TS_STABILIZER_CLASS(TPSSSBStabilizer, TTSStabilizerSheetRecord)
KY_TS_STABILIZER_CLASS(TST2CUTStabilizer, TTSStabilizerSheetRecord)
KY_TS_STABILIZER_CLASS(TSTBSVCStabilizer, TTSStabilizerSheetRecord)

// STAB, WSCC and PTI stabilizers, PFQRG.
KY_TS_STABILIZER_CLASS(TSTAB1Stabilizer, TTSStabilizerSheetRecord)
KY_TS_STABILIZER_CLASS(TSTAB2AStabilizer, TTSStabilizerSheetRecord)
KY_TS_STABILIZER_CLASS(TSTAB3Stabilizer, TTSStabilizerSheetRecord)
KY_TS_STABILIZER_CLASS(TSTAB4Stabilizer, TTSStabilizerSheetRecord)
KY_TS_STABILIZER_CLASS(TWSCCSTStabilizer, TTSStabilizerSheetRecord)
KY_TS_STABILIZER_CLASS(TPTIST1Stabilizer, TTSGenericPTIStabilizer)
KY_TS_STABILIZER_CLASS(TPTIST3Stabilizer, TTSStabilizerSheetRecord)
KY_TS_STABILIZER_CLASS(TPFQRGStabilizer, TTSStabilizerSheetRecord)

// The BPA card stabilizers (StabilizerBPACards.cpp): the S card (SP, SS, SF, SG), the SH card
// and for SH+ its second card, the SI and SI+ cards. Readers answer false with the reason, and
// set nothing of that card, when a field holds no number.
class TBPAStabilizerCards : public TTSStabilizerSheetRecord {
 public:
  using TTSStabilizerSheetRecord::TTSStabilizerSheetRecord;
  // The first card and the second (SH+ and SI+; ignored by the others; empty: none).
  bool ReadBPACard(const std::string& card, const std::string& secondCard, std::string& errorText);
  // Field N of the first card (a zero width outside it) and whether it carries nothing.
  TBPACardField BPACardField(int field) const;
  bool IsBPACardFieldUnused(int field) const;
  int WriteBPACards(std::vector<std::string>& lines) const override;
  std::vector<TBPACard> BPACards() const;
};

// The S-card family base (model type "BPA_GenericStabilizer", id 4000, never created).
KY_TS_STABILIZER_CLASS(TBPAGenericStabilizer, TBPAStabilizerCards)
KY_TS_STABILIZER_CLASS(TBPASPStabilizer, TBPAGenericStabilizer)
KY_TS_STABILIZER_CLASS(TBPASSStabilizer, TBPAGenericStabilizer)
KY_TS_STABILIZER_CLASS(TBPASFStabilizer, TBPAGenericStabilizer)
KY_TS_STABILIZER_CLASS(TBPASGStabilizer, TBPAGenericStabilizer)
// The SH base ("Generic", id 4000, never created): the texts of SH and SH+.
KY_TS_STABILIZER_CLASS(TBPASHGenericStabilizer, TBPAStabilizerCards)
KY_TS_STABILIZER_CLASS(TBPASHStabilizer, TBPASHGenericStabilizer)
KY_TS_STABILIZER_CLASS(TBPASHPlusStabilizer, TBPASHGenericStabilizer)
class TBPASIStabilizer : public TBPAStabilizerCards {
 public:
  using TBPAStabilizerCards::TBPAStabilizerCards;
  static const TTSModelClass& StaticClass();
  const TKyObjectClass& Class() const override;
  bool ReadSICards(const std::string& siCard, const std::string& siPlusCard, std::string& errorText) {
    return ReadBPACard(siCard, siPlusCard, errorText);
  }
};

#undef KY_TS_STABILIZER_CLASS

// The BPA stabilizer of an S card for the generator: letter F, G, P or S (SF, SG, SP, SS),
// or the SH record (SH+ when Plus is set, with its second card), or the SI record with its SI+
// card. The generator's record of that model type when it has one (overwritten by the cards),
// else a new one with every value 0 added to its stabilizer list. Null for a letter of no
// class; a card that does not read leaves its reason in ErrorText.
TBPAStabilizerCards* CreateBPAStabilizerByCode(TPowerSystem& ps, TGen& generator, char letter, const std::string& card,
                                               std::string& errorText);
TBPAStabilizerCards* CreateBPASHStabilizer(TPowerSystem& ps, TGen& generator, bool plus, const std::string& shCard,
                                           const std::string& shPlusCard, std::string& errorText);
TBPAStabilizerCards* CreateBPASIStabilizer(TPowerSystem& ps, TGen& generator, const std::string& siCard,
                                           const std::string& siPlusCard, std::string& errorText);

// The stabilizer class of a model id (4000 the family base); null for an id this program
// does not have.
const TTSModelClass* StabilizerClassOfId(int modelId);

// Appends the stabilizer classes, in the family's order: IEEEST, IEE2ST, PSS2A, PSS2B,
// PSSSB, STAB1, STAB2A, STAB3, STAB4, WSCCST, PTIST1, PTIST3, ST2CUT, STBSVC, PFQRG, BPA_SP,
// BPA_SS, BPA_SF, BPA_SG, BPA_SH, BPA_SHPLUS, BPA_SI. Every listing of the family's classes
// reads it.
void ListStabilizerClasses(std::vector<const TTSModelClass*>& list);
// The family base and those classes as object types of the case (the stabilizer group of
// the class registry).
void ListStabilizerGroup(std::vector<const TKyObjectClass*>& list);

// Reads Count framed stabilizer records of the native case file into the generator's
// stabilizer list (a later record of a model type replaces an earlier one); an unknown id
// is skipped by its size and logged ("Unknown stabilizer model found with Model ID ...").
// False with the reason when the block is damaged.
bool ReadStabilizerList(TKyStream& stream, int version, int count, TPowerSystem& ps, TGen& generator,
                        TTSGenericObjectList& list, std::string& errorText);

}  // namespace ky
