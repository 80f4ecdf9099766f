// The machine model records: descriptors, parameters, checks, fields and binary records.
#include "stability/records/MachineModels.h"

#include <algorithm>
#include <array>
#include <utility>

#include "case/PowerSystem.h"
#include "foundation/KyStream.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "foundation/TaggedRecordStream.h"
#include "foundation/TextToNumber.h"
#include "network/buses/Gen.h"
#include "objects/FieldTypeTable.h"
#include "stability/records/InductionMachineModels.h"
#include "stability/records/OtherModels.h"
#include "stability/records/SVCModels.h"
#include "stability/records/TSModelLists.h"

namespace ky {

namespace {

// Field types of the machine parameters.
constexpr std::uint16_t kTa = 1806;
constexpr std::uint16_t kMachineModelsH = 1816;
constexpr std::uint16_t kMachineModelsD = 1817;
constexpr std::uint16_t kRcomp = 1818;
constexpr std::uint16_t kXcomp = 1819;
constexpr std::uint16_t kMachineModelsRa = 1820;
constexpr std::uint16_t kS1 = 1821;
// One field type covers a family of quantities told apart by a sub-index: for this one 0 is Xd, 1
// is Xdp and 2 is Xdpp. kXq, kTdo, kTqo and kS1 work the same way, so a lookup needs the pair and
// not the type alone.
constexpr std::uint16_t kXd = 1822;
constexpr std::uint16_t kXq = 1823;
constexpr std::uint16_t kTdo = 1824;
constexpr std::uint16_t kTqo = 1825;
constexpr std::uint16_t kXl = 1826;
constexpr std::uint16_t kAccel = 1827;
constexpr std::uint16_t kPfac = 1828;
constexpr std::uint16_t kQfac = 1829;
constexpr std::uint16_t kAf = 2356;
constexpr std::uint16_t kTdc = 2579;
constexpr std::uint16_t kMachineModelsEMWS = 2787;

using TLevel = TGENCLSMachineModel::TLevel;
using TMember = float TTSSynchValues::*;

// One parameter of a model of the GENCLS line: field type, sub-index, name, record field.
struct TMachineModelsRow {
  std::uint16_t FieldType;
  int SubIndex;
  const char* Name;
  // A pointer to member, so one shared table serves all records: ParameterValue applies it to the
  // values_ of the record at hand.
  TMember Member;
};

using MachineModelsV = TTSSynchValues;

// The order of the rows is the parameter numbering: ParameterValue takes index 1 from the first
// row, so index 4 of GENCLS is Xdp. Moving a row renumbers the parameters for whoever asks by
// index. The vector is built on the first call and then shared by reference.
const std::vector<TMachineModelsRow>& GENCLSRows() {
  static const std::vector<TMachineModelsRow> rows = {{kMachineModelsH, 0, "H", &MachineModelsV::H},       {kMachineModelsD, 0, "D", &MachineModelsV::D},
                                         {kMachineModelsRa, 0, "Ra", &MachineModelsV::Ra},    {kXd, 1, "Xdp", &MachineModelsV::Xdp},
                                         {kRcomp, 0, "Rcomp", &MachineModelsV::Rcomp}, {kXcomp, 0, "Xcomp", &MachineModelsV::Xcomp}};
  return rows;
}

// Index 4 is Xd here and Xdp moves to 6, so an index has a meaning only together with its level.
// Ra stays at 3 in this list and in the longer ones, which GEDYD_SetMissingParameterDefault relies
// on.
const std::vector<TMachineModelsRow>& GENSALRows() {
  static const std::vector<TMachineModelsRow> rows = {
      {kMachineModelsH, 0, "H", &MachineModelsV::H},         {kMachineModelsD, 0, "D", &MachineModelsV::D},          {kMachineModelsRa, 0, "Ra", &MachineModelsV::Ra},
      {kXd, 0, "Xd", &MachineModelsV::Xd},      {kXq, 0, "Xq", &MachineModelsV::Xq},       {kXd, 1, "Xdp", &MachineModelsV::Xdp},
      {kXd, 2, "Xdpp=Xqpp", &MachineModelsV::Xdpp}, {kXl, 0, "Xl", &MachineModelsV::Xl},  {kTdo, 0, "Tdop", &MachineModelsV::Tdop},
      {kTdo, 1, "Tdopp", &MachineModelsV::Tdopp}, {kTqo, 1, "Tqopp", &MachineModelsV::Tqopp}, {kS1, 0, "S(1.0)", &MachineModelsV::S10},
      {kS1, 1, "S(1.2)", &MachineModelsV::S12}, {kRcomp, 0, "RComp", &MachineModelsV::Rcomp}, {kXcomp, 0, "XComp", &MachineModelsV::Xcomp}};
  return rows;
}

// GENROU's first 15 parameters (GENDCO and GENSDO keep them and add one).
std::vector<TMachineModelsRow> GENROUCore() {
  // Returned by value because GENROURows, GENDCORows and GENSDORows each append to a copy of their
  // own. As these rows come first, whatever is appended starts at index 16.
  return {{kMachineModelsH, 0, "H", &MachineModelsV::H},           {kMachineModelsD, 0, "D", &MachineModelsV::D},          {kMachineModelsRa, 0, "Ra", &MachineModelsV::Ra},
          {kXd, 0, "Xd", &MachineModelsV::Xd},        {kXq, 0, "Xq", &MachineModelsV::Xq},       {kXd, 1, "Xdp", &MachineModelsV::Xdp},
          {kXq, 1, "Xqp", &MachineModelsV::Xqp},      {kXd, 2, "Xdpp=Xqpp", &MachineModelsV::Xdpp}, {kXl, 0, "Xl", &MachineModelsV::Xl},
          {kTdo, 0, "Tdop", &MachineModelsV::Tdop},   {kTqo, 0, "Tqop", &MachineModelsV::Tqop},  {kTdo, 1, "Tdopp", &MachineModelsV::Tdopp},
          {kTqo, 1, "Tqopp", &MachineModelsV::Tqopp}, {kS1, 0, "S(1.0)", &MachineModelsV::S10},  {kS1, 1, "S(1.2)", &MachineModelsV::S12}};
}

const std::vector<TMachineModelsRow>& GENROURows() {
  static const std::vector<TMachineModelsRow> rows = [] {
    std::vector<TMachineModelsRow> r = GENROUCore();
    r.push_back({kRcomp, 0, "RComp", &MachineModelsV::Rcomp});
    r.push_back({kXcomp, 0, "XComp", &MachineModelsV::Xcomp});
    return r;
  }();
  return rows;
}

// A list of its own rather than an extension of GENROUCore, since Xqpp has a row and a field to
// itself at index 9, which pushes Xl to 10 and the time constants to 11 to 14. In the shorter
// lists one value serves both axes.
const std::vector<TMachineModelsRow>& GENTPFRows() {
  static const std::vector<TMachineModelsRow> rows = {
      {kMachineModelsH, 0, "H", &MachineModelsV::H},           {kMachineModelsD, 0, "D", &MachineModelsV::D},            {kMachineModelsRa, 0, "Ra", &MachineModelsV::Ra},
      {kXd, 0, "Xd", &MachineModelsV::Xd},        {kXq, 0, "Xq", &MachineModelsV::Xq},         {kXd, 1, "Xdp", &MachineModelsV::Xdp},
      {kXq, 1, "Xqp", &MachineModelsV::Xqp},      {kXd, 2, "Xdpp", &MachineModelsV::Xdpp},     {kXq, 2, "Xqpp", &MachineModelsV::XqppTPF},
      {kXl, 0, "Xl", &MachineModelsV::Xl},        {kTdo, 0, "Tdop", &MachineModelsV::Tdop},    {kTqo, 0, "Tqop", &MachineModelsV::Tqop},
      {kTdo, 1, "Tdopp", &MachineModelsV::Tdopp}, {kTqo, 1, "Tqopp", &MachineModelsV::Tqopp},  {kS1, 0, "S(1.0)", &MachineModelsV::S10},
      {kS1, 1, "S(1.2)", &MachineModelsV::S12},   {kRcomp, 0, "RComp", &MachineModelsV::Rcomp}, {kXcomp, 0, "XComp", &MachineModelsV::Xcomp},
      {kAccel, 0, "Accel", &MachineModelsV::Accel}};
  return rows;
}

const std::vector<TMachineModelsRow>& GENCCRows() {
  static const std::vector<TMachineModelsRow> rows = [] {
    // Starts from the 19 rows of GENTPF, so Pfac and Qfac become indexes 20 and 21, the numbers
    // that the last two entries of kGECC refer to.
    std::vector<TMachineModelsRow> r = GENTPFRows();
    r.push_back({kPfac, 0, "Pfac", &MachineModelsV::Pfac});
    r.push_back({kQfac, 0, "Qfac", &MachineModelsV::Qfac});
    return r;
  }();
  return rows;
}

const std::vector<TMachineModelsRow>& GENDCORows() {
  static const std::vector<TMachineModelsRow> rows = [] {
    std::vector<TMachineModelsRow> r = GENROUCore();
    r.push_back({kTa, 0, "Ta", &MachineModelsV::Ta});
    return r;
  }();
  return rows;
}

const std::vector<TMachineModelsRow>& GENSDORows() {
  static const std::vector<TMachineModelsRow> rows = [] {
    std::vector<TMachineModelsRow> r = GENROUCore();
    r.push_back({kTdc, 0, "Tdc", &MachineModelsV::Tdc});
    return r;
  }();
  return rows;
}

// The level picks the list, so classes on one level share it: GENSAE is registered with level
// GENSAL and GENROE with GENROU. The return after the switch serves only a value outside the
// enumeration.
const std::vector<TMachineModelsRow>& RowsOf(TLevel level) {
  switch (level) {
    case TLevel::GENCLS: return GENCLSRows();
    case TLevel::GENSAL: return GENSALRows();
    case TLevel::GENROU: return GENROURows();
    case TLevel::GENTPF: return GENTPFRows();
    case TLevel::GENCC: return GENCCRows();
    case TLevel::GENDCO: return GENDCORows();
    case TLevel::GENSDO: return GENSDORows();
  }
  return GENCLSRows();
}

// Tells whether a level includes the data of another one. The levels branch after GENROU, so
// comparing their numbers would not do: GENDCO includes GENROU but not GENTPF, while GENCC
// includes GENTPF, GENROU and GENSAL.
bool AtLeast(TLevel level, TLevel part) {
  switch (part) {
    case TLevel::GENCLS: return true;
    case TLevel::GENSAL: return level != TLevel::GENCLS;
    case TLevel::GENROU: return level != TLevel::GENCLS && level != TLevel::GENSAL;
    case TLevel::GENTPF: return level == TLevel::GENTPF || level == TLevel::GENCC;
    case TLevel::GENCC: return level == TLevel::GENCC;
    case TLevel::GENDCO: return level == TLevel::GENDCO;
    case TLevel::GENSDO: return level == TLevel::GENSDO;
  }
  return false;
}

// The parameter list of the descriptor from the rows.
std::vector<TTSParameter> ParametersOf(const std::vector<TMachineModelsRow>& rows) {
  // Keeps the row order, so the parameter numbers of the descriptor are those of ParameterValue.
  // The member pointers stay behind in the rows.
  std::vector<TTSParameter> list;
  for (const TMachineModelsRow& r : rows) list.push_back({r.FieldType, r.SubIndex, r.Name});
  return list;
}

// ---- Shared column headers and descriptions of the synchronous machines ----

std::u16string SharedHeader(std::uint16_t t, int l) {
  // An empty result means that the type has no such sub-index: (kXd, 2) gives Xdpp, (kXd, 3)
  // nothing. The level is not looked at, so (kXq, 2) gives Xqpp even for GENSAL; when availability
  // is asked, GridOffered screens the pair first.
  switch (t) {
    case kTa: return l == 0 ? u"Ta" : u"";
    case kMachineModelsH: return l == 0 ? u"H" : u"";
    case kMachineModelsD: return l == 0 ? u"D" : u"";
    case kMachineModelsRa: return l == 0 ? u"Ra" : u"";
    case kS1: return l == 0 ? u"S(1.0)" : (l == 1 ? u"S(1.2)" : u"");
    case kXd: return l == 0 ? u"Xd" : (l == 1 ? u"Xdp" : (l == 2 ? u"Xdpp" : u""));
    case kXq: return l == 0 ? u"Xq" : (l == 1 ? u"Xqp" : (l == 2 ? u"Xqpp" : u""));
    case kTdo: return l == 0 ? u"Tdop" : (l == 1 ? u"Tdopp" : u"");
    case kTqo: return l == 0 ? u"Tqop" : (l == 1 ? u"Tqopp" : u"");
    case kXl: return l == 0 ? u"Xl" : u"";
    case kAccel: return l == 0 ? u"Accel. Factor" : u"";
    case kPfac: return l == 0 ? u"Pfac" : u"";
    case kQfac: return l == 0 ? u"Qfac" : u"";
    case kTdc: return l == 0 ? u"Tdc" : u"";
    case kMachineModelsEMWS: return l == 0 ? u"EMWS" : u"";
    default: return {};
  }
}

// Has to name the same types as the cases of SharedHeader. A type listed only there would not get
// its header through OwnFieldHeader, and one listed only here would get an empty header instead of
// the parent class's answer.
bool HasSharedHeader(std::uint16_t t) {
  switch (t) {
    case kTa: case kMachineModelsH: case kMachineModelsD: case kMachineModelsRa: case kS1: case kXd: case kXq: case kTdo:
    case kTqo: case kXl: case kAccel: case kPfac: case kQfac: case kTdc: case kMachineModelsEMWS: return true;
    default: return false;
  }
}

// The descriptor of the synchronous machines: the grid fields of the GENCLS line (Level
// set) or of GENTRA (none), their headers and descriptions.
class TTSSynchMachineClass : public TTSModelClass {
 public:
  TTSSynchMachineClass(TKyObjectClassSpec spec, TTSModelInfo info, std::optional<TLevel> level)
      : TTSModelClass(std::move(spec), std::move(info)), level_(level) {}

 protected:
  // The highest sub-index of a grid field (-1: not one) and whether a sub-index is offered.
  int GridHighest(std::uint16_t t) const {
    switch (t) {
      case kMachineModelsH: case kMachineModelsD: return 0;
      default: break;
    }
    // Without a level, as for the generic, GENTRA and BPA machines, H and D above are the only
    // grid fields; other types go to the parent class.
    if (!level_) return -1;
    const TLevel level = *level_;
    switch (t) {
      case kRcomp: case kXcomp: case kMachineModelsRa: return 0;
      // For GENCLS the highest sub-index is 1 although Xd itself (0) is not offered; GridOffered
      // takes care of that gap.
      case kXd: return AtLeast(level, TLevel::GENSAL) ? 2 : 1;
      case kS1: case kTdo: case kTqo: return AtLeast(level, TLevel::GENSAL) ? 1 : -1;
      case kXl: return AtLeast(level, TLevel::GENSAL) ? 0 : -1;
      case kXq:
        // Tested from the richest level down, as the first match returns: GENTPF has Xq, Xqp and
        // Xqpp (2), GENROU has Xq and Xqp (1), GENSAL only Xq (0). In the reverse order GENTPF
        // would stop at 0.
        if (AtLeast(level, TLevel::GENTPF)) return 2;
        if (AtLeast(level, TLevel::GENROU)) return 1;
        return AtLeast(level, TLevel::GENSAL) ? 0 : -1;
      case kAccel: return AtLeast(level, TLevel::GENTPF) ? 0 : -1;
      case kPfac: case kQfac: return AtLeast(level, TLevel::GENCC) ? 0 : -1;
      default: return -1;
    }
  }
  bool GridOffered(std::uint16_t t, int l) const {
    const int highest = GridHighest(t);
    if (highest < 0 || l < 0 || l > highest) return false;
    if (!level_) return true;
    // These are the holes below the highest sub-index. GENCLS has Xdp (1) but no Xd (0), and
    // GENSAL has Tqopp (1) but no Tqop (0), so a comparison with the highest value alone would
    // offer fields that the level lacks.
    if (t == kXd && l == 0) return AtLeast(*level_, TLevel::GENSAL);
    if (t == kTqo && l == 0) return AtLeast(*level_, TLevel::GENROU);
    return true;
  }

  std::u16string OwnFieldAvail(std::uint16_t t, int l, int& highest) const override {
    const int grid = GridHighest(t);
    // Types that are no grid field of this level are left to the parent class; Ta of GENDCO goes
    // this way.
    if (grid < 0) return TTSModelClass::OwnFieldAvail(t, l, highest);
    // Set before the offer is tested, so the caller learns the range even when the answer for this
    // sub-index is empty: (kXd, 0) of GENCLS returns no text and a highest value of 1.
    highest = grid;
    if (!GridOffered(t, l)) return {};
    // These single-valued fields take the general caption of their type. Xq joins them only while
    // it stands alone (GENSAL, highest 0); from GENROU on the shared header is needed to tell Xq
    // from Xqp.
    if (t == kRcomp || t == kXcomp || t == kMachineModelsRa || t == kXl || t == kPfac || t == kQfac || t == kMachineModelsH ||
        t == kMachineModelsD || (t == kXq && grid == 0))
      return FieldTypeCaption(t);
    return SharedHeader(t, l);
  }
  std::u16string OwnFieldHeader(std::uint16_t t, int l) const override {
    if (HasSharedHeader(t)) return SharedHeader(t, l);
    return TTSModelClass::OwnFieldHeader(t, l);
  }
  std::u16string OwnFieldDescription(std::uint16_t t, int l) const override {
    if (t == kMachineModelsH) return u"Inertia constant, sec";
    if (t == kMachineModelsD) return u"Damping factor, pu";
    if (t == kMachineModelsEMWS) return u"EMWS";
    if (!level_) return TTSModelClass::OwnFieldDescription(t, l);
    const TLevel level = *level_;
    const bool sal = AtLeast(level, TLevel::GENSAL);
    const bool rou = AtLeast(level, TLevel::GENROU);
    switch (t) {
      case kRcomp: return u"Compensating resistance for voltage control, pu";
      case kXcomp: return u"Compensating reactance for voltage control, pu";
      case kMachineModelsRa: return u"Stator resistance, pu";
      case kXd:
        // Comes before the level test because Xdp is the one kXd value that GENCLS has. Below
        // GENSAL the other sub-indexes get an empty text.
        if (l == 1) return u"Direct axis transient reactance";
        if (!sal) return {};
        return l == 0 ? u"Direct axis synchronous reactance"
                      : (l == 2 ? u"Direct axis subtransient reactance" : u"");
      case kS1:
        // A break leads to the parent class's description at the end of the method, whereas an
        // empty string returned from a case is final. Here the first way is for a level without
        // saturation data, the second for a sub-index above 1.
        if (!sal) break;
        return l == 0 ? u"Saturation factor at 1.0 pu flux"
                      : (l == 1 ? u"Saturation factor at 1.2 pu flux" : u"");
      case kXq:
        if (!sal) break;
        // GENSAL has a single Xq, so the sub-index is not looked at; from GENROU on it decides
        // between the axis values.
        if (!rou) return u"Quadrature axis synchronous reactance";
        if (l == 0) return u"Quadrature axis synchronous reactance";
        if (l == 1) return u"Quadrature axis transient reactance";
        return l == 2 && AtLeast(level, TLevel::GENTPF) ? u"Quadrature axis subtransient reactance" : u"";
      case kTdo:
        if (!sal) break;
        return l == 0 ? u"Open circuit direct axis transient time constant"
                      : (l == 1 ? u"Open circuit direct axis subtransient time constant" : u"");
      case kTqo:
        if (!sal) break;
        // Needs no test of rou: Tqopp exists from GENSAL on, while Tqop starts with GENROU.
        if (l == 1) return u"Quadrature axis subtransient time constant";
        return l == 0 && rou ? u"Quadrature axis transient time constant" : u"";
      case kXl:
        if (!sal) break;
        return u"Stator leakage reactance";
      case kAccel:
        if (!AtLeast(level, TLevel::GENTPF)) break;
        return u"Acceleration factor";
      case kPfac:
        if (!AtLeast(level, TLevel::GENCC)) break;
        return u"Real power participation faction";
      case kQfac:
        if (!AtLeast(level, TLevel::GENCC)) break;
        return u"Reactive power participation faction";
      default: break;
    }
    return TTSModelClass::OwnFieldDescription(t, l);
  }

 private:
  std::optional<TLevel> level_;
};

// ---- Descriptors ----

const std::vector<std::uint16_t> kImpedanceFields = {kRcomp, kXcomp, kMachineModelsRa, kXd, kXq, kXl};
const std::vector<std::uint16_t> kPowerFields = {kMachineModelsH, kMachineModelsD};

// Fills in what the machine descriptors have in common; the callers add parameter lists, base
// fields and the factory. The strings come by value so that they can be moved into place.
TTSModelInfo MachineInfo(std::string type, int id, unsigned support, bool fully, std::string engine) {
  TTSModelInfo info;
  info.ModelType = std::move(type);
  info.KindName = "Machine Model";
  info.ModelId = id;
  info.Support = support;
  info.FullySupported = fully;
  info.EngineClass = std::move(engine);
  info.Attachment = TTSAttachment::Gen;
  return info;
}

// A model of the GENCLS line: its rows, fewest values, GE positions and fewest GE values.
TTSModelInfo LineInfo(TTSModelInfo info, TLevel level, int minSingles, std::vector<int> gePositions,
                      int geMin) {
  // The count and the parameter list both come from the rows and so cannot drift apart when a row
  // is added. minSingles, gePositions and geMin do not follow and have to be adjusted by hand.
  const std::vector<TMachineModelsRow>& rows = RowsOf(level);
  // The values of this line live in the named fields of values_, which ParameterValue reaches
  // through the rows, and not in a vector of singles as those of GENTRA do.
  info.UsesParameterVectors = false;
  info.HasExtraRecordWord = true;
  info.SingleParameters = static_cast<int>(rows.size());
  info.MinSingleParameters = minSingles;
  info.Parameters = ParametersOf(rows);
  info.GEPositions = std::move(gePositions);
  info.GEMinParameters = geMin;
  info.ImpedanceBaseFields = kImpedanceFields;
  info.PowerBaseFields = kPowerFields;
  return info;
}

// Entry n is the row number of the value at GE position n. This list begins with 9, 10 and 11,
// which are Tdop, Tdopp and Tqopp in GENSALRows, followed by 1 and 2 for H and D. Reordering the
// rows would therefore change the meaning of a GE record. The lists are named constants because
// the commas of a brace list inside KY_TS_LINE_CLASS would split it into several macro arguments.
const std::vector<int> kGESAL = {9, 10, 11, 1, 2, 4, 5, 6, 7, 8, 12, 13, 3, 14, 15};
// In each of these lists Ra (3) follows the last value that a GE record must have: 13th after 12
// in kGESAL, 15th after 14 here, 16th after 15 in kGETPF and kGECC. A record may thus stop before
// Ra, and GEDYD_SetMissingParameterDefault has the substitute.
const std::vector<int> kGEROU = {10, 12, 11, 13, 1, 2, 4, 5, 6, 7, 8, 9, 14, 15, 3, 16, 17};
const std::vector<int> kGETPF = {11, 13, 12, 14, 1, 2, 4, 5, 6, 7, 8, 9, 10, 15, 16, 3, 17, 18, 19};
const std::vector<int> kGECC = {11, 13, 12, 14, 1, 2, 4, 5, 6, 7, 8, 9, 10, 15, 16, 3, 17, 18, 19, 20, 21};

template <class T>
std::function<std::unique_ptr<TTSGenericObject>(TPowerSystem*, TKyObject*)> Maker() {
  // Hides the constructor of T behind one signature, so a descriptor can create its class without
  // the caller naming the type. The caller owns the object through the base pointer.
  return [](TPowerSystem* s, TKyObject* o) { return std::unique_ptr<TTSGenericObject>(std::make_unique<T>(s, o)); };
}

template <class T>
TTSModelInfo WithMaker(TTSModelInfo info) {
  info.Make = Maker<T>();
  return info;
}

// Reads a single; false at the end of the stream.
bool MachineModelsReadSingle(TKyStream& s, float& value) { return s.ReadValue(value); }

}  // namespace

// ---------------------------------------------------------------------------------------
// Descriptors of the classes

const TTSModelClass& TTSGenericMachineModel::StaticClass() {
  // A function-local static is built on the first call. Taking the parent's address runs the
  // parent's StaticClass, so the chain comes up from the root and each class has exactly one
  // descriptor object.
  static const TTSModelClass cls(
      TKyObjectClassSpec{"TTSGenericMachineModel", &TTSGenObject::StaticClass(), {}, {}, {}},
      WithMaker<TTSGenericMachineModel>(MachineInfo("Generic", 1000, KyTSSupportOwn, false, "")));
  return cls;
}

const TKyObjectClass& TTSGenericMachineModel::Class() const { return StaticClass(); }

const TTSModelClass& TTSGenericMachineModelClass() { return TTSGenericMachineModel::StaticClass(); }

bool TTSGenericMachineModel::GetFaultImpedance(double& r, double& x) const {
  // Both outputs are cleared although the answer is false, so a caller that overlooks the result
  // reads 0 and no stale numbers.
  r = 0;
  x = 0;
  return false;
}

const TTSModelClass& TTSGenericSynchMachineModel::StaticClass() {
  static const TTSSynchMachineClass cls(
      TKyObjectClassSpec{"TTSGenericSynchMachineModel", &TTSGenericMachineModel::StaticClass(), {}, {}, {}},
      [] {
        // Has the type and id of the plain generic model but assigns no Make; for id 1000
        // MachineModelClassOfId answers with TTSGenericMachineModel. This descriptor serves as the
        // parent of the synchronous machine classes.
        TTSModelInfo info = MachineInfo("Generic", 1000, KyTSSupportOwn, false, "");
        info.UsesParameterVectors = false;
        info.HasExtraRecordWord = true;
        info.PowerBaseFields = kPowerFields;
        info.ImpedanceBaseFields = kImpedanceFields;
        return info;
      }(),
      std::nullopt);
  return cls;
}

const TKyObjectClass& TTSGenericSynchMachineModel::Class() const { return StaticClass(); }

// Defines StaticClass and Class of one model. Level is used twice: in LineInfo it picks the rows,
// in the constructor it decides which grid fields are offered, so the two views of a class agree.
// #Name makes the registered class name out of the identifier and follows it when the class is
// renamed.
#define KY_TS_LINE_CLASS(Name, Parent, Type, Id, Support, Fully, Engine, Level, Min, GE, GEMin)         \
  const TTSModelClass& Name::StaticClass() {                                                           \
    static const TTSSynchMachineClass cls(                                                             \
        TKyObjectClassSpec{#Name, &Parent::StaticClass(), {}, {}, {}},                                 \
        WithMaker<Name>(LineInfo(MachineInfo(Type, Id, Support, Fully, Engine), TLevel::Level, Min, GE, GEMin)), \
        TLevel::Level);                                                                                \
    return cls;                                                                                        \
  }                                                                                                    \
  const TKyObjectClass& Name::Class() const { return StaticClass(); }

constexpr unsigned kAll = KyTSSupportAll;
constexpr unsigned kOwnPTIBPA = KyTSSupportOwn | KyTSSupportPTI | KyTSSupportBPA;
constexpr unsigned kMachineModelsOwnGE = KyTSSupportOwn | KyTSSupportGE;
constexpr unsigned kMachineModelsOwnPTI = KyTSSupportOwn | KyTSSupportPTI;

// Min against the number of rows tells what a record may leave out: GENCLS needs all 6 values,
// GENSAL 13 of 15 and GENROU 15 of 17 (both may omit the compensation), GENTPF 16 of 19 and GENCC
// 16 of 21.
KY_TS_LINE_CLASS(TGENCLSMachineModel, TTSGenericSynchMachineModel, "GENCLS", 1005, kAll, true,
                 "TTxGENCLSMachineModel", GENCLS, 6, {}, 6)
KY_TS_LINE_CLASS(TGENSALMachineModel, TGENCLSMachineModel, "GENSAL", 1010, kAll, true, "TTxGENSALMachineModel",
                 GENSAL, 13, kGESAL, 12)
KY_TS_LINE_CLASS(TGENSAEMachineModel, TGENSALMachineModel, "GENSAE", 1014, kOwnPTIBPA, true,
                 "TTxGENSAEMachineModel", GENSAL, 13, kGESAL, 12)
KY_TS_LINE_CLASS(TGENROUMachineModel, TGENSALMachineModel, "GENROU", 1015, kAll, true, "TTxGENROUMachineModel",
                 GENROU, 15, kGEROU, 14)
KY_TS_LINE_CLASS(TGENROEMachineModel, TGENROUMachineModel, "GENROE", 1020, kOwnPTIBPA, true,
                 "TTxGENROEMachineModel", GENROU, 15, kGEROU, 14)
KY_TS_LINE_CLASS(TGENTPFMachineModel, TGENROUMachineModel, "GENTPF", 1025, kMachineModelsOwnGE, false,
                 "TTxGenTPFMachineModel", GENTPF, 16, kGETPF, 15)
KY_TS_LINE_CLASS(TGENCCMachineModel, TGENTPFMachineModel, "GENCC", 1030, kMachineModelsOwnGE, false, "TTxGENROUMachineModel",
                 GENCC, 16, kGECC, 15)
KY_TS_LINE_CLASS(TGENDCOMachineModel, TGENROUMachineModel, "GENDCO", 1035, kMachineModelsOwnPTI, true,
                 "TTxGENROUMachineModel", GENDCO, 15, kGEROU, 14)
KY_TS_LINE_CLASS(TGENSDOMachineModel, TGENROUMachineModel, "GENSDO", 1040, kMachineModelsOwnGE, false,
                 "TTxGENROUMachineModel", GENSDO, 15, kGEROU, 14)

#undef KY_TS_LINE_CLASS

const TTSModelClass& TGENTRAMachineModel::StaticClass() {
  static const TTSSynchMachineClass cls(
      TKyObjectClassSpec{"TGENTRAMachineModel", &TTSGenericSynchMachineModel::StaticClass(), {}, {}, {}},
      [] {
        TTSModelInfo info = MachineInfo("GENTRA", 1060, kOwnPTIBPA, true, "TTxGENTRAMachineModel");
        // Has to equal the length of the list below, which is written out here and not taken from
        // rows.
        info.SingleParameters = 10;
        // The order is the numbering of the vector of singles, counted from 1. GridValue expects H
        // and D at 3 and 4, GetFaultImpedance asks for 1 (Ra) and 7 (Xdp), and SetDefaultValues
        // fills the values in this order, so a change here has to be carried into those three
        // methods.
        info.Parameters = {{kMachineModelsRa, 0, "Ra"},     {kTdo, 0, "Tdop"},   {kMachineModelsH, 0, "H"},       {kMachineModelsD, 0, "D"},
                           {kXd, 0, "Xd"},     {kXq, 0, "Xq"},      {kXd, 1, "Xdp"},    {kS1, 0, "S(1.0)"},
                           {kS1, 1, "S(1.2)"}, {kAf, 0, "Af"}};
        info.SkippedInTextRecord = {1};
        info.GEMinParameters = 10;
        info.ImpedanceBaseFields = kImpedanceFields;
        info.PowerBaseFields = kPowerFields;
        info.Make = Maker<TGENTRAMachineModel>();
        return info;
      }(),
      std::nullopt);
  return cls;
}

const TKyObjectClass& TGENTRAMachineModel::Class() const { return StaticClass(); }

// ---- The BPA machines MMG2 to MMG6 ----

namespace {

constexpr std::uint16_t kMachineModelsN = 1927;
constexpr std::uint16_t kMachineModelsA = 1877;
constexpr std::uint16_t kMachineModelsB = 1881;

std::vector<TTSParameter> MMG2Parameters() {
  // The first five parameters of each MMG model. MMGParameters only appends to them, so indexes 1
  // to 5 mean the same in all of those models.
  return {{kMachineModelsEMWS, 0, "EMWS"}, {kMachineModelsRa, 0, "Ra"}, {kXd, 0, "Xd"}, {kXq, 0, "Xq"}, {kXd, 1, "Xdp"}};
}

std::vector<TTSParameter> MMGParameters(int model) {
  // Model 2 matches neither branch below and keeps just these five.
  std::vector<TTSParameter> p = MMG2Parameters();
  const std::vector<TTSParameter> nab = {{kMachineModelsN, 0, "N"}, {kMachineModelsA, 0, "A"}, {kMachineModelsB, 0, "B"}};
  // MMG3 comes to 9 parameters: the shared five, Tdop, then N, A and B. MMG4 puts Xqp and Tqop
  // behind them, 11 in all, so its first nine are those of MMG3.
  if (model == 3 || model == 4) {
    p.push_back({kTdo, 0, "Tdop"});
    p.insert(p.end(), nab.begin(), nab.end());
    if (model == 4) {
      p.push_back({kXq, 1, "Xqp"});
      p.push_back({kTqo, 0, "Tqop"});
    }
  } else if (model >= 5) {
    // MMG5 and MMG6 have the same 15 parameters. N, A and B come last here, at 13 to 15, whereas
    // in MMG3 and MMG4 they are 7 to 9, so an index cannot be carried over from one group to the
    // other.
    const std::vector<TTSParameter> more = {{kXq, 1, "Xqp"},   {kXd, 2, "Xdpp"},  {kXq, 2, "Xqpp"},
                                            {kTdo, 0, "Tdop"}, {kTqo, 0, "Tqop"}, {kTdo, 1, "Tdopp"},
                                            {kTqo, 1, "Tqopp"}};
    p.insert(p.end(), more.begin(), more.end());
    p.insert(p.end(), nab.begin(), nab.end());
  }
  return p;
}

TTSModelInfo MMGInfo(int model) {
  // The model number runs through the type, the id and the engine class: 4 gives GEN_BPA_MMG4,
  // 1074 and TTxBPA_MMG4MachineModel. The ids have to stay in step with the cases of
  // MachineModelClassOfId.
  TTSModelInfo info = MachineInfo("GEN_BPA_MMG" + std::to_string(model), 1070 + model,
                                  KyTSSupportOwn | KyTSSupportBPA, true,
                                  "TTxBPA_MMG" + std::to_string(model) + "MachineModel");
  info.Parameters = MMGParameters(model);
  // Taken from the list because the count differs by model: 5, 9, 11, 15 and 15 for MMG2 to MMG6.
  info.SingleParameters = static_cast<int>(info.Parameters.size());
  info.ImpedanceBaseFields = kImpedanceFields;
  info.PowerBaseFields = kPowerFields;
  return info;
}

}  // namespace

const TTSModelClass& TGenBPAMMGMachineModel::StaticClass() {
  static const TTSSynchMachineClass cls(
      TKyObjectClassSpec{"TGenBPAMMGMachineModel", &TTSGenericSynchMachineModel::StaticClass(), {}, {}, {}},
      [] {
        // Common parent of the MMG classes: it sets neither parameters nor Make, and
        // MachineModelClassOfId does not return it.
        TTSModelInfo info = MachineInfo("Generic", 1000, KyTSSupportOwn, false, "");
        info.PowerBaseFields = kPowerFields;
        info.ImpedanceBaseFields = kImpedanceFields;
        return info;
      }(),
      std::nullopt);
  return cls;
}

const TKyObjectClass& TGenBPAMMGMachineModel::Class() const { return StaticClass(); }

// The counterpart of KY_TS_LINE_CLASS for the MMG models: the model number alone gives MMGInfo all
// it needs, and without a level the grid fields handled by the descriptor are H and D.
#define KY_TS_MMG_CLASS(Name, Parent, Model)                                                         \
  const TTSModelClass& Name::StaticClass() {                                                         \
    static const TTSSynchMachineClass cls(TKyObjectClassSpec{#Name, &Parent::StaticClass(), {}, {}, {}}, \
                                          WithMaker<Name>(MMGInfo(Model)), std::nullopt);            \
    return cls;                                                                                      \
  }                                                                                                  \
  const TKyObjectClass& Name::Class() const { return StaticClass(); }

// MMG5 hangs below MMG2 and not MMG4. This fits its parameter list, which agrees with those of
// MMG3 and MMG4 only in the first five places.
KY_TS_MMG_CLASS(TGenBPAMMG2MachineModel, TGenBPAMMGMachineModel, 2)
KY_TS_MMG_CLASS(TGenBPAMMG3MachineModel, TGenBPAMMG2MachineModel, 3)
KY_TS_MMG_CLASS(TGenBPAMMG4MachineModel, TGenBPAMMG3MachineModel, 4)
KY_TS_MMG_CLASS(TGenBPAMMG5MachineModel, TGenBPAMMG2MachineModel, 5)
KY_TS_MMG_CLASS(TGenBPAMMG6MachineModel, TGenBPAMMG5MachineModel, 6)

#undef KY_TS_MMG_CLASS

// ---------------------------------------------------------------------------------------
// The synchronous base

// H: at least 0.1 (error), usually at most 20, zero not allowed; D: usually 0 to 10, zero
// allowed. The GENCLS line checks its machine data too (bounds in the table below).
int TTSGenericSynchMachineModel::ParameterCheck(int index, std::uint16_t t, int sub, double value,
                                                double step, bool autoCorrect, bool& notZero,
                                                std::string& message) {
  // Cleared first, so a field without a row or a check that is skipped does not return with the
  // flag or message of an earlier call.
  notZero = false;
  message.clear();
  struct TBound {
    std::uint16_t FieldType;
    int SubIndex;
    // False for the two kTqo rows, which have no lower bound; the 0 in Lower is then only a
    // filler.
    bool HasLower;
    double Lower;
    // Tells a usual limit (true) from a hard one (false). Among the rows with a lower bound only H
    // has false, which makes its 0.1 an error.
    bool LowerUsual;
    double Upper;
    bool ZeroAllowed;
    std::uint8_t Steps;
  };
  // There is one row for a pair of field type and sub-index, so the first match settles the check.
  // The row {kXd, 1, true, 0.05, true, 1, false, 0} reads: Xdp is usually between 0.05 and 1 and
  // may not be zero.
  static const TBound kBounds[] = {
      {kMachineModelsH, 0, true, 0.1, false, 20, false, 0},   {kMachineModelsD, 0, true, 0, true, 10, true, 0},
      {kS1, 0, true, 0, true, 1.2, true, 0},     {kS1, 1, true, 0, true, 2.2, true, 0},
      {kXd, 0, true, 0.2, true, 5, false, 0},    {kXd, 1, true, 0.05, true, 1, false, 0},
      {kXd, 2, true, 0.04, true, 0.5, false, 0}, {kXq, 0, true, 0.2, true, 5, false, 0},
      {kXq, 1, true, 0.15, true, 3, false, 0},   {kXq, 2, true, 0.04, true, 0.5, false, 0},
      {kTdo, 0, true, 0.3, true, 20, false, 2},  {kTdo, 1, true, 0.01, true, 1, false, 2},
      {kTqo, 0, false, 0, false, 20, false, 2},  {kTqo, 1, false, 0, false, 1, false, 2},
      {kXl, 0, true, 0, true, 0.5, true, 0}};
  for (const TBound& b : kBounds) {
    if (b.FieldType != t || b.SubIndex != sub) continue;
    // H and D are checked for every synchronous machine that uses this method, the other rows only
    // where ChecksMachineData agrees. Otherwise the answer is in range without a look at the
    // value.
    if (t != kMachineModelsH && t != kMachineModelsD && !ChecksMachineData()) return KyTSCheckInRange;
    // The two fixed true arguments belong to the upper bound: each row has one and it is a usual
    // limit, which is why TBound has no flags for it.
    return CheckParameterRange(index, t, sub, value, step, b.Steps, b.ZeroAllowed, autoCorrect, b.HasLower,
                               true, b.Lower, b.Upper, notZero, message, b.LowerUsual, true);
  }
  // A field without a row, such as Ra or Rcomp, is accepted with any value.
  return KyTSCheckInRange;
}

float* TTSGenericSynchMachineModel::GridValue(std::uint16_t t, int l) {
  // Null means that the value is not kept here. The text, value, authority and entry methods below
  // all use this one test and then turn to the parent class, so a field that is shown from this
  // store is also edited in it.
  if (l != 0) return nullptr;
  if (t == kMachineModelsH) return &values_.H;
  if (t == kMachineModelsD) return &values_.D;
  return nullptr;
}

std::string TTSGenericSynchMachineModel::SGGetFieldText(std::uint16_t t, int l, std::uint8_t width,
                                                        std::uint8_t decimals, int reserved) const {
  if (const float* value = GridValue(t, l)) {
    int highest = 0;
    // A field that is stored but not offered by the class shows as an empty text instead of a
    // number.
    if (Class().SGGetFieldAvail(t, l, highest, nullptr).empty()) return {};
    return KyTSSingleText(width, decimals, *value);
  }
  return TTSGenericMachineModel::SGGetFieldText(t, l, width, decimals, reserved);
}

long double TTSGenericSynchMachineModel::SGGetValue(std::uint16_t t, int l, int mode, bool& valid) const {
  if (const float* value = GridValue(t, l)) {
    valid = true;
    return *value;
  }
  return TTSGenericMachineModel::SGGetValue(t, l, mode, valid);
}

int TTSGenericSynchMachineModel::EnterAuthorityLevel(std::uint16_t t, int l) const {
  if (GridValue(t, l)) return KyAuthorityEditable;
  return TTSGenericMachineModel::EnterAuthorityLevel(t, l);
}

bool TTSGenericSynchMachineModel::PutDataText(std::uint16_t t, const std::string& value,
                                              const std::string& extraText, int l) {
  // Text that yields no number leaves the value as it was, because the stored number is handed in
  // as the default. The field still counts as handled and the result is true. No range is tested
  // here; that is the part of ParameterCheck.
  if (float* stored = GridValue(t, l)) {
    *stored = static_cast<float>(DotOrLocaleStrToRealDef(value, *stored));
    return true;
  }
  // The MVA base belongs to the generator, so the entry is passed on to it. Without a generator
  // the entry fails.
  if (t == tsfield::GenMVABase && l == 0) {
    TGen* gen = GetGen();
    return gen && gen->PutData(t, value, extraText, l);
  }
  return TTSGenericMachineModel::PutDataText(t, value, extraText, l);
}

// ---------------------------------------------------------------------------------------
// The GENCLS line

void TGENCLSMachineModel::SetDefaultValues() {
  // The parent goes first, so the values set below win over its own.
  TTSGenericSynchMachineModel::SetDefaultValues();
  MachineModelsV& v = values_;
  const TLevel level = Level();
  v.H = 3;
  v.D = 0;
  v.MCardFactor = 0.9F;
  // Two blanks, the width of the code that ReadBPAMCard takes and BPAMCardText writes.
  v.MCardCode = "  ";
  v.Rcomp = 0;
  v.Xcomp = 0;
  v.Xdp = 0.2F;
  v.Ra = 0;
  // The blocks add up: a GENCC record passes through all four level tests, a GENDCO record through
  // the first two and then gets its Ta. Fields that the level does not use are not set here.
  if (AtLeast(level, TLevel::GENSAL)) {
    v.S10 = 0;
    v.S12 = 0;
    v.Xd = 2.1F;
    v.Xdpp = 0.18F;
    v.Xq = 0.5F;
    v.Tdop = 7;
    v.Tdopp = 0.03F;
    v.Tqopp = 0.05F;
    v.Xl = 0.15F;
  }
  if (AtLeast(level, TLevel::GENROU)) {
    v.Xqp = 0.5F;
    v.Tqop = 0.75F;
  }
  if (AtLeast(level, TLevel::GENTPF)) {
    v.Accel = 0.4F;
    v.XqppTPF = 0.18F;
  }
  if (AtLeast(level, TLevel::GENCC)) {
    v.Pfac = 0.5F;
    v.Qfac = 0.5F;
  }
  if (level == TLevel::GENDCO) v.Ta = 1;
  if (level == TLevel::GENSDO) v.Tdc = 1;
}

float* TGENCLSMachineModel::ParameterValue(int index) {
  const std::vector<TMachineModelsRow>& rows = RowsOf(Level());
  // Indexes count from 1. For GENSAL 1 to 15 are valid, while 0 and 16 give null, which
  // GetParameterValue turns into 0 and SetParameterValue ignores.
  if (index < 1 || index > static_cast<int>(rows.size())) return nullptr;
  return &(values_.*(rows[static_cast<std::size_t>(index - 1)].Member));
}

double TGENCLSMachineModel::GetParameterValue(int index) const {
  const float* value = ParameterValue(index);
  return value ? static_cast<double>(*value) : 0.0;
}

void TGENCLSMachineModel::SetParameterValue(int index, double value) {
  if (float* stored = ParameterValue(index)) *stored = static_cast<float>(value);
}

float* TGENCLSMachineModel::GridValue(std::uint16_t t, int l) {
  if (float* base = TTSGenericSynchMachineModel::GridValue(t, l)) return base;
  const auto* cls = static_cast<const TTSModelClass*>(&Class());
  int highest = 0;
  // The descriptor screens the pair before the switch, which lets the cases get by with plain
  // choices on l. For GENSAL the pair (kXq, 1) is refused here; without this test it would reach
  // Xqp, a value that the level does not have.
  if (cls->SGGetFieldAvail(t, l, highest, nullptr).empty()) return nullptr;
  MachineModelsV& v = values_;
  switch (t) {
    case kRcomp: return &v.Rcomp;
    case kXcomp: return &v.Xcomp;
    case kMachineModelsRa: return &v.Ra;
    case kXd: return l == 0 ? &v.Xd : (l == 1 ? &v.Xdp : &v.Xdpp);
    case kS1: return l == 0 ? &v.S10 : &v.S12;
    case kXq:
      if (l == 2) return AtLeast(Level(), TLevel::GENTPF) ? &v.XqppTPF : &v.Xdpp;
      return l == 0 ? &v.Xq : &v.Xqp;
    case kTdo: return l == 0 ? &v.Tdop : &v.Tdopp;
    case kTqo: return l == 0 ? &v.Tqop : &v.Tqopp;
    case kXl: return &v.Xl;
    case kAccel: return &v.Accel;
    case kPfac: return &v.Pfac;
    case kQfac: return &v.Qfac;
    // Ta and Tdc have no case, so the methods that ask for a grid value leave them to the parent
    // class.
    default: return nullptr;
  }
}

bool TGENCLSMachineModel::GetFaultImpedance(double& r, double& x) const {
  r = values_.Ra;
  // GENCLS has no subtransient data, so its transient reactance stands in; the other levels use
  // Xdpp. The result true says that r and x are filled, in contrast to the generic model.
  x = Level() == TLevel::GENCLS ? values_.Xdp : values_.Xdpp;
  return true;
}

double TGENCLSMachineModel::GetXqpp() const {
  // GENTPF and GENCC keep the quadrature value in a field of its own. From GENSAL up to GENROU and
  // its other offshoots Xdpp serves both axes, and GENCLS, which has neither, gives 0.
  if (AtLeast(Level(), TLevel::GENTPF)) return values_.XqppTPF;
  return AtLeast(Level(), TLevel::GENSAL) ? values_.Xdpp : 0.0;
}

void TGENCLSMachineModel::SetXqpp(double value) {
  // Without effect on the other levels. Where Xdpp serves both axes, storing the value there would
  // change the direct axis as well.
  if (AtLeast(Level(), TLevel::GENTPF)) values_.XqppTPF = static_cast<float>(value);
}

// Positions a GE DYD record leaves out: Ra takes the generator's internal resistance (with
// a note), the compensation 0 (noted for GENTPF and GENCC), GENTPF's acceleration factor 0
// and GENCC's participation factors 0.5 (noted).
std::string TGENCLSMachineModel::GEDYD_SetMissingParameterDefault(int geIndex) {
  const TLevel level = Level();
  if (level == TLevel::GENCLS) return {};
  // Two numberings meet here: geIndex is the place in the GE record, index the row. Ra is row 3 on
  // all levels that get this far but sits at place 13, 15 or 16, hence the test on index. The
  // tests further down compare places.
  const int index = ModelClass().GEDYD_GetIndexFromGEIndex(geIndex);
  const bool tpf = AtLeast(level, TLevel::GENTPF);
  if (index == 3) {
    const TGen* gen = GetGen();
    const double zr = gen ? gen->GetImpedanceValue(0) : 0.0;
    values_.Ra = static_cast<float>(zr);
    return " [Ra=" + FormatRealWithDecimals(6, 4, zr) + " (gen's ZR)]";
  }
  // The place right behind Ra: 13 + 1 for GENSAL, 15 + 1 for GENROU, 16 + 1 for GENTPF and GENCC.
  // Xcomp is looked for one place later.
  const int rcompPosition = tpf ? 17 : (level == TLevel::GENSAL ? 14 : 16);
  if (geIndex == rcompPosition) {
    values_.Rcomp = 0;
    // tpf decides only about the note; the value has been set to 0 in either case.
    return tpf ? " [Rcomp=0]" : "";
  }
  if (geIndex == rcompPosition + 1) {
    values_.Xcomp = 0;
    return tpf ? " [Xcomp=0]" : "";
  }
  // GENCC passes this test too, since AtLeast counts it as GENTPF. The 0 differs from the 0.4 that
  // SetDefaultValues gives a new record.
  if (tpf && geIndex == 19) {
    values_.Accel = 0;
    return " [Accel=0]";
  }
  if (level == TLevel::GENCC && geIndex == 20) {
    values_.Pfac = 0.5F;
    return " [pfac=0.5]";
  }
  if (level == TLevel::GENCC && geIndex == 21) {
    values_.Qfac = 0.5F;
    return " [qfac=0.5]";
  }
  return {};
}

void TGENCLSMachineModel::RescaleToGenMVABase(double ratio) {
  // ReadBPAMCard stores Xdpp as it stands on the card, while ReadBPAMachineCard has already put
  // its own reactances on the machine's base, and here only Xdpp is multiplied. With a ratio of 2
  // a value of 0.18 becomes 0.36. Each call multiplies again, so one change of base must lead to
  // one call.
  if (AtLeast(Level(), TLevel::GENSAL)) values_.Xdpp = static_cast<float>(values_.Xdpp * ratio);
}

// ---- Binary record ----

bool TGENCLSMachineModel::WriteTxStreamRecord(TKyStream& s, int version) const {
  // The layout is the parent's record, a 32-bit 0, six singles, the M card fields and then the
  // block of each level. ReadFromCaseStream has to consume the same sequence and
  // TxStreamRecordSize has to count it, so a new field touches all three methods and needs a
  // version test like the one for the M card.
  if (!TTSGenericSynchMachineModel::WriteTxStreamRecord(s, version)) return false;
  const MachineModelsV& v = values_;
  const TLevel level = Level();
  auto put = [&s](std::initializer_list<float> values) {
    for (float value : values)
      if (!s.WriteValue(value)) return false;
    return true;
  };
  if (!s.WriteValue(std::int32_t{0}) || !put({v.H, v.D, v.Rcomp, v.Xcomp, v.Xdp, v.Ra})) return false;
  // Older versions have no place for these two fields and lose them on writing. The code is the
  // only part of the layout with a varying length.
  if (version >= KyTSVersionMCard && (!s.WriteValue(v.MCardFactor) || !WriteString16(v.MCardCode, s)))
    return false;
  if (AtLeast(level, TLevel::GENSAL) &&
      !put({v.S10, v.S12, v.Xd, v.Xdpp, v.Xq, v.Tdop, v.Tdopp, v.Tqopp, v.Xl}))
    return false;
  if (AtLeast(level, TLevel::GENROU) && !put({v.Xqp, v.Tqop})) return false;
  if (AtLeast(level, TLevel::GENTPF) && !put({v.XqppTPF, v.Accel})) return false;
  if (AtLeast(level, TLevel::GENCC) && !put({v.Pfac, v.Qfac})) return false;
  if (level == TLevel::GENDCO && !put({v.Ta})) return false;
  if (level == TLevel::GENSDO && !put({v.Tdc})) return false;
  return true;
}

std::int64_t TGENCLSMachineModel::TxStreamRecordSize(int version) const {
  // The 4 is the leading word and the 24 the six singles. For a GENCC record with the M card
  // fields and a two-character code the sum is 28 + 8 + 36 + 8 + 8 + 8 = 96 bytes on top of the
  // parent's record.
  std::int64_t size = TTSGenericSynchMachineModel::TxStreamRecordSize(version) + 4 + 24;
  // 4 bytes for the factor, 2 for the length of the string and one for each character of the code,
  // so the size depends on the content of the record.
  if (version >= KyTSVersionMCard) size += 4 + 2 + static_cast<std::int64_t>(values_.MCardCode.size());
  const TLevel level = Level();
  if (AtLeast(level, TLevel::GENSAL)) size += 36;
  if (AtLeast(level, TLevel::GENROU)) size += 8;
  if (AtLeast(level, TLevel::GENTPF)) size += 8;
  if (AtLeast(level, TLevel::GENCC)) size += 8;
  // A level is GENDCO or GENSDO but not both, so one single is counted for Ta or Tdc.
  if (level == TLevel::GENDCO || level == TLevel::GENSDO) size += 4;
  return size;
}

bool TGENCLSMachineModel::ReadFromCaseStream(TKyStream& s, int version, std::string& errorText) {
  if (!TTSGenericSynchMachineModel::ReadFromCaseStream(s, version, errorText)) return false;
  MachineModelsV& v = values_;
  const TLevel level = Level();
  // Reads in the order of the list and stops at the first failure. The fields are filled as they
  // are read, so a record that is cut short has new values up to the break and the former ones
  // after it; only the result tells the two cases apart.
  auto get = [&s](std::initializer_list<float*> values) {
    for (float* value : values)
      if (!MachineModelsReadSingle(s, *value)) return false;
    return true;
  };
  std::int32_t reserved = 0;
  // The leading word is read to keep the position in the stream and is then ignored.
  bool ok = s.ReadValue(reserved) && get({&v.H, &v.D, &v.Rcomp, &v.Xcomp, &v.Xdp, &v.Ra});
  // With an older stream both fields are left untouched and keep what the object held before.
  if (ok && version >= KyTSVersionMCard) {
    std::string code;
    ok = MachineModelsReadSingle(s, v.MCardFactor) && ReadString16(s, code);
    // Cut to the two characters that the card has room for, whatever length the stream gives; a
    // shorter code stays as it is.
    if (ok) v.MCardCode = code.substr(0, std::min<std::size_t>(2, code.size()));
  }
  // Each further block is read only while ok holds, so nothing is taken from the stream after a
  // failure and the message at the end serves all the blocks.
  if (ok && AtLeast(level, TLevel::GENSAL))
    ok = get({&v.S10, &v.S12, &v.Xd, &v.Xdpp, &v.Xq, &v.Tdop, &v.Tdopp, &v.Tqopp, &v.Xl});
  if (ok && AtLeast(level, TLevel::GENROU)) ok = get({&v.Xqp, &v.Tqop});
  if (ok && AtLeast(level, TLevel::GENTPF)) ok = get({&v.XqppTPF, &v.Accel});
  if (ok && AtLeast(level, TLevel::GENCC)) ok = get({&v.Pfac, &v.Qfac});
  if (ok && level == TLevel::GENDCO) ok = get({&v.Ta});
  if (ok && level == TLevel::GENSDO) ok = get({&v.Tdc});
  if (!ok) errorText = "the record ends inside its machine data";
  return ok;
}

// ---------------------------------------------------------------------------------------
// GENTRA

void TGENTRAMachineModel::SetDefaultValues() {
  TTSGenericSynchMachineModel::SetDefaultValues();
  // In the order of the descriptor's list: Tdop 7, H 3, Xd 2.1, Xq 0.5, Xdp 0.2 and Af 0.25, with
  // 0 for Ra, D and the two saturation factors. The loop adds 1 because parameters count from 1.
  const double defaults[] = {0, 7, 3, 0, 2.1, 0.5, 0.2, 0, 0, 0.25};
  for (int i = 0; i < 10; ++i) SetParameterValue(i + 1, defaults[i]);
}

bool TGENTRAMachineModel::GetFaultImpedance(double& r, double& x) const {
  // Parameter 1 is Ra and 7 is Xdp; the list of GENTRA has no subtransient reactance to use.
  r = GetParameterValue(1);
  x = GetParameterValue(7);
  return true;
}

float* TGENTRAMachineModel::GridValue(std::uint16_t t, int l) {
  // Replaces the parent's answer, because H and D of this model are parameters in the vector of
  // singles and values_ would be a second store beside it.
  if (l != 0 || (t != kMachineModelsH && t != kMachineModelsD)) return nullptr;
  std::vector<float>& singles = MutableSingles();
  // Places count from 0 here, so parameters 3 and 4 are found at 2 and 3. If the vector is too
  // short the result is null. The pointer is good only until the vector is resized.
  const std::size_t at = t == kMachineModelsH ? 2 : 3;
  return at < singles.size() ? &singles[at] : nullptr;
}

// ---------------------------------------------------------------------------------------
// Readers and class lists

const TTSModelClass* MachineModelClassOfId(int modelId) {
  // Each id has to equal the one in the descriptor of the class, since reading a stream starts
  // from the id alone.
  switch (modelId) {
    case 1000: return &TTSGenericMachineModel::StaticClass();
    case 1005: return &TGENCLSMachineModel::StaticClass();
    case 1010: return &TGENSALMachineModel::StaticClass();
    case 1014: return &TGENSAEMachineModel::StaticClass();
    case 1015: return &TGENROUMachineModel::StaticClass();
    case 1020: return &TGENROEMachineModel::StaticClass();
    case 1025: return &TGENTPFMachineModel::StaticClass();
    case 1030: return &TGENCCMachineModel::StaticClass();
    case 1035: return &TGENDCOMachineModel::StaticClass();
    case 1040: return &TGENSDOMachineModel::StaticClass();
    case 1060: return &TGENTRAMachineModel::StaticClass();
    case 1072: return &TGenBPAMMG2MachineModel::StaticClass();
    case 1073: return &TGenBPAMMG3MachineModel::StaticClass();
    case 1074: return &TGenBPAMMG4MachineModel::StaticClass();
    case 1075: return &TGenBPAMMG5MachineModel::StaticClass();
    case 1076: return &TGenBPAMMG6MachineModel::StaticClass();
    default: break;
  }
  // Other ids are tried with the induction machines and then with the static var compensators,
  // whose answer is returned as it is.
  if (const TTSModelClass* cls = InductionMachineModelClassOfId(modelId)) return cls;
  return SVCModelClassOfId(modelId);
}

bool ReadFramedModelList(TKyStream& stream, int version, int count, TPowerSystem& ps, TGen& generator,
                         TTSGenericObjectList& list, const std::function<const TTSModelClass*(int)>& classOf,
                         std::string_view family, std::string& errorText) {
  // The count is that of the records in the stream, which can be more than the models added to the
  // list.
  for (int i = 0; i < count; ++i) {
    std::unique_ptr<TTSGenericObject> record;
    const bool ok = ReadFramedModelRecord(
        stream, version,
        [&](int id) -> std::unique_ptr<TTSGenericObject> {
          // An id without a class gives no object, and the reader gets null in its place.
          const TTSModelClass* cls = classOf(id);
          return cls ? cls->Create(&ps, false, &generator) : nullptr;
        },
        [family](int id) { LogUnknownTSModel(family, id); }, record, errorText);
    // The first failure ends the reading. Models added before it stay in the list, and errorText
    // remains as the record reader left it.
    if (!ok) return false;
    // The record is empty when it was read without an object being made, as with an unknown id. It
    // is then passed over and the loop goes on with the next one.
    if (record) list.AddModel(record, true);
  }
  return true;
}

bool ReadMachineModelList(TKyStream& stream, int version, int count, TPowerSystem& ps, TGen& generator,
                          TTSGenericObjectList& list, std::string& errorText) {
  // This reader and the one for the other generator models differ only in the table that turns an
  // id into a class and in the family word for the log.
  return ReadFramedModelList(stream, version, count, ps, generator, list, MachineModelClassOfId, "machine",
                        errorText);
}

bool ReadOtherModelList(TKyStream& stream, int version, int count, TPowerSystem& ps, TGen& generator,
                        TTSGenericObjectList& list, std::string& errorText) {
  return ReadFramedModelList(stream, version, count, ps, generator, list,
                        OtherModelClassOfId, "other generator",
                        errorText);
}

void ListMachineModelClasses(std::vector<const TTSModelClass*>& list) {
  // The generic classes and the common MMG parent are left out. A new model needs an entry here to
  // be listed and a case in MachineModelClassOfId to be read.
  const TTSModelClass* const classes[] = {
      &TGENCCMachineModel::StaticClass(),  &TGENCLSMachineModel::StaticClass(),
      &TGENDCOMachineModel::StaticClass(), &TGENSAEMachineModel::StaticClass(),
      &TGENSALMachineModel::StaticClass(), &TGENROEMachineModel::StaticClass(),
      &TGENROUMachineModel::StaticClass(), &TGENTPFMachineModel::StaticClass(),
      &TGENTRAMachineModel::StaticClass(), &TGenBPAMMG2MachineModel::StaticClass(),
      &TGenBPAMMG3MachineModel::StaticClass(), &TGenBPAMMG4MachineModel::StaticClass(),
      &TGenBPAMMG5MachineModel::StaticClass(), &TGenBPAMMG6MachineModel::StaticClass()};
  // Appends, so what the caller's list already holds stays in front.
  list.insert(list.end(), std::begin(classes), std::end(classes));
  // The induction and wind machines.
  for (const int id : {1045, 1046, 1047, 1048, 1050, 1090, 1091}) list.push_back(InductionMachineModelClassOfId(id));
  // The static var compensators.
  for (const int id : {1310, 1315, 1320, 1325, 1330, 1340, 1350}) list.push_back(SVCModelClassOfId(id));
}

void ListOtherModelClasses(std::vector<const TTSModelClass*>& list) {
  // The limiters (MNLEX1 to MNLEX3, MAXEX1, MAXEX2) are not offered.
  for (const int id : {1805, 1810, 1815, 1820, 1900, 1920}) list.push_back(OtherModelClassOfId(id));
}

}  // namespace ky
