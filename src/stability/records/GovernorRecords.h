// The governor (turbine-governor) model records of a generator: the steam governors TGOV1,
// TGOV2, TGOV3, IEEEG1, IEESGO and CRCMGV, the boiler-turbine TGOV5 and the multi-mass shaft
// SHAF25, the gas turbine governors GAST (PTI form), GAST2A and GASTWD, the diesel governors
// DEGOV and DEGOV1 and W2301, the general governors GGOV1, GGOV2 and GGOV3, the wind turbine
// governors WNDTGE and WNDTRB, the hydro governors (HYGOV, HYGOV2, HYG3, HYGOV4, HYST1, PIDGOV,
// WPIDHY, WEHGOV, WESGOV, IEEEG2 and IEEEG3 in its PTI and GE forms), the WSCC hydro governors
// GPWSCC and G2WSCC and the WECC governors WSIEG1, URGS3T, GAST_GE, WSHYDD and WSHYGP; the
// reader of a generator's governor list from the native case file and the class lists the
// model choosers and the object-type registry use.
//
// Every model keeps its parameters in the vectors. What a model is (its name, id, engine
// class, foreign support, its parameters with their headers, descriptions, defaults and
// checks, and its GE record counts) is one sheet of data read by the model's descriptor.
// The texts of field types that are not parameters of a model come from the governor table
// (GovernorFieldTexts.h), the gas turbine family's descriptions first for its models.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "stability/records/BPACardLayouts.h"
#include "stability/records/TSModelLists.h"

namespace ky {

// The base of the governor records built on a sheet: defaults and checks come from it.
class TTSGovernorSheetRecord : public TTSGenericGovernor {
 public:
  using TTSGenericGovernor::TTSGenericGovernor;
  void SetDefaultValues() override;
  int ParameterCheck(int index, std::uint16_t fieldType, int subIndex, double value, double timeStep,
                     bool autoCorrect, bool& notZeroFlag, std::string& message) override;
  std::string GEDYD_SetMissingParameterDefault(int geIndex) override;
  // Also a negative time constant of those a step rule checks, and a droop that is negative
  // (or 0 where the governor divides by it).
  std::string UnsoundParameterError(int index) const override;
};

#define KY_TS_GOVERNOR_CLASS(Name, Parent)        \
  class Name : public Parent {                    \
   public:                                        \
    using Parent::Parent;                         \
    static const TTSModelClass& StaticClass();    \
    const TKyObjectClass& Class() const override; \
  };

// The gas turbine family base (model type "Generic", id 3000, no parameters): its models
// take its descriptions before the governor table's.
KY_TS_GOVERNOR_CLASS(TGASTGenericGovernor, TTSGovernorSheetRecord)
// The wind turbine family base (model type "Generic", id 3000, no parameters): its models
// take its descriptions before the governor table's.
KY_TS_GOVERNOR_CLASS(TTSGenericWindGovernor, TTSGovernorSheetRecord)
// The hydro family base and the WSCC hydro family base (model type "Generic", id 3000, no
// parameters): their models take their texts before the governor table's.
KY_TS_GOVERNOR_CLASS(TGenericHydroGovernor, TTSGovernorSheetRecord)
KY_TS_GOVERNOR_CLASS(TGenericWSCCGovernor, TTSGovernorSheetRecord)

KY_TS_GOVERNOR_CLASS(TCRCMGVGovernor, TTSGovernorSheetRecord)
KY_TS_GOVERNOR_CLASS(TDEGOVGovernor, TTSGovernorSheetRecord)
KY_TS_GOVERNOR_CLASS(TDEGOV1Governor, TTSGovernorSheetRecord)
KY_TS_GOVERNOR_CLASS(TIEEEG1Governor, TTSGovernorSheetRecord)
KY_TS_GOVERNOR_CLASS(TIEESGOGovernor, TTSGovernorSheetRecord)
KY_TS_GOVERNOR_CLASS(TTGOV1Governor, TTSGovernorSheetRecord)
KY_TS_GOVERNOR_CLASS(TTGOV2Governor, TTSGovernorSheetRecord)
KY_TS_GOVERNOR_CLASS(TTGOV3Governor, TTSGovernorSheetRecord)
KY_TS_GOVERNOR_CLASS(TTGOV5Governor, TTSGovernorSheetRecord)
KY_TS_GOVERNOR_CLASS(TSHAF25Governor, TTSGovernorSheetRecord)
KY_TS_GOVERNOR_CLASS(TW2301Governor, TTSGovernorSheetRecord)
KY_TS_GOVERNOR_CLASS(TGASTGovernor, TGASTGenericGovernor)
KY_TS_GOVERNOR_CLASS(TGAST2AGovernor, TGASTGenericGovernor)
KY_TS_GOVERNOR_CLASS(TGASTWDGovernor, TGASTGenericGovernor)
// The general governor and its two extensions, which keep its 35 parameters and append
// their own; the GE record of all three is in another order (the class carries the map).
KY_TS_GOVERNOR_CLASS(TGGOV1Governor, TTSGovernorSheetRecord)
KY_TS_GOVERNOR_CLASS(TGGOV2Governor, TGGOV1Governor)
KY_TS_GOVERNOR_CLASS(TGGOV3Governor, TGGOV1Governor)
KY_TS_GOVERNOR_CLASS(TWndtgeGovernor, TTSGenericWindGovernor)
KY_TS_GOVERNOR_CLASS(TWndtrbGovernor, TTSGenericWindGovernor)
// The hydro governors, the IEEE hydro governors (IEEEG3 in a PTI and a GE form), the WSCC
// hydro governors and the WECC governors WSIEG1, URGS3T with its GE form GAST_GE, WSHYDD and
// WSHYGP.
KY_TS_GOVERNOR_CLASS(THYGOVGovernor, TGenericHydroGovernor)
KY_TS_GOVERNOR_CLASS(THYGOV2Governor, TGenericHydroGovernor)
KY_TS_GOVERNOR_CLASS(THYG3Governor, TGenericHydroGovernor)
KY_TS_GOVERNOR_CLASS(THYGOV4Governor, TGenericHydroGovernor)
KY_TS_GOVERNOR_CLASS(THYST1Governor, TGenericHydroGovernor)
KY_TS_GOVERNOR_CLASS(TIEEEG2Governor, TTSGovernorSheetRecord)
KY_TS_GOVERNOR_CLASS(TIEEEG3Governor, TTSGovernorSheetRecord)
KY_TS_GOVERNOR_CLASS(TIEEEG3_GE_Governor, TTSGovernorSheetRecord)
KY_TS_GOVERNOR_CLASS(TPIDGOVGovernor, TGenericHydroGovernor)
KY_TS_GOVERNOR_CLASS(TWPIDHYGovernor, TGenericHydroGovernor)
KY_TS_GOVERNOR_CLASS(TWEHGOVGovernor, TGenericHydroGovernor)
KY_TS_GOVERNOR_CLASS(TWESGOVGovernor, TGenericHydroGovernor)
KY_TS_GOVERNOR_CLASS(TGPWSCCGovernor, TGenericWSCCGovernor)
KY_TS_GOVERNOR_CLASS(TG2WSCCGovernor, TGenericWSCCGovernor)
KY_TS_GOVERNOR_CLASS(TWSIEG1Governor, TTSGenericWindGovernor)
KY_TS_GOVERNOR_CLASS(TURGS3TGovernor, TTSGovernorSheetRecord)
KY_TS_GOVERNOR_CLASS(TGASTGEGovernor, TURGS3TGovernor)
KY_TS_GOVERNOR_CLASS(TWSHYDDGovernor, TGenericHydroGovernor)
KY_TS_GOVERNOR_CLASS(TWSHYGPGovernor, TGenericHydroGovernor)

// ---- The BPA card governors (GovernorBPACards.cpp) ----

// The base of the BPA governor records: the governor card with the turbine card that follows
// it (G and H: one card; GW, GS: a governor and a turbine card; GL: a governor and a TB card;
// GJ, GK: a governor, a GA and a TB card; GI: the GI, GI+, GA and TB cards). Readers answer
// false with the reason, and set nothing of that card, when a field holds no number or an MW
// field meets a generator without an MVA base.
class TBPAGenericGovernor : public TTSGovernorSheetRecord {
 public:
  using TTSGovernorSheetRecord::TTSGovernorSheetRecord;
  static const TTSModelClass& StaticClass();
  const TKyObjectClass& Class() const override;

  // Governor card field N (a zero width outside the card).
  TBPACardField BPACardField(int field) const;
  bool IsBPACardFieldUnused(int) const { return false; }
  // The governor card, and for GL its TB card (ignored by the others; empty: none).
  bool ReadBPACard(const std::string& governorCard, const std::string& secondCard, std::string& errorText);
  // The card set of GJ, GK and GI: governor card, GI+ card (GI), GA card, TB card; an empty
  // text leaves that card's parameters as they are. True and nothing read for the others.
  bool ReadBPACardSet(const std::string& governorCard, const std::string& giPlusCard, const std::string& gaCard,
                      const std::string& tbCard, std::string& errorText);
  // How many governor-card fields the GW and GS cards are written with (0 the others).
  int NumberOfGovernorCardFields() const;
  bool IsTurbineCardFieldUnused(int field) const;
  // The TW, TA, TB or TC card; false without a reason for a model that takes none.
  bool ReadBPATurbineCard(const std::string& card, std::string& errorText);
  // The turbine card from column 17 on (empty for a model without one).
  std::string BPATurbineCardText() const;
  // The last parameter the governor cards carry (GL, GJ, GK, GI; 0 the others).
  int LastGovernorCardParameter() const;
  // The cards before the turbine card (GL, GJ, GK, GI); answers how many.
  int WriteBPAGovernorCards(std::vector<std::string>& lines) const;
  int WriteBPACards(std::vector<std::string>& lines) const override;
  // The layouts of the record's cards in the order written (Writing false: as read).
  std::vector<TBPACard> BPACards(bool writing) const;
  // The turbine card's fields the model leaves blank, in order.
  std::vector<int> UnusedTurbineFields() const;
};

KY_TS_GOVERNOR_CLASS(TBPAGGovernor, TBPAGenericGovernor)
KY_TS_GOVERNOR_CLASS(TBPAHGovernor, TBPAGenericGovernor)
KY_TS_GOVERNOR_CLASS(TBPAGenericGTGovernor, TBPAGenericGovernor)
KY_TS_GOVERNOR_CLASS(TBPAGWTWGovernor, TBPAGenericGTGovernor)
KY_TS_GOVERNOR_CLASS(TBPAGSGenericGovernor, TBPAGenericGTGovernor)
KY_TS_GOVERNOR_CLASS(TBPAGSTAGovernor, TBPAGSGenericGovernor)
KY_TS_GOVERNOR_CLASS(TBPAGSTBGovernor, TBPAGSGenericGovernor)
KY_TS_GOVERNOR_CLASS(TBPAGSTCGovernor, TBPAGSGenericGovernor)
KY_TS_GOVERNOR_CLASS(TBPATBGovernor, TBPAGenericGovernor)
KY_TS_GOVERNOR_CLASS(TBPAGLTBGovernor, TBPATBGovernor)
KY_TS_GOVERNOR_CLASS(TBPAGATBGovernor, TBPATBGovernor)
KY_TS_GOVERNOR_CLASS(TBPAGJGATBGovernor, TBPAGATBGovernor)
KY_TS_GOVERNOR_CLASS(TBPAGKGATBGovernor, TBPAGATBGovernor)
KY_TS_GOVERNOR_CLASS(TBPAGIGATBGovernor, TBPAGATBGovernor)

#undef KY_TS_GOVERNOR_CLASS

// The BPA governor of a card letter for the generator: G (GG), H (GH), L (GL), W (GW), S with
// the turbine letter A, B or C (GS); I, J and K with the card set below. The generator's
// record of that model type when it has one (overwritten by the cards), else a new one with
// every value 0 added to its governor list. The governor card is read, then the turbine card
// when one is given (empty: none). Null for a letter of no class; a card that does not read
// leaves its reason in ErrorText (a new record stays in the list).
TBPAGenericGovernor* CreateBPAGovernorByCode(TPowerSystem& ps, TGen& generator, char letter, char turbineLetter,
                                             const std::string& governorCard, const std::string& turbineCard,
                                             std::string& errorText);
TBPAGenericGovernor* CreateBPAGATBGovernorByCode(TPowerSystem& ps, TGen& generator, char letter,
                                                 const std::string& governorCard, const std::string& giPlusCard,
                                                 const std::string& gaCard, const std::string& tbCard,
                                                 std::string& errorText);

// ---- The six-point nonlinear gain table (gate position, then power, per point) ----

// The parameter index of TSGv or TSPgv at a sub-index of a table whose first parameter is
// firstIndex and whose first point has firstSub (0 outside the table); lastSub is set to
// firstSub + 5.
int NonlinearGainHasParameter(std::uint16_t fieldType, int subIndex, int& lastSub, int firstSub, int firstIndex);
// The field type and sub-index of a parameter index of such a table; false (nothing set)
// outside its twelve parameters.
bool NonlinearGainParameterByIndex(int index, int firstIndex, int firstSub, int& subIndex, std::uint16_t& fieldType);
// Sets the first count points (at most six) of the table from (Gv1, Pgv1, ... Gv6, Pgv6);
// nothing when firstIndex is below 1.
void SetNonlinearGainPoints(TTSGenericObject& record, int firstIndex, int count, const std::vector<double>& points);

// ---- Factories and lists ----

// The governor class of a model id (3000 the family base); null when unknown.
const TTSModelClass* GovernorClassOfId(int modelId);
// Reads Count framed governor records of a generator into its list (a later record of a
// model replaces an earlier one; an unknown id is skipped by its size and logged). False
// with the reason when the block is damaged.
bool ReadGovernorList(TKyStream& stream, int version, int count, TPowerSystem& ps, TGen& generator,
                      TTSGenericObjectList& list, std::string& errorText);
// The governor model classes in the order of the model choosers and the catalogue (the
// classes this program has, in their places).
void ListGovernorClasses(std::vector<const TTSModelClass*>& list);
// Every governor class the case file names by id (the object-type registry).
void ListGovernorGroup(std::vector<const TKyObjectClass*>& list);

}  // namespace ky
