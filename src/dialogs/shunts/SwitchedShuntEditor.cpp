/*
 * Moves a switched shunt between the case and the text entries of its run-mode and edit-mode
 * dialogs. Loading formats the values and remembers the texts shown; a save compares against those
 * texts, reads and checks the entries into plain value structs, and writes to the case only when
 * nothing was refused. Shunts are addressed by a key of bus number and ID, looked up anew for each
 * operation. Zero-sequence data goes to the fault solver's record for the bus. The rest finds,
 * deletes and measures the sensitivity of a shunt.
 */
#include "dialogs/shunts/SwitchedShuntEditor.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <optional>
#include <tuple>
#include <vector>

#include "analysis/fault/FaultSolver.h"
#include "case/FaultSolverHook.h"
#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/CaptionPlaceholders.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "network/buses/Bus.h"
#include "network/buses/SwitchedShunt.h"
#include "network/groups/Area.h"
#include "network/groups/Zone.h"
#include "options/EnvironmentOptions.h"
#include "options/SolutionOptions.h"

namespace ky {

namespace {

// The two dialogs look up their messages under different units. ReadNumber uses the run unit for
// both of them.
constexpr const char* kRunUnit = "CapROpt";
constexpr const char* kEditUnit = "CapDOpt";

std::u16string RunMsg(std::string_view key) { return GetMsgText(kRunUnit, key); }
std::u16string EditMsg(std::string_view key) { return GetMsgText(kEditUnit, key); }

// Gives an entered ID its two-character form: "7" becomes " 7", "ABC" becomes "AB" and a blank one
// " 1".
std::string NormalID(std::string_view id) {
  std::string trimmed = TrimBlank(id);
  if (trimmed.size() > 2) trimmed.resize(2);
  if (trimmed.empty()) trimmed = "1";
  return RightJustifyText(trimmed, 2);
}

std::string UpperTrimmed(std::string_view id) {
  std::string text = TrimBlank(id);
  // The unsigned char parameter matters, as std::toupper is undefined for negative char values.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

// The values a save writes, read and checked before anything is written.
struct TShuntValues {
  // Nominal values are in per unit of the display base. The Written flags tell WriteShunt which
  // values to set, so an untouched value is not replaced by its rounded display text.
  float NominalMvar = 0, NominalMW = 0;
  float High = 1, Low = 0.99F, Target = 1, HighTarget = 1;
  bool TargetWritten = false, HighTargetWritten = false, LimitsWritten = false;
  float ContinuousMin = 0, ContinuousMax = 0;
  bool ContinuousWritten = false;
  bool NominalWritten = false;
};

// Reads a number entry; false with the message "Invalid <caption> specified" when it is
// no number.
bool ReadNumber(const std::string& text, std::u16string_view caption, float& value, std::u16string& error) {
  const std::optional<double> number = ReadEntryNumber(text);
  // Infinity and NaN are refused too, as they would otherwise pass into the comparisons and
  // divisions that follow.
  if (!number || !std::isfinite(*number)) {
    error = InvalidFieldText(kRunUnit, caption);
    return false;
  }
  value = static_cast<float>(*number);
  return true;
}

// The limits, targets, nominal values and continuous range of the entries: what was edited
// is read, the rest taken from the shunt (all is read for a new shunt). ClampLow pulls a
// low limit above the high one down to it (the edit-mode dialog does so on leaving the
// field); otherwise such limits are refused.
bool ReadValues(const TShuntEntries& e, const TLoadedTexts& loaded, const TSwitchedSHunt* shunt, bool clampLow,
                TShuntValues& v, std::u16string& error) {
  const double sbase = GetDisplaySBase();
  const bool all = shunt == nullptr;
  // With no shunt to fall back on, every entry counts as edited and so must hold a valid number.
  auto edited = [&](std::string_view control, const std::string& text) { return all || loaded.Edited(control, text); };
  const bool mvar = e.Regulates != 0;
  // Limits on Mvar are stored per unit, those on voltage are entered per unit already. On a base
  // of 100 a limit of 50 Mvar is stored as 0.5, a voltage of 1.05 as 1.05.
  const double scale = mvar ? sbase : 1;
  const bool wasMvar = shunt && shunt->GetRegulates() != 0;
  // A change of the regulated quantity rereads every limit in the new unit.
  const bool unitChanged = shunt && wasMvar != mvar;
  // Starting from the stored values lets the limit check below compare an edited limit with an
  // unedited one.
  if (shunt) {
    v.NominalMvar = shunt->GetNominalMvar();
    v.NominalMW = shunt->GetNominalMW();
    v.High = shunt->GetVHigh();
    v.Low = shunt->GetVLow();
    v.Target = shunt->GetDesiredValue(0);
    v.HighTarget = shunt->GetDesiredValue(1);
    v.ContinuousMin = shunt->GetContinuousMin();
    v.ContinuousMax = shunt->GetContinuousMax();
  }
  float number = 0;
  if (edited("ENomValue", e.NominalMvar)) {
    if (!ReadNumber(e.NominalMvar, u"Nominal Mvar", number, error)) return false;
    v.NominalMvar = static_cast<float>(number / sbase);
    v.NominalWritten = true;
  }
  if (edited("ENomValueMW", e.NominalMW)) {
    if (!ReadNumber(e.NominalMW, u"Nominal MW", number, error)) return false;
    v.NominalMW = static_cast<float>(number / sbase);
    v.NominalWritten = true;
  }
  // The limits and targets, in the unit of the regulated quantity.
  struct TLimitEntry {
    const char* control;
    const std::string& text;
    const char16_t* caption;
    float& value;
    bool& written;
  } limits[] = {
      {"Evhigh", e.High, u"High Value", v.High, v.LimitsWritten},
      {"EVLow", e.Low, u"Low Value", v.Low, v.LimitsWritten},
      {"DesiredVolt", e.Target, u"Target Value", v.Target, v.TargetWritten},
      {"seVdesiredHigh", e.HighTarget, u"High Target Voltage", v.HighTarget, v.HighTargetWritten},
  };
  for (TLimitEntry& limit : limits) {
    // After a change of unit the same text means another value: "1.000" kept from a voltage limit
    // is stored as 0.01 once it is read as Mvar on a base of 100.
    if (!unitChanged && !edited(limit.control, limit.text)) continue;
    if (!ReadNumber(limit.text, limit.caption, number, error)) return false;
    limit.value = static_cast<float>(number / scale);
    limit.written = true;
  }
  // The range is set as a pair, so editing one end reads both. Neither is divided by the base,
  // matching how LoadShuntEntries shows them.
  if (edited("minContinuous", e.ContinuousMin) || edited("maxContinuous", e.ContinuousMax)) {
    float low = 0, high = 0;
    if (!ReadNumber(e.ContinuousMin, u"Minimum Susceptance", low, error)) return false;
    if (!ReadNumber(e.ContinuousMax, u"Maximum Susceptance", high, error)) return false;
    v.ContinuousMin = low;
    v.ContinuousMax = high;
    v.ContinuousWritten = true;
  }
  // Equal limits pass. With clampLow a low of 1.05 over a high of 1.00 becomes 1.00, and is marked
  // as written even if only the high limit was edited.
  if (v.High < v.Low) {
    if (!clampLow) {
      error = RunMsg("KYS_Msg_ErrorLowerLimtHigher");
      return false;
    }
    v.Low = v.High;
    v.LimitsWritten = true;
  }
  // The target is kept inside the limits.
  const float clamped = std::clamp(v.Target, v.Low, v.High);
  // std::clamp requires Low not above High, which the step before has ensured. With limits 0.99
  // and 1.05 a target of 1.2 becomes 1.05 and must be flagged, since the user may have edited only
  // a limit.
  if (clamped != v.Target) {
    v.Target = clamped;
    v.TargetWritten = true;
  }
  return true;
}

// WriteZeroSequence assigns its block array to the record as a whole, so both must have the same
// length.
static_assert(kShuntZeroSeqBlocks == static_cast<int>(std::tuple_size_v<decltype(TSShuntSC::BlockB0)>));

// Names count from 1: block 0 is "ZerSeqMVAR1". Loading and saving both take the name from here,
// so the remembered text is found again.
std::string ZeroSeqControl(int block) { return "ZerSeqMVAR" + std::to_string(block + 1); }

// The zero-sequence entries as a save reads them, before anything is written.
struct TZeroSeqValues {
  bool Edited = false;  // any of the entries
  bool MWEdited = false;
  float MW = 0;
  // Blank follows the text as it stands, edited or not, because WriteZeroSequence removes a record
  // only when its blocks are all blank. B stays 0 for blocks that are blank or unedited.
  std::array<bool, kShuntZeroSeqBlocks> BEdited{}, Blank{};
  std::array<float, kShuntZeroSeqBlocks> B{};
};

// An MW entry that was cleared counts as edited with the value 0, not as an invalid number. The
// block entries work the same way.
bool ReadZeroSequence(const TShuntEntries& e, const TLoadedTexts& loaded, TZeroSeqValues& z, std::u16string& error) {
  const double sbase = GetDisplaySBase();
  float number = 0;
  z.MWEdited = loaded.Edited("ZerSeqMW", e.ZeroSeqMW);
  if (z.MWEdited && !TrimBlank(e.ZeroSeqMW).empty()) {
    if (!ReadNumber(e.ZeroSeqMW, u"Zero Sequence Shunt MW", number, error)) return false;
    z.MW = static_cast<float>(number / sbase);
  }
  z.Edited = z.MWEdited;
  for (int k = 0; k < kShuntZeroSeqBlocks; ++k) {
    const std::string& text = e.ZeroSeqB[static_cast<std::size_t>(k)];
    z.Blank[k] = TrimBlank(text).empty();
    z.BEdited[k] = loaded.Edited(ZeroSeqControl(k), text);
    z.Edited = z.Edited || z.BEdited[k];
    if (!z.BEdited[k] || z.Blank[k]) continue;
    if (!ReadNumber(text, u"Zero Sequence B per Step", number, error)) return false;
    z.B[k] = static_cast<float>(number / sbase);
  }
  return true;
}

// Writes the zero-sequence entries into the fault record of the shunt's bus for the shunt's
// blocks; entries not edited keep the record's values. False when nothing changed.
bool WriteZeroSequence(TPowerSystem& ps, TBus& bus, int blockCount, const TZeroSeqValues& z,
                       bool keepWhileResultsValid) {
  if (!z.Edited) return false;
  // Only the first n entries matter, n being the shunt's block count held within the record's
  // capacity; text in later entries is neither written nor able to keep a record alive.
  const int n = std::clamp(blockCount, 0, kShuntZeroSeqBlocks);
  TPowerSystemSC* solver = FaultSolverOf(ps);
  TSShuntSC* record = solver ? solver->FindShuntSC(&bus) : nullptr;
  // An unedited MW comes from the record at full precision rather than from its rounded text;
  // without a record it is 0.
  const float mw = z.MWEdited || !record ? z.MW : record->G0;
  bool empty = mw == 0;
  for (int k = 0; k < n; ++k) empty = empty && z.Blank[k];
  // Zero MW and blank blocks mean no record is wanted. The result is false when there was none to
  // remove, or when the caller asks to keep it while fault results are valid.
  if (empty) return record && !(keepWhileResultsValid && solver->ResultsValid()) && solver->RemoveShuntSC(&bus);
  std::array<float, kShuntZeroSeqBlocks> blocks{};
  // An unedited block keeps the record's value only within the record's own BlockCount. If the
  // record has 2 blocks and the shunt now 3, the third takes the entry, not whatever the array
  // held beyond its count.
  for (int k = 0; k < n; ++k)
    blocks[k] = z.BEdited[k] || !record || k >= record->BlockCount ? z.B[k] : record->BlockB0[k];
  if (!record) {
    // The fault solver is created only here, so a case without zero-sequence entries doesn't gain
    // one through a save.
    GetOrCreateFaultSolver(ps).AddShuntSC(&bus, false, n, blocks, mw, true);
    return true;
  }
  record->G0 = mw;
  record->BlockB0 = blocks;
  record->BlockCount = static_cast<std::uint8_t>(n);
  record->IsDefault = false;
  return true;
}

// The fault page of a shunt (or of a new one): the bus's record, else MW 0 and no blocks; the
// run-mode dialog also shows the shunt's currents of the last fault.
void LoadZeroSequence(const TPowerSystem& ps, const TSwitchedSHunt* shunt, TShuntEntries& e, TLoadedTexts& loaded) {
  const double sbase = GetDisplaySBase();
  e.ZeroSeqMW = "0.0";
  const TBus* bus = shunt ? shunt->GetBus() : nullptr;
  const TPowerSystemSC* solver = FaultSolverOf(ps);
  // A new shunt has no bus here and a case may have no solver yet; either leaves the defaults set
  // above.
  if (const TSShuntSC* record = bus && solver ? solver->FindShuntSC(bus) : nullptr) {
    e.ZeroSeqMW = EntryText(0, 1, record->G0 * sbase);
    for (int k = 0; k < std::min<int>(record->BlockCount, kShuntZeroSeqBlocks); ++k)
      e.ZeroSeqB[static_cast<std::size_t>(k)] = EntryText(6, 1, record->BlockB0[static_cast<std::size_t>(k)] * sbase);
  }
  if (bus)
    e.FaultCurrents = PhaseCurrentTexts(ps, bus->GetKnownNomVolt(),
                                        [bus, shunt](const IKyFaultSolver& s, int phase, std::complex<double>& i) {
                                          return s.ShuntFaultCurrent(*bus, shunt, phase, i);
                                        });
  // The texts are remembered even when no record exists, so untouched defaults don't count as
  // edits and create no record on saving.
  loaded.Remember("ZerSeqMW", e.ZeroSeqMW);
  for (int k = 0; k < kShuntZeroSeqBlocks; ++k)
    loaded.Remember(ZeroSeqControl(k), e.ZeroSeqB[static_cast<std::size_t>(k)]);
}

// The blocks of the grid: a column with steps above 0 and a Mvar per step other than 0
// makes a block (cells that are no numbers count as 0). Steps and Mvar per step are taken
// from Current where the entry matches it (Mvar per step within 0.05 of the display unit).
std::vector<TSwitchedShuntBlock> ReadBlocks(const TShuntEntries& e, const std::vector<TSwitchedShuntBlock>& current,
                                            bool& changed) {
  const double sbase = GetDisplaySBase();
  std::vector<TSwitchedShuntBlock> blocks;
  changed = false;
  for (int c = 0; c < kShuntBlockColumns; ++c) {
    const double mvar = ReadEntryNumberDef(e.MvarPerStep[c], 0);
    const std::optional<int> stepsRead = ReadEntryInteger(e.Steps[c]);
    const int steps = stepsRead ? *stepsRead : 0;
    // Skipped columns close up: if only the first and third columns are filled, they become blocks
    // 0 and 1. A negative Mvar per step is kept.
    if (steps <= 0 || mvar == 0 || !std::isfinite(mvar)) continue;
    TSwitchedShuntBlock block;
    // The index is that of the block about to be added, not of the column, so after a gap an entry
    // is compared with the block it will replace.
    const std::size_t k = blocks.size();
    const bool known = k < current.size();
    // Steps are stored in 16 bits; larger entries are cut to 32767 instead of wrapping around.
    block.Steps = static_cast<std::int16_t>(std::min(steps, 32767));
    if (!known || block.Steps != current[k].Steps) changed = true;
    // Keeps the digits the display drops. On a base of 100 the tolerance is 0.0005: a stored
    // 0.12345 against an entry of 12.3 differs by 0.00045 and stays as it is, while 12.4 differs
    // by 0.00055 and replaces it.
    if (known && std::fabs(current[k].MvarPerStep - mvar / sbase) <= 0.05 / sbase) {
      block.MvarPerStep = current[k].MvarPerStep;
    } else {
      block.MvarPerStep = static_cast<float>(mvar / sbase);
      changed = true;
    }
    blocks.push_back(block);
  }
  // Catches blocks removed at the end, which the loop never compares.
  if (blocks.size() != current.size()) changed = true;
  return blocks;
}

// What both saves write into an existing shunt once everything is read.
void WriteShunt(TSwitchedSHunt& shunt, const TShuntEntries& e, const TShuntValues& v,
                std::vector<TSwitchedShuntBlock> blocks, bool blocksChanged) {
  // The order matters below: the continuous range and the nominal values must be set before the
  // test for a shunt without blocks reads them back.
  shunt.SetFullCapacitySwitch(e.SingleLargestStep);
  shunt.SetUseContinuousElement(e.UseContinuous);
  if (v.ContinuousWritten) shunt.SetContinuousRange(v.ContinuousMin, v.ContinuousMax);
  shunt.SetInnerPFLoop(e.InnerLoop);
  // The entry has three choices but the shunt two fields: 1 and 2 both store 1 here, and the wind
  // flag tells 2 apart. LoadShuntEntries joins them again.
  shunt.SetRegulates(e.Regulates == 0 ? 0 : 1);
  shunt.SetWind(e.Regulates == 2);
  if (v.LimitsWritten) {
    shunt.SetVHigh(v.High);
    shunt.SetVLow(v.Low);
  }
  if (v.TargetWritten) shunt.SetDesiredValue(0, v.Target);
  if (v.HighTargetWritten) shunt.SetDesiredValue(1, v.HighTarget);
  shunt.SetUseVdesiredHigh(e.UseHighTarget);
  shunt.SetStatus(static_cast<std::uint8_t>(e.Status));
  if (v.NominalWritten) {
    shunt.SetNominalMW(v.NominalMW);
    shunt.SetNominalMvar(v.NominalMvar);
  }
  shunt.SetControlMode(static_cast<std::uint8_t>(e.ControlMode), true);
  if (blocks.empty() && shunt.GetContinuousMin() == 0 && shunt.GetContinuousMax() == 0) {
    // A shunt without blocks keeps its nominal Mvar as one block of one step.
    blocks.push_back({1, shunt.GetNominalMvar()});
    // The single block is made on each save of such a shunt, so it is compared with the stored
    // blocks; an equal one leaves the blocks and limit flags alone.
    blocksChanged = blocksChanged || shunt.GetBlocks() != blocks;
  }
  // The limit flags describe a position among the old blocks, so they are cleared together with a
  // block change and otherwise kept.
  if (blocksChanged) {
    shunt.SetBlocks(blocks);
    shunt.SetAtHighLimit(false);
    shunt.SetAtLowLimit(false);
  }
  shunt.SortBlocks();
  // Comes last because it needs the final mode and the final, sorted blocks.
  if (shunt.GetControlMode() == 1) shunt.SnapDiscreteNominal();
}

}  // namespace

// A shunt without a bus gets bus number 0, which FindShuntOfKey rejects, so such a key finds
// nothing.
TShuntKey KeyOfShunt(const TSwitchedSHunt& shunt) {
  return {shunt.GetBus() ? shunt.GetBus()->GetBusNum() : 0, shunt.GetID()};
}

namespace {

// The bus's switched shunt of the ID, compared trimmed and upper-cased; null when none.
TSwitchedSHunt* ShuntOfID(const TBus& bus, std::string_view idText) {
  // Stored IDs are padded to two characters and entries may not be, so both sides are normalised:
  // "a" matches " A".
  const std::string id = UpperTrimmed(idText);
  for (TSwitchedSHunt* s : bus.SwitchedShunts())
    if (UpperTrimmed(s->GetID()) == id) return s;
  return nullptr;
}

}  // namespace

// Returns null for a bus number below 1, an unknown bus or an unknown ID. Callers hold the key
// rather than a pointer, so a shunt deleted in the meantime is noticed here.
TSwitchedSHunt* FindShuntOfKey(const TPowerSystem& ps, const TShuntKey& key) {
  if (key.Bus < 1) return nullptr;
  const TBus* bus = ps.GetBusByNumber(key.Bus);
  return bus ? ShuntOfID(*bus, key.ID) : nullptr;
}

TShuntFindResult FindShuntAtBus(const TBus* bus, std::string_view idText, bool editMode, std::string_view busText) {
  TShuntFindResult result;
  std::string id = TrimBlank(idText);
  // IDs have at most two characters, so longer text is cut before the comparison, as NormalID does
  // for a save.
  if (id.size() > 2) id.resize(2);
  const std::u16string shown = UTF8ToWide(std::string(busText));
  const auto message = [&](const char* editKey, const char* runKey) {
    // Each message comes in two pieces stored under the key with ":1" and ":2", and the bus text
    // as the user typed it goes between them.
    const std::string key = editMode ? editKey : runKey;
    const auto part = [&](const char* piece) { return editMode ? EditMsg(key + piece) : RunMsg(key + piece); };
    return part(":1") + shown + part(":2");
  };
  if (!bus) {
    result.Message = message("KYS_Msg_AbusnameddoesnotexistError", "KYS_Msg_BusNamedDoesNotExist");
    return result;
  }
  if (const TSwitchedSHunt* s = ShuntOfID(*bus, id)) {
    result.Key = KeyOfShunt(*s);
    return result;
  }
  result.Message = message("KYS_Msg_BusnumberdoesnothaveaswitchedshuntError", "KYS_Msg_BusNumberDoesNotHaveSS");
  return result;
}

// An empty result means nothing was deleted. After a deletion the result holds the key of the
// shunt to show next, or a default key when no neighbour was found.
std::optional<TShuntKey> DeleteShuntOfKey(TPowerSystem& ps, const TShuntKey& key, IObjectDialogPort& port,
                                          const std::function<void(TSwitchedSHunt&)>& beforeDelete) {
  TSwitchedSHunt* shunt = FindShuntOfKey(ps, key);
  TBus* bus = shunt ? shunt->GetBus() : nullptr;
  // Nothing is asked where the case would refuse the deletion (below the present mode's authority).
  if (!bus || !DialogWritesCase(ps) || ps.GetClassAuthorityLevel(shunt->Class()) < ps.GetMaxAuthorityLevel() ||
      !port.ConfirmDefaultNo(EditMsg("KYS_Msg_Doyouwishtodeleteswitchedshuntatbusnumber") +
                             UTF8ToWide(std::to_string(bus->GetBusNum())) + u" ?"))
    return std::nullopt;
  // The shunt shown afterwards: the next one, else the previous one (both stay put at the ends).
  const int slot = bus->GetTableIndex();
  // The walk starts at the shunt's own slot and ID, which the case call updates in place. Getting
  // the same pair back means there is no neighbour in that direction.
  const auto neighbour = [&](bool forward) -> std::optional<TShuntKey> {
    int s = slot;
    std::string id = shunt->GetID();
    if (forward)
      ps.NextSwitchedShunt(s, id);
    else
      ps.PreviousSwitchedShunt(s, id);
    if (s == slot && UpperTrimmed(id) == UpperTrimmed(shunt->GetID())) return std::nullopt;
    const TSwitchedSHunt* found = s >= 1 ? ps.GetBus(s)->FindSwitchedShunt(id) : nullptr;
    return found ? std::optional<TShuntKey>(KeyOfShunt(*found)) : std::nullopt;
  };
  // Worked out before the deletion, while the shunt can still serve as starting point, and held as
  // a key because a copy needs no live object.
  std::optional<TShuntKey> after = neighbour(true);
  if (!after) after = neighbour(false);
  // The callback gets the shunt while it still exists. It has already run if DeleteObject then
  // refuses.
  if (beforeDelete) beforeDelete(*shunt);
  if (!ps.DeleteObject(shunt)) return std::nullopt;
  // From here on only the bus is used, since the shunt is gone.
  bus->SetDeviceChangedMark(true);
  ps.SetModified(true);
  ps.SetTopologyChanged(true);
  return after.value_or(TShuntKey{});
}

// A null or unrelated object matches neither cast and leaves the entries unchanged, so a cancelled
// choice needs no test by the caller.
void ChooseShuntPlace(const TKyObject* chosen, TShuntEntries& e) {
  if (const auto* area = dynamic_cast<const TArea*>(chosen)) ShowGroupEntry(area, e.AreaNumber, e.AreaName);
  if (const auto* zone = dynamic_cast<const TZone*>(chosen)) ShowGroupEntry(zone, e.ZoneNumber, e.ZoneName);
}

// Modes 0 (fixed) and 3 do not regulate; 1, 2 and any other value do.
bool ShuntModeRegulates(int controlMode) { return controlMode != 0 && controlMode != 3; }

TShuntEntries LoadShuntEntries(const TPowerSystem& ps, const TSwitchedSHunt* shunt, int newBus, TLoadedTexts& loaded) {
  TShuntEntries e;
  // Must come before any Remember call, or texts of the shunt shown earlier would take part in the
  // next comparison.
  loaded.Clear();
  const double sbase = GetDisplaySBase();
  e.CaseControl = TTesSolutionOptions::getChkShunts();
  // The main entries are not remembered for a new shunt, because the edit-mode save reads all of
  // them anyway. Only the zero-sequence texts are.
  if (!shunt) {
    // A new shunt: the limits 1 and 0.99, Fixed, closed, regulating voltage.
    e.BusNumber = newBus > 0 ? std::to_string(newBus) : std::string();
    e.ID = " 1";
    e.NominalMvar = "0.0";
    e.NominalMW = "0.0";
    e.High = "1.000";
    e.Low = "0.990";
    e.Target = "1.000";
    e.HighTarget = "1.000";
    e.ContinuousMin = e.ContinuousMax = "0.0000";
    e.UnitWord = std::string("pu");
    if (const TBus* bus = newBus > 0 ? ps.GetBusByNumber(newBus) : nullptr) {
      e.BusName = bus->GetName();
      ShowGroupEntry(bus->GetArea(), e.AreaNumber, e.AreaName);
      ShowGroupEntry(bus->GetZone(), e.ZoneNumber, e.ZoneName);
    }
    LoadZeroSequence(ps, nullptr, e, loaded);
    return e;
  }
  const TBus* bus = shunt->GetBus();
  e.BusNumber = bus ? std::to_string(bus->GetBusNum()) : std::string();
  e.BusName = bus ? bus->GetName() : std::string();
  e.ID = shunt->GetID();
  e.Status = shunt->GetStatusByte() == 1 ? 1 : 0;
  e.NominalMvar = EntryText(0, 1, shunt->GetNominalMvar() * sbase);
  e.NominalMW = EntryText(0, 1, shunt->GetNominalMW() * sbase);
  e.ActualMvar = EntryText(0, 1, shunt->GetActualMvar() * sbase);
  e.ActualMW = EntryText(0, 1, shunt->GetActualMW() * sbase);
  // The dialog knows modes 0 to 3; a higher stored value is shown as 0.
  e.ControlMode = shunt->GetControlMode() <= 3 ? shunt->GetControlMode() : 0;
  const bool mvar = shunt->GetRegulates() != 0;
  e.Regulates = !mvar ? 0 : shunt->GetWind() ? 2 : 1;
  // The reverse of the scaling in ReadValues: a stored Mvar limit of 0.5 is shown as 50 on a base
  // of 100, a voltage limit unscaled.
  const double scale = mvar ? sbase : 1;
  e.High = EntryText(0, 3, shunt->GetVHigh() * scale);
  e.Low = EntryText(0, 3, shunt->GetVLow() * scale);
  e.Target = EntryText(0, 3, shunt->GetDesiredValue(0) * scale);
  e.HighTarget = EntryText(0, 5, shunt->GetDesiredValue(1) * scale);
  e.UseHighTarget = shunt->GetUseVdesiredHigh();
  e.UnitWord = mvar ? WideToUTF8(ReactivePowerUnitText()) : std::string("pu");
  e.RegValue = EntryText(6, 4, shunt->GetRegulatedValue() * scale);
  // A null regulated bus stands for the shunt's own bus, which is then shown by number.
  const TBus* regBus = shunt->GetRegBus() ? shunt->GetRegBus() : bus;
  e.RegBus = regBus ? std::to_string(regBus->GetBusNum()) : std::string();
  for (int k = 0; k < std::min(shunt->GetBlockCount(), kShuntBlockColumns); ++k) {
    e.Steps[k] = RightJustifyText(std::to_string(shunt->GetBlock(k).Steps), 3);
    e.MvarPerStep[k] = EntryText(6, 1, shunt->GetBlock(k).MvarPerStep * sbase);
  }
  e.SingleLargestStep = shunt->GetFullCapacitySwitch();
  e.UseContinuous = shunt->GetUseContinuousElement();
  e.ContinuousMin = EntryText(0, 4, shunt->GetContinuousMin());
  e.ContinuousMax = EntryText(0, 4, shunt->GetContinuousMax());
  e.InnerLoop = shunt->GetInnerPFLoop();
  // The shunt's own area and zone, else its bus's.
  if (const TArea* area = shunt->GetArea()) e.AreaControl = area->GetAutoSS() != 0;
  ShowGroupEntry(shunt->GetArea(), e.AreaNumber, e.AreaName);
  ShowGroupEntry(shunt->GetZone(), e.ZoneNumber, e.ZoneName);
  // Remembered only after the texts have their final form, since edits are found by comparing
  // texts. The names must be the ones the saves ask for.
  loaded.Remember("AreaNumber", e.AreaNumber);
  loaded.Remember("ZoneNumber", e.ZoneNumber);
  loaded.Remember("ENomValue", e.NominalMvar);
  loaded.Remember("ENomValueMW", e.NominalMW);
  loaded.Remember("Evhigh", e.High);
  loaded.Remember("EVLow", e.Low);
  loaded.Remember("DesiredVolt", e.Target);
  loaded.Remember("seVdesiredHigh", e.HighTarget);
  loaded.Remember("minContinuous", e.ContinuousMin);
  loaded.Remember("maxContinuous", e.ContinuousMax);
  loaded.Remember("fregbus", e.RegBus);
  LoadZeroSequence(ps, shunt, e, loaded);
  return e;
}

TShuntSaveResult SaveRunShuntEntries(TPowerSystem& ps, const TShuntKey& shown, const TShuntEntries& entries,
                                     const TLoadedTexts& loaded, IObjectDialogPort& port) {
  TShuntSaveResult result;
  result.Shown = shown;
  // Where the dialog may not write the case, the save is accepted but not applied, so the caller
  // can tell the two outcomes apart.
  if (!DialogWritesCase(ps)) {
    result.Accepted = true;
    return result;
  }
  // The shunt may have gone since it was loaded; the save is then refused with a message instead
  // of creating a new one.
  TSwitchedSHunt* shunt = FindShuntOfKey(ps, shown);
  if (!shunt) {
    port.ShowMessage(RunMsg("KYS_Msg_InfoCouldNotBeSaved"));
    return result;
  }
  TShuntValues v;
  std::u16string error;
  // Run mode refuses a low limit above the high one, where the edit-mode save pulls it down.
  if (!ReadValues(entries, loaded, shunt, false, v, error)) {
    port.ShowMessage(error);
    return result;
  }
  TZeroSeqValues zeroSeq;
  if (!ReadZeroSequence(entries, loaded, zeroSeq, error)) {
    port.ShowMessage(error);
    return result;
  }
  bool blocksChanged = false;
  std::vector<TSwitchedShuntBlock> blocks = ReadBlocks(entries, shunt->GetBlocks(), blocksChanged);

  // Everything is read and checked: write.
  ps.SetModified(true);
  // Only zero against nonzero is compared, so a stored AutoSS of 2 with the box still ticked stays
  // 2 instead of being reduced to 1.
  if (TArea* area = shunt->GetBus() ? shunt->GetBus()->GetArea() : nullptr)
    if ((area->GetAutoSS() != 0) != entries.AreaControl) area->SetAutoSS(entries.AreaControl ? 1 : 0);
  WriteShunt(*shunt, entries, v, std::move(blocks), blocksChanged);
  // Runs after WriteShunt, as the block count may have changed there. The last argument keeps an
  // existing fault record from being removed while fault results are valid.
  if (TBus* bus = shunt->GetBus()) WriteZeroSequence(ps, *bus, shunt->GetBlockCount(), zeroSeq, true);
  result.Accepted = result.Applied = true;
  return result;
}

// Settles first which shunt takes the entries: an existing one under the entered key, the shown
// one in place, the shown one moved, or a new one. A null target stands for the new one in all
// later steps.
TShuntSaveResult SaveEditShuntEntries(TPowerSystem& ps, const TShuntKey& shown, const TShuntEntries& entries,
                                      const TLoadedTexts& loaded, IObjectDialogPort& port) {
  TShuntSaveResult result;
  result.Shown = shown;
  if (!DialogWritesCase(ps)) {
    result.Accepted = true;
    return result;
  }
  // Checked ahead of all other entries, so that the result can ask the dialog to put the focus on
  // this field.
  if (!ReadEntryNumber(entries.NominalMvar)) {
    port.ShowMessage(EditMsg("KYS_Msg_YouareinsertinganewswitchedshuntNohasbeenspecified:1") +
                     ExpandCaptionPlaceholders(u"Nominal qqq") +
                     EditMsg("KYS_Msg_YouareinsertinganewswitchedshuntNohasbeenspecified:2") + u"\r\n\r\n" +
                     EditMsg("KYS_Msg_YouareinsertinganewswitchedshuntNohasbeenspecified:3"));
    result.FocusNominal = true;
    return result;
  }
  const std::optional<int> number = ReadEntryInteger(entries.BusNumber);
  TBus* bus = number && *number >= 1 ? ps.GetBusByNumber(*number) : nullptr;
  if (!bus) {
    port.ShowMessage(EditMsg("KYS_Msg_Busnotfoundyoumustattachswitchedshuntstoexistingbu"));
    return result;
  }
  const std::string id = NormalID(entries.ID);
  TSwitchedSHunt* present = FindShuntOfKey(ps, shown);
  // A new shunt without an ID takes a free one at its bus.
  const bool blankNew = !present && TrimBlank(entries.ID).empty();
  // NormalID has already turned a blank ID into " 1". Looking that up would find an existing shunt
  // 1 at the bus and overwrite it.
  TSwitchedSHunt* atKey = blankNew ? nullptr : FindShuntOfKey(ps, {bus->GetBusNum(), id});
  TSwitchedSHunt* target = nullptr;
  bool move = false;
  if (!present) {
    target = atKey;  // an existing shunt under the entered key takes the entries
  } else if (atKey == present) {
    target = present;  // the key is the same (a change of letter case is no change)
  } else if (atKey) {
    port.ShowMessage(EditMsg("KYS_Msg_AswitchedshuntatbuswithIDalreadyexists:1") + UTF8ToWide(bus->GetNameWithKV(true)) +
                     EditMsg("KYS_Msg_AswitchedshuntatbuswithIDalreadyexists:2") + UTF8ToWide(TrimBlank(id)) +
                     EditMsg("KYS_Msg_AswitchedshuntatbuswithIDalreadyexists:3"));
    return result;
  } else {
    // The key now names a free place, which may mean a copy or a move. Choosing to add leaves
    // target null, so the shown shunt stays untouched.
    const TKeyChoice choice = port.ChooseAddOrMove(EditMsg("KYS_Msg_ChangedKeyOfExistingShunt"),
                                                   u"Add a New Object", u"Move Existing Object");
    if (choice == TKeyChoice::Cancel) return result;
    if (choice == TKeyChoice::Move) {
      target = present;
      move = true;
    }
  }
  // A new shunt takes every entry, an existing one what was changed.
  const TLoadedTexts none;
  const bool isNew = target == nullptr;
  TShuntValues v;
  std::u16string error;
  if (!ReadValues(entries, isNew ? none : loaded, target, true, v, error)) {
    port.ShowMessage(error);
    return result;
  }
  TZeroSeqValues zeroSeq;
  // Uses the loaded texts even for a new shunt, unlike ReadValues above, so that untouched fault
  // entries don't create a record.
  if (!ReadZeroSequence(entries, loaded, zeroSeq, error)) {
    port.ShowMessage(error);
    return result;
  }
  bool blocksChanged = false;
  std::vector<TSwitchedShuntBlock> blocks =
      ReadBlocks(entries, target ? target->GetBlocks() : std::vector<TSwitchedShuntBlock>{}, blocksChanged);
  // Without blocks and without a continuous range the shunt is a fixed one.
  TShuntEntries written = entries;
  // The mode is changed in a copy of the entries, because both the constructor and WriteShunt must
  // see the same fixed mode.
  if (blocks.empty() && v.ContinuousMin == 0 && v.ContinuousMax == 0) written.ControlMode = 0;
  const int mode = written.ControlMode;
  // The regulated bus: the bus entered, else the shunt's own. A shunt that regulated its own
  // bus follows it on a move unless another bus was entered.
  TBus* regBus = bus;
  const bool regEdited = isNew || loaded.Edited("fregbus", entries.RegBus);
  if (const std::optional<int> regNumber = ReadEntryInteger(entries.RegBus); regNumber && *regNumber >= 1)
    if (TBus* entered = ps.GetBusByNumber(*regNumber)) regBus = entered;
  // A shunt at bus 5 that regulates bus 5 and is moved to bus 8 then regulates bus 8; one that
  // regulates bus 12 goes on regulating bus 12.
  if (target && !regEdited) {
    TBus* oldBus = target->GetBus();
    const bool regulatedOwn = target->GetRegBus() == nullptr || target->GetRegBus() == oldBus;
    regBus = regulatedOwn ? bus : target->GetRegBus();
  }

  // Everything is read and checked: write.
  ps.FreeSolutionStructures(true, true);
  ps.SetModified(true);
  if (isNew) {
    // The constructor takes arrays of fixed length with a separate count; unused places stay 0.
    std::array<float, 10> mvar{};
    std::array<std::int16_t, 10> steps{};
    // A fixed shunt carries its nominal Mvar as one block of one step: 30 Mvar on a base of 100
    // gives one step of 0.3. WriteShunt applies the same rule to existing shunts.
    if (blocks.empty() && v.ContinuousMin == 0 && v.ContinuousMax == 0) blocks.push_back({1, v.NominalMvar});
    for (std::size_t k = 0; k < blocks.size(); ++k) {
      mvar[k] = blocks[k].MvarPerStep;
      steps[k] = blocks[k].Steps;
    }
    auto* shunt = new TSwitchedSHunt(bus, regBus, static_cast<std::uint8_t>(entries.Status),
                                     static_cast<std::uint8_t>(mode), static_cast<int>(blocks.size()), v.High, v.Low,
                                     v.NominalMvar, mvar, steps, entries.InnerLoop, id,
                                     static_cast<std::uint8_t>(entries.Regulates == 0 ? 0 : 1), v.NominalMW, 0, 0);
    shunt->SetWind(entries.Regulates == 2);
    // The bus's list takes the new object; the plain pointer is used further only to fill in the
    // remaining values.
    TSwitchedShuntList(*bus).AddShunt(shunt);
    ps.SetTopologyChanged(true);
    target = shunt;
    // The rest as for an edited shunt (every value was read).
    v.LimitsWritten = v.TargetWritten = v.HighTargetWritten = v.ContinuousWritten = true;
  } else if (move) {
    // The shunt must leave the old list while GetBus still names the old bus. It joins the new
    // list only once its bus and ID are the new ones.
    TSwitchedShuntList(*target->GetBus()).RemoveShunt(target);
    target->SetBus(bus);
    target->SetIDText(id);
    TSwitchedShuntList(*bus).AddShunt(target);
    ps.SetTopologyChanged(true);
  }
  target->SetRegBus(regBus);
  // A new shunt always counts as having changed blocks, so its blocks are set and its limit flags
  // start cleared.
  WriteShunt(*target, written, v, std::move(blocks), blocksChanged || isNew);
  // The area and zone as the Change buttons left them, through the shunt's own fields.
  if ((isNew || loaded.Edited("AreaNumber", entries.AreaNumber)) && !TrimBlank(entries.AreaNumber).empty())
    target->PutData(KyFieldAreaNum, TrimBlank(entries.AreaNumber));
  // A blank number leaves the shunt's zone as it is rather than clearing it.
  if ((isNew || loaded.Edited("ZoneNumber", entries.ZoneNumber)) && !TrimBlank(entries.ZoneNumber).empty())
    target->PutData(KyFieldZoneNum, TrimBlank(entries.ZoneNumber));
  // Passing false lets cleared entries remove the fault record even while fault results are valid,
  // unlike the run-mode save.
  WriteZeroSequence(ps, *bus, target->GetBlockCount(), zeroSeq, false);
  result.Accepted = result.Applied = true;
  // Taken from the target after the write, since adding or moving gives a key other than the one
  // the dialog was opened with.
  result.Shown = KeyOfShunt(*target);
  return result;
}

// The result is 0 when the shunt has no bus or when either bus is disconnected. That value is
// stored in the shunt too, replacing an earlier sensitivity.
double CalculateShuntSensitivity(TPowerSystem& ps, TSwitchedSHunt& shunt) {
  const TBus* bus = shunt.GetBus();
  const TBus* regulated = shunt.GetRegBus() ? shunt.GetRegBus() : bus;
  double sensitivity = 0;
  // The Jacobian's response to a unit right-hand side has the opposite sign of dV/dQ.
  if (bus && regulated && bus->IsConnected() && regulated->IsConnected())
    sensitivity = -ps.GetVoltageSensitivity(regulated, bus);
  shunt.SetSensitivity(static_cast<float>(sensitivity));
  return sensitivity;
}

// Dividing by the base turns a change per unit of reactive power into one per Mvar: 0.05 on a base
// of 100 is shown as 0.0005.
std::string ShuntSensitivityText(double sensitivity) { return EntryText(8, 6, sensitivity / GetDisplaySBase()); }

}  // namespace ky
