/*
 * Draws and edits the fields that show one quantity of a branch, seen from the bus the field names
 * as near. The bus numbers and circuit are the saved keys; linking turns them into a branch or DC
 * line, and value, text, colour and clicks all work through that link. ANATYPE selects the
 * quantity: codes up to 100 go through small tables in this code, larger ones through the general
 * record field handling. The transformer and series capacitor fields take over the lowest codes
 * for their own quantities and pass higher ones back to the line field. A field therefore has to
 * be linked before its value means anything, and an unlinked one has the value 0.
 */
#include "oneline/casesymbols/CaseBranchFields.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <optional>

#include "case/FaultSolverHook.h"
#include "case/PowerSystem.h"
#include "network/buses/Gen.h"
#include "options/SolutionOptions.h"
#include "foundation/CaptionLookup.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "network/branches/TRLine.h"
#include "network/branches/XFormer.h"
#include "network/buses/Bus.h"
#include "network/dc/DCLine.h"
#include "objects/FieldTypeTable.h"
#include "oneline/OnelineFileCodes.h"
#include "oneline/OnelineWindow.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/casesymbols/CaseDeviceFields.h"
#include "oneline/casesymbols/CaseFieldSupport.h"
#include "oneline/casesymbols/NearestBranch.h"
#include "oneline/caseview/KyForm.h"
#include "options/EnvironmentOptions.h"

namespace ky {

namespace {

// Field types of the class codes.
constexpr int kLineMW = 132;
constexpr int kLineMVR = 133;
constexpr int kLineMVA = 134;
constexpr int kLineAmp = 136;
constexpr int kLineLossMW = 130;
constexpr int kLineLossMVR = 131;
constexpr int kDCLMW = 168;
constexpr int kDCLMVR = 169;
constexpr int kLineLimMVA = 129;
constexpr int kDCLSetPointMag = 1370;
constexpr int kLineTap = 124;
constexpr int kLinePhase = 125;
constexpr int kXFTapPos = 384;
constexpr int kXFAuto = 154;
constexpr int kSeriesCapStatus = 503;
constexpr int kSeriesCapacitance = 504;

using TCodeRow = TBranchFieldCode;

// The line field's codes and their field types and record kinds (0 AC branch, 2 DC line).
constexpr TCodeRow kLineCodes[] = {{0, kLineMW, 0},     {1, kLineMVR, 0},     {2, kLineMVA, 0},
                                   {3, kLineAmp, 0},    {4, kLineLossMW, 0},  {5, kLineLossMVR, 0},
                                   {6, kDCLMW, 2},      {7, kDCLMVR, 2},      {8, kLineLimMVA, 0},
                                   {9, kDCLSetPointMag, 2}};
// These rows reuse numbers the line field has too: code 0 is the tap here but MW there. The
// lookups therefore search a class's own rows before the line rows.
constexpr TCodeRow kTransCodes[] = {{0, kLineTap, 1}, {1, kLinePhase, 1}, {2, kXFTapPos, 1}, {3, kXFAuto, 1}};
constexpr TCodeRow kSeriesCapCodes[] = {{0, kSeriesCapStatus, 0}, {1, kSeriesCapacitance, 0}};

// These codes read a DC line and not an AC branch. Linking and value calculation both test this
// first, because 6 and 7 would otherwise fall in the range of the AC codes.
bool IsDCCode(int code) { return code == 6 || code == 7 || code == 9; }

// Makes a circuit key of exactly two characters, cut or padded with blanks: "1" becomes "1 ",
// "123" becomes "12", and an empty text becomes two blanks.
std::string FirstTwo(const std::string& text) {
  std::string key = text.substr(0, 2);
  key.resize(2, ' ');
  return key;
}

// Sets the case's tap and phase of the branch (held in the transformer's range by type).
void SetTapAndPhase(TTRLine& branch, double tap, double phase) {
  TBus* from = branch.GetFromBus();
  TPowerSystem* system = from ? from->GetCase() : nullptr;
  // With a case, the change goes through the case; a branch without one is set directly. The case
  // call takes the phase before the tap, the reverse of this function's own parameters, so
  // swapping them would compile without complaint.
  if (system)
    system->SetBranchTapAndPhase(&branch, phase, tap);
  else {
    branch.SetTap(tap);
    branch.SetPhase(phase);
  }
}

// The branch fields' own lists: the line field's commonly used flows and losses, the
// transformer's tap and phase fields, the series capacitor's status and value.
std::optional<std::u16string> CaseBranchFieldsTransformerCaption(std::uint16_t fieldType, int /*location*/) {
  if (fieldType == 124 || fieldType == 125) return FieldTypeCaption(fieldType);
  if (fieldType == 154 || fieldType == 384) return u"Transformer " + FieldTypeCaption(fieldType);
  return std::nullopt;
}

std::optional<std::u16string> CaseBranchFieldsSeriesCapCaption(std::uint16_t fieldType, int /*location*/) {
  if (fieldType == 504) return u"Capacitor Value";
  if (fieldType == 503) return u"Bypassed/NotBypassed";
  return std::nullopt;
}

const TDisplayFieldChoice kLineFieldChoice{
    false, {{132, 0}, {133, 0}, {134, 0}, {136, 0}, {130, 0}, {131, 0}, {129, 0}}, true, {}, nullptr};
const TDisplayFieldChoice kTransformerFieldChoice{
    false, {{124, 0}, {125, 0}, {384, 0}, {154, 0}}, false, {{124, 0}, {125, 0}, {384, 0}, {154, 0}},
    CaseBranchFieldsTransformerCaption};
const TDisplayFieldChoice kSeriesCapFieldChoice{false, {{503, 0}, {504, 0}}, false, {{503, 0}, {504, 0}},
                                                CaseBranchFieldsSeriesCapCaption};

}  // namespace

// ---- Line field ----

const TKyObjectClass& TLineAnaObject::StaticClass() {
  // The class description is built once, on the first call, and the base class's description is
  // built as part of it. Draw compares the address of this object to tell a plain line field from
  // a derived one, so there must be just one per class.
  static const TKyObjectClass& cls =
      CaseBoundClass("TLineAnaObject", TLineAnaGenericObject::StaticClass(), TTRLine::StaticClass(),
                     {BranchFieldEndNameField()}, {}, &kLineFieldChoice);
  return cls;
}
const TKyObjectClass& TLineAnaObject::Class() const { return StaticClass(); }

TLineAnaObject::TLineAnaObject(TNWin* window, double x, double y, std::int32_t nearBus, std::int32_t farBus,
                               const std::string& circuit, std::int16_t code, std::int16_t digits,
                               std::int16_t decimals, float step)
    : TLineAnaGenericObject(window, x, y, "", digits, decimals, nearBus, farBus, circuit) {
  // The code is stored as given, with no check against the tables and no linking; the link is made
  // later by LinkObject.
  ANATYPE = code;
  SetStep(step);
}

// Each concrete class overrides this with its own type. An inherited version would copy a
// transformer field as a plain line field, and its code 0 would then mean MW and not tap.
std::unique_ptr<TScreenObject> TLineAnaObject::CreateCopy() const {
  return std::unique_ptr<TScreenObject>(new TLineAnaObject(*this));
}

// Looks the keys up afresh and, as a side effect, renews nearBus_ and farBus_, which the value,
// colour and drawing methods use later. Both are set even when no branch is found, and become null
// without a case or with an unknown number. The circuit is trimmed of its padding for the search.
TTRLine* TLineAnaObject::FindKeyedBranch() {
  TPowerSystem* system = CaseOfSymbolWindow(*this);
  nearBus_ = system ? system->GetBusByNumber(NearBus) : nullptr;
  farBus_ = system ? system->GetBusByNumber(FarBus) : nullptr;
  return nearBus_ && farBus_ ? nearBus_->FindBranch(farBus_, TrimBlankView(Circuit)) : nullptr;
}

// Links by the kind of code: DC codes to a DC line, the other codes up to 8 to the AC branch, and
// codes above 100 to the AC branch or, failing that, a DC line between the same buses. Codes from
// 10 to 100 link to nothing. The old link is replaced even on failure, so a field whose branch has
// gone does not keep pointing at it.
bool TLineAnaObject::LinkObject() {
  TTRLine* branch = FindKeyedBranch();
  TKyObject* linked = nullptr;
  if (nearBus_ && farBus_) {
    // DC lines are looked up by the first character of the circuit alone, so the key "1 " searches
    // for "1".
    const std::string id = Circuit.substr(0, 1);
    if (IsDCCode(ANATYPE)) {
      linked = nearBus_->FindDCLine(farBus_, id);
    } else if (ANATYPE <= 8) {
      linked = branch;
    } else if (ANATYPE > 100) {
      // The case cannot be null here, since both buses were found through it.
      if (CaseOfSymbolWindow(*this)->BranchCount() > 0) linked = branch;
      if (!linked) linked = nearBus_->FindDCLine(farBus_, id);
    }
  }
  SetLinkedObject(linked);
  return linked != nullptr;
}

TTRLine* TLineAnaObject::LinkedBranch() const { return dynamic_cast<TTRLine*>(GetLinkedObject()); }
TDCLine* TLineAnaObject::LinkedDCLine() const { return dynamic_cast<TDCLine*>(GetLinkedObject()); }

std::string TLineAnaObject::LinkErrorMessage() const {
  std::string text = "Link error for analog: line/transformer from " + std::to_string(NearBus) + " to " +
                     std::to_string(FarBus) + " circuit" + Circuit + " not found";
  if (text.size() > 255) text.resize(255);
  return text;
}

// Own rows win over line rows with the same number. For a transformer field, code 1 gives the
// phase row, while code 4 is not among its own and gives the line's MW loss row.
const TBranchFieldCode* TLineAnaObject::FindCode(int code) const {
  for (const TBranchFieldCode& row : OwnCodes())
    if (row.Code == code) return &row;
  for (const TBranchFieldCode& row : kLineCodes)
    if (row.Code == code) return &row;
  return nullptr;
}

// The reverse lookup must skip line rows whose code the class has taken over. A transformer field
// asked for line MW (132) would otherwise get code 0, which it shows as the tap; it gets null
// instead, and the caller keeps the field type in the general form.
const TBranchFieldCode* TLineAnaObject::FindCodeOfFieldType(int fieldType) const {
  const std::span<const TBranchFieldCode> own = OwnCodes();
  for (const TBranchFieldCode& row : own)
    if (row.FieldType == fieldType) return &row;
  // The line field's rows of the codes the class does not take over.
  for (const TBranchFieldCode& row : kLineCodes)
    if (row.FieldType == fieldType &&
        std::none_of(own.begin(), own.end(), [&](const TBranchFieldCode& o) { return o.Code == row.Code; }))
      return &row;
  return nullptr;
}

void TLineAnaObject::DecodeAnaType(int anaType, bool& flag, int& location, int& fieldType) const {
  // Codes above 100 pack the field type in the base class's form, but the location is replaced by
  // BUSLOC whatever was decoded.
  if (anaType > 100) {
    TLineAnaGenericObject::DecodeAnaType(anaType, flag, location, fieldType);
    location = BUSLOC;
    return;
  }
  location = 0;
  // Negative codes and codes without a row answer field type 0.
  const TBranchFieldCode* row = anaType >= 0 ? FindCode(anaType) : nullptr;
  fieldType = row ? row->FieldType : 0;
}

void TLineAnaObject::UpdateUnitSuffix() {
  switch (ANATYPE) {
    case 0:
    case 4:
    case 6: Text = ExpandCaptionPlaceholdersAnsi("ppp"); break;
    case 1:
    case 5:
    case 7: Text = ExpandCaptionPlaceholdersAnsi("qqq"); break;
    case 2:
    case 8: Text = ExpandCaptionPlaceholdersAnsi("sss"); break;
    case 3: Text = "AMP"; break;
    case 9: {
      // The unit of the setpoint depends on the linked DC line's mode: amps in mode 2, else the
      // active power unit, which is also used while nothing is linked.
      const TDCLine* dc = LinkedDCLine();
      Text = dc && dc->GetMode() == 2 ? "Amps" : ExpandCaptionPlaceholdersAnsi("ppp");
      break;
    }
    default: TLineAnaGenericObject::UpdateUnitSuffix(); break;
  }
}

// Works out the value of a table code for the kind of result asked for. Powers, losses and the MVA
// limit are multiplied by the display base; the current and the DC setpoint are taken as they
// come, so scaling them here as well would change what is shown.
double TLineAnaObject::CodeValue(int kind) const {
  const bool dc = TPowerSystem::UseDCApprox();
  const double s = GetDisplaySBase();
  if (IsDCCode(ANATYPE)) {
    TDCLine* line = LinkedDCLine();
    if (!line) return 0;
    // The end is the rectifier if its number is the near bus, and the inverter in every other
    // case, including when the near bus matches neither.
    const TBus* end = line->GetRectifierBus() && line->GetRectifierBus()->GetBusNum() == NearBus
                          ? line->GetRectifierBus()
                          : line->GetInverterBus();
    if (ANATYPE == 6) return CaseFieldShownFlow(*this, 0, line->GetTerminalMWOf(kind, end, dc) * s);
    if (ANATYPE == 7) return line->GetTerminalMvarOf(kind, end, dc) * s;
    return line->GetSetpointMagOf(kind);
  }
  const TTRLine* branch = LinkedBranch();
  if (!branch) return 0;
  double p = 0;
  double q = 0;
  switch (ANATYPE) {
    case 0: return CaseFieldShownFlow(*this, 0, branch->GetMWAtBusOf(kind, nearBus_) * s);
    case 1: return CaseFieldShownFlow(*this, 1, branch->GetMvarAtBusOf(kind, nearBus_) * s);
    case 2: return std::abs(branch->GetMVAAtBusOf(kind, nearBus_)) * s;
    // The current is asked for only when the near bus has a positive nominal voltage; otherwise
    // the field shows 0.
    case 3:
      return nearBus_ && nearBus_->GetNomVolt() > 0 ? branch->GetCurrentAtBusOf(kind, nearBus_, true) : 0.0;
    case 4: branch->GetLossesOf(kind, p, q); return p * s;
    case 5: branch->GetLossesOf(kind, p, q); return q * s;
    case 8: return branch->GetRatingMVAForMode(kind, branch->GetLimitRatingIndex()) * s;
    default: return 0;
  }
}

void TLineAnaObject::UpdateValue() {
  if (!GetLinkedObject()) {
    Value = 0;
    return;
  }
  // Codes above 100 leave Value untouched, because their text is read straight from the linked
  // record.
  if (ANATYPE <= 100) Value = static_cast<float>(CodeValue(CaseFieldValueKind(*this)));
}

std::string TLineAnaObject::FieldTextPlusSuffixText() const {
  if (ANATYPE > 100) return CaseFieldRecordText(*this, GetLinkedObject());
  return CaseFieldWithSuffix(*this, FormatRealWithDecimals(Digits, Decimals, GetLinkedObject() ? Value : 0.0F));
}

bool TLineAnaObject::GetSGFieldTypeAndBusloc(std::uint16_t& fieldType, int& location) const {
  if (ANATYPE > 100) return TLineAnaGenericObject::GetSGFieldTypeAndBusloc(fieldType, location);
  return CaseFieldCodeFieldType(*this, fieldType, location);
}

void TLineAnaObject::SetSGFieldTypeAndBusloc(std::uint16_t fieldType, int location) {
  // A field type at location 0 is stored as a short table code where one exists, and the unit
  // suffix follows it. Any other location, or a type without a row, is left to the base class.
  if (location == 0) {
    if (const TCodeRow* row = FindCodeOfFieldType(fieldType)) {
      ANATYPE = static_cast<std::int16_t>(row->Code);
      UpdateUnitSuffix();
      return;
    }
  }
  TLineAnaGenericObject::SetSGFieldTypeAndBusloc(fieldType, location);
}

void TLineAnaObject::SetLinkKeys(std::int32_t nearBus, std::int32_t farBus, const std::string& circuit) {
  // When the new keys name the present near bus as the far one, the field stays at its end and
  // only the other bus changes. With near 5 and far 7, the keys (9, 5) give near 5 and far 9, not
  // near 9 and far 5.
  if (nearBus != NearBus && farBus == NearBus) {
    FarBus = nearBus;
  } else {
    NearBus = nearBus;
    FarBus = farBus;
  }
  Circuit = FirstTwo(circuit);
  LinkObject();
}

void TLineAnaObject::ChangeBusNumber(std::int32_t oldNumber, std::int32_t newNumber) {
  // The two tests are independent, and only the keys change: the bus pointers and the link stay as
  // they are.
  if (NearBus == oldNumber) NearBus = newNumber;
  if (FarBus == oldNumber) FarBus = newNumber;
}

bool TLineAnaObject::RunClick(int arrow, bool repeated) {
  if (!CaseFieldClicksAllowed(*this)) return false;
  // A held button repeats the click, but the change is marked on the first one only.
  if (!repeated) CaseFieldMarkModified(*this);
  if (ANATYPE == 8 && arrow != 0) {
    if (TTRLine* branch = LinkedBranch()) {
      const int index = branch->GetLimitRatingIndex();
      // Each click, repeated ones included, moves the rating in use by one increment, and the
      // result stops at 0: a rating of 3 with an increment of 5 clicked down gives 0, not -2.
      const double rating = branch->GetRatingMVA(index) + arrow * static_cast<double>(IncrementValue);
      branch->SetRatingMVA(index, std::max(rating, 0.0));
    }
  } else if (ANATYPE == 9 && arrow != 0 && !repeated) {
    // A held button changes the setpoint once.
    if (TDCLine* line = LinkedDCLine()) line->SetSetpointMag(line->GetSetpointMag() + arrow * IncrementValue);
  }
  UpdateValue();
  return true;
}

void TLineAnaObject::MouseDown(TKyMouseButton button, std::uint32_t shift, int px, int py) {
  CaseFieldMouseDown<TLineAnaGenericObject>(*this, button, shift, px, py);
}

// Every branch field goes at Minimal detail.
void TLineAnaObject::ApplyDisplayFilters() {
  TLineAnaGenericObject::ApplyDisplayFilters();
  ApplyMinimalDetailRule(*this, true);
}

bool TLineAnaObject::RunModeRightClick(std::uint32_t /*shift*/) {
  // One method serves the derived classes too, by testing the actual type. A series capacitor
  // field is not a transformer field and so gets the line dialog.
  const bool transformer = dynamic_cast<const TTransAnaObject*>(this) != nullptr;
  ShowFieldRunModeMenu(*this, "PowerOb2",
                       transformer ? "KYS_PMI_TransformerFieldInformationDialog" : "KYS_PMI_LineFieldInformationDialog",
                       "KYS_PMI_LineTransformerDialog", true, transformer ? "Transformer" : "");
  return true;
}

// After a field has been moved, checks whether it now lies by another branch, or by the other end
// of its own, and offers to change its keys to match.
void TLineAnaObject::VerifyOverlappingObject() {
  const auto* form = dynamic_cast<const TKyFormGeneric*>(Window);
  TTRLine* linked = LinkedBranch();
  TPowerSystem* system = linked ? CaseOfSymbolWindow(*this) : nullptr;
  if (!form || !IsOutsideSelectorMode() || !system || !nearBus_) return;
  TKyNearestBranchQuery query;
  query.FillTexts = false;
  const TKyNearestBranch found = FindNearestBranch(*Window, X, Y, query);
  auto* branch = dynamic_cast<TTRLine*>(found.Branch);
  auto* near = dynamic_cast<TBus*>(found.NearBus);
  if (!branch || !near) return;
  // Around the middle of its own branch, from 0.4 to 0.6 of the length, either end may count as
  // nearest, so the field keeps its near bus there. Without this band, a small move near the
  // middle would raise the question.
  if (branch == linked && (near == nearBus_ || (found.Position >= 0.4 && found.Position <= 0.6))) return;
  TBus* far = branch->GetOtherBus(near);
  const std::string prefix = WideToUTF8(GetMsgText("PwrSys", "KYS_Msg_ChangeLine:7"));
  // A true answer leaves the keys and the link as they were; otherwise they are taken from the
  // branch found and the field is linked again.
  if (!AskFieldRelink(*this, [&] {
        return system->ConfirmBranchChange(prefix, linked, true, branch->GetCircuit(), far, near, nearBus_);
      }))
    return;
  NearBus = near->GetBusNum();
  FarBus = far ? far->GetBusNum() : 0;
  Circuit = FirstTwo(branch->GetCircuit());
  LinkObject();
}

// While fault results show, codes 0 and 3 of a line field draw the branch's phase fault
// currents at the near end (AMP or pu); every other branch field draws nothing.
void TLineAnaObject::Draw(TKyCanvas& canvas, bool erase) {
  if (!CaseFieldInFaultDisplay(*this)) {
    CaseFieldDrawValue<TLineAnaGenericObject>(*this, canvas, erase);
    return;
  }
  // The test is for the exact class, since codes 0 and 3 mean other things in the derived fields.
  const bool lineField = &Class() == &TLineAnaObject::StaticClass();
  int choice = 0;
  const IKyFaultSolver* solver = CaseFieldFaultResults(*this, choice);
  const TTRLine* branch = LinkedBranch();
  if (!lineField || (ANATYPE != 0 && ANATYPE != 3) || !solver || !branch) return;
  const bool amps = solver->FaultCurrentsInAmps();
  // The solver's current indices run 1 to 3 for the phases at the from bus and 4 to 6 at the to
  // bus. A field whose near bus is the to bus reads 4, 5 and 6.
  const int offset = branch->GetFromBus() == nearBus_ ? 1 : 4;
  const double kv = nearBus_ ? nearBus_->GetNomVolt() : 0.0;
  double values[3] = {0, 0, 0};
  for (int k = 0; k < 3; ++k) {
    std::complex<double> i;
    // If one phase has no result, nothing is drawn, so a partial set of three never appears.
    if (!solver->BranchFaultCurrent(*branch, true, offset + k, i)) return;
    values[k] = amps ? std::abs(i) * 1000.0 * TGen::CurrentFromMVA(kv, GetSBase()) : std::abs(i);
  }
  CaseFieldDrawPhases<TLineAnaGenericObject>(*this, canvas, erase, values, amps ? "AMP" : "pu", choice);
}

std::int32_t TLineAnaObject::GetFontColor() const {
  std::int32_t colour = TLineAnaGenericObject::GetFontColor();
  const TTRLine* branch = LinkedBranch();
  // Only the flow codes 0 to 3 are coloured by the limit; losses, DC codes and the limit itself
  // keep the base colour.
  if (!branch || ANATYPE < 0 || ANATYPE > 3) return colour;
  const int index = branch->GetLimitRatingIndex();
  double flow = 0;
  double limit = 0;
  if (ANATYPE == 3) {
    flow = branch->GetCurrentAtBusOf(KyModelModePresent, nearBus_, true);
    limit = branch->GetRatingAmpsForMode(KyModelModePresent, index, nearBus_);
  } else {
    // MW and Mvar fields are also judged by the total MVA, since the rating limits the whole flow:
    // 60 MW with 80 Mvar is 100 MVA and reaches a rating of 100. A limit of 0 never counts as
    // reached.
    flow = std::abs(branch->GetMVAAtBusOf(KyModelModePresent, nearBus_));
    limit = branch->GetRatingMVA(index);
  }
  CaseFieldLimitColor(*this, limit > 0 && flow >= limit, false, colour);
  return colour;
}

// ---- Transformer field ----

const TKyObjectClass& TTransAnaObject::StaticClass() {
  static const TKyObjectClass& cls =
      CaseBoundClass("TTransAnaObject", TLineAnaObject::StaticClass(), TTRLine::StaticClass(), {}, {},
                     &kTransformerFieldChoice);
  return cls;
}
const TKyObjectClass& TTransAnaObject::Class() const { return StaticClass(); }

TTransAnaObject::TTransAnaObject(TNWin* window, double x, double y, std::int32_t nearBus, std::int32_t farBus,
                                 const std::string& circuit, std::int16_t code, std::int16_t digits,
                                 std::int16_t decimals, float step)
    : TLineAnaObject(window, x, y, nearBus, farBus, circuit, code, digits, decimals, step) {}

std::unique_ptr<TScreenObject> TTransAnaObject::CreateCopy() const {
  return std::unique_ptr<TScreenObject>(new TTransAnaObject(*this));
}

// Unlike the line field, this one links to the AC branch whatever its code, and does not look for
// a DC line.
bool TTransAnaObject::LinkObject() {
  TTRLine* branch = FindKeyedBranch();
  SetLinkedObject(branch);
  return branch != nullptr;
}

std::span<const TBranchFieldCode> TTransAnaObject::OwnCodes() const { return kTransCodes; }

void TTransAnaObject::UpdateUnitSuffix() {
  switch (ANATYPE) {
    case 0: Text = "tap"; break;
    case 1: Text = "deg"; break;
    case 2: {
      const TTRLine* branch = LinkedBranch();
      const TXFormer* xf = branch ? branch->XFData() : nullptr;
      Text = !xf ? " " : Value >= 0 ? "U" : "L";
      break;
    }
    case 3: Text.clear(); break;
    default: TLineAnaObject::UpdateUnitSuffix(); break;
  }
}

double TTransAnaObject::CodeValue(int kind) const {
  const TTRLine* branch = LinkedBranch();
  if (!branch || ANATYPE > 3) return TLineAnaObject::CodeValue(kind);
  switch (ANATYPE) {
    case 0: return branch->GetTapOf(kind);
    case 1: return branch->GetPhaseOf(kind);
    case 2: {
      const TXFormer* xf = branch->XFData();
      if (!xf || xf->GetTapStep() <= 0) return 0;
      // The position is the number of whole steps from the centre tap, without its sign. With
      // centre 1.0 and step 0.00625, a tap of 1.0125 and one of 0.9875 both give 2. The test above
      // keeps a step of 0 out of the division.
      return std::abs(std::round((branch->GetTapOf(kind) - xf->GetTapCenter()) / xf->GetTapStep()));
    }
    default: return 0;
  }
}

std::string TTransAnaObject::FieldTextPlusSuffixText() const {
  if (ANATYPE == 3) {
    const TTRLine* branch = LinkedBranch();
    const TXFormer* xf = branch ? branch->XFData() : nullptr;
    // A branch without transformer data also reads "Manual".
    return xf && xf->GetXFAuto() == KyXFAutoYes ? "Auto" : "Manual";
  }
  if (ANATYPE == 2) {
    // The position is shown without its sign: the suffix tells up from down.
    const TTRLine* branch = LinkedBranch();
    const TXFormer* xf = branch ? branch->XFData() : nullptr;
    // Value holds the position without its sign, so the direction is worked out again from the
    // tap. A tap of 0.9875 with centre 1.0 and step 0.00625 gives -2, hence the suffix "L"; the
    // centre itself counts as "U".
    double signedPosition = 0;
    if (xf && xf->GetTapStep() > 0)
      signedPosition = std::round((branch->GetTap() - xf->GetTapCenter()) / xf->GetTapStep());
    std::string text = FormatRealWithDecimals(Digits, Decimals, GetLinkedObject() ? Value : 0.0F);
    if (IncludeSuffix) text += " " + std::string(!xf ? " " : signedPosition >= 0 ? "U" : "L");
    return text;
  }
  return TLineAnaObject::FieldTextPlusSuffixText();
}

bool TTransAnaObject::RunClick(int arrow, bool repeated) {
  if (ANATYPE > 3) return TLineAnaObject::RunClick(arrow, repeated);
  if (!CaseFieldClicksAllowed(*this)) return false;
  CaseFieldMarkModified(*this);
  TTRLine* branch = LinkedBranch();
  TXFormer* xf = branch->XFData();
  if (!xf) return true;
  // The control mode can be cycled whichever arrow was hit, and without asking the automatic
  // control check that guards the tap and phase changes.
  if (ANATYPE == 3) {
    xf->CycleXFAuto();
  } else if (arrow != 0 && !xf->CheckAutoControl(true)) {
    // Both values are read first because they are set together: a change of one must hand back the
    // other unchanged. Codes 0 and 1 move by the field's increment, code 2 by the transformer's
    // own tap step.
    const double tap = branch->GetTap();
    const double phase = branch->GetPhase();
    if (ANATYPE == 0) SetTapAndPhase(*branch, tap + arrow * static_cast<double>(IncrementValue), phase);
    if (ANATYPE == 1) SetTapAndPhase(*branch, tap, phase + arrow * static_cast<double>(IncrementValue));
    if (ANATYPE == 2) SetTapAndPhase(*branch, tap + arrow * static_cast<double>(xf->GetTapStep()), phase);
  }
  UpdateValue();
  UpdateUnitSuffix();
  return true;
}

std::int32_t TTransAnaObject::GetFontColor() const {
  // Starts from the general field's colour and passes over the line field's rule, which would take
  // codes 0 to 3 for flows and compare them with the MVA or amp limit.
  std::int32_t colour = TLineAnaGenericObject::GetFontColor();
  const TTRLine* branch = LinkedBranch();
  const TXFormer* xf = branch ? branch->XFData() : nullptr;
  if (!xf || (ANATYPE != 1 && ANATYPE != 2)) return colour;
  const double value = ANATYPE == 1 ? branch->GetPhase() : branch->GetTap();
  CaseFieldLimitColor(*this, value >= xf->GetRegMax(), value <= xf->GetRegMin(), colour);
  return colour;
}

bool TTransAnaObject::ShowsSpinArrows() const {
  const TTRLine* branch = LinkedBranch();
  const TXFormer* xf = branch ? branch->XFData() : nullptr;
  if (ANATYPE == 2 && xf && xf->AutoControlBlock(true) != TXFControlBlock::None) return true;
  // An automatic or manual field has no arrows, as a click cycles its mode. The others need an
  // increment, since adding 0 would change nothing.
  return ANATYPE != 3 && IncrementValue != 0;
}

void TTransAnaObject::Draw(TKyCanvas& canvas, bool erase) {
  // Worked out again at each drawing, because it depends on the linked transformer and the
  // increment, both of which can change in between. It has to be set before the base class draws.
  ShowSpin = ShowsSpinArrows();
  TLineAnaObject::Draw(canvas, erase);
}

void TTransAnaObject::TakeTapStepAsDelta() {
  // Linking is tried last, so a field that has its own increment or shows another quantity is not
  // linked here. It must succeed before the next line, which uses the linked branch without a
  // test.
  if ((ANATYPE != 0 && ANATYPE != 1) || IncrementValue != 0 || !LinkObject()) return;
  if (const TXFormer* xf = LinkedBranch()->XFData()) SetStep(xf->GetTapStep());
}

// ---- Series capacitor field ----

const TKyObjectClass& TSeriesCapAnaObject::StaticClass() {
  static const TKyObjectClass& cls =
      CaseBoundClass("TSeriesCapAnaObject", TLineAnaObject::StaticClass(), TTRLine::StaticClass(), {}, {},
                     &kSeriesCapFieldChoice);
  return cls;
}
const TKyObjectClass& TSeriesCapAnaObject::Class() const { return StaticClass(); }

TSeriesCapAnaObject::TSeriesCapAnaObject(TNWin* window, double x, double y, std::int32_t nearBus,
                                         std::int32_t farBus, const std::string& circuit, std::int16_t code,
                                         std::int16_t digits, std::int16_t decimals)
    : TLineAnaObject(window, x, y, nearBus, farBus, circuit, code, digits, decimals, 0.0F) {}

std::unique_ptr<TScreenObject> TSeriesCapAnaObject::CreateCopy() const {
  return std::unique_ptr<TScreenObject>(new TSeriesCapAnaObject(*this));
}

bool TSeriesCapAnaObject::LinkObject() {
  TTRLine* branch = FindKeyedBranch();
  SetLinkedObject(branch);
  return branch != nullptr;
}

// Codes 0 and 1 are taken over by the status and the capacitance, so the line's MW and Mvar have
// no short code in this field. From code 2 on, the line field's rows apply.
std::span<const TBranchFieldCode> TSeriesCapAnaObject::OwnCodes() const { return kSeriesCapCodes; }

void TSeriesCapAnaObject::UpdateUnitSuffix() {
  switch (ANATYPE) {
    case 0: Text = " "; break;
    case 1: Text = "pu"; break;
    default: TLineAnaObject::UpdateUnitSuffix(); break;
  }
}

double TSeriesCapAnaObject::CodeValue(int kind) const {
  // The status has no number, so code 0 gives 0 and is shown by its text alone. A branch that is
  // not a series capacitor also gives 0.
  if (ANATYPE > 1) return TLineAnaObject::CodeValue(kind);
  const TTRLine* branch = LinkedBranch();
  // The capacitor's value is its series reactance.
  return ANATYPE == 1 && branch && branch->IsSeriesCap() ? branch->GetXOf(kind) : 0.0;
}

std::string TSeriesCapAnaObject::FieldTextPlusSuffixText() const {
  if (ANATYPE == 0) {
    const TTRLine* branch = LinkedBranch();
    // The states are tested in this order so that the bypass state is read only from a linked
    // series capacitor.
    if (!branch) return "????";
    if (!branch->IsSeriesCap()) return "Not Series Cap!";
    return branch->GetNotBypassed() ? "In Service" : "Bypassed";
  }
  return TLineAnaObject::FieldTextPlusSuffixText();
}

bool TSeriesCapAnaObject::RunClick(int arrow, bool repeated) {
  if (ANATYPE > 1) return TLineAnaObject::RunClick(arrow, repeated);
  if (!CaseFieldClicksAllowed(*this)) return false;
  CaseFieldMarkModified(*this);
  TTRLine* branch = LinkedBranch();
  if (ANATYPE == 0 && branch->IsSeriesCap()) {
    TBus* from = branch->GetFromBus();
    TPowerSystem* system = from ? from->GetCase() : nullptr;
    // The bypass state is flipped together with the case's admittance matrix, or with none when
    // the branch has no case. As this can affect other values on screen, all displays are told to
    // refresh, not just this field.
    branch->ChangeBypassStatus(system ? system->GetYBus() : nullptr, !branch->GetNotBypassed());
    SendMainWindowMessage(KyMsgRefreshAllDisplays, 0, 0);
  }
  UpdateValue();
  return true;
}

// ---- Registration ----

void RegisterCaseBranchFieldClasses() {
  // New fields start with bus numbers 0 and circuit "1 ", already in the two-character form of the
  // keys.
  RegisterCaseDisplayClass(TLineAnaObject::StaticClass(), [](TNWin& window) {
    return std::make_unique<TLineAnaObject>(&window, 0.0, 0.0, 0, 0, "1 ", 0, 0, 0, 0.0F);
  });
  RegisterCaseDisplayMaker(TTransAnaObject::StaticClass(), [](TNWin& window) {
    return std::make_unique<TTransAnaObject>(&window, 0.0, 0.0, 0, 0, "1 ", 0, 0, 0, 0.0F);
  });
  // The transformer field is registered in two parts, because one read from a file needs a further
  // step: if it has no increment, it takes the transformer's tap step. This must follow the
  // reading, which supplies the keys and the code the step depends on.
  RegisterCaseOnelineClass(TTransAnaObject::StaticClass(), [](TOnelineReader& reader, TNWin& window) {
    auto read = ReadRecordInto(std::make_unique<TTransAnaObject>(&window, 0.0, 0.0, 0, 0, "1 ", 0, 0, 0, 0.0F),
                               reader);
    if (auto* field = dynamic_cast<TTransAnaObject*>(read.get())) field->TakeTapStepAsDelta();
    return read;
  });
  RegisterCaseDisplayClass(TSeriesCapAnaObject::StaticClass(), [](TNWin& window) {
    return std::make_unique<TSeriesCapAnaObject>(&window, 0.0, 0.0, 0, 0, "1 ", 0, 0, 0);
  });
}

}  // namespace ky
