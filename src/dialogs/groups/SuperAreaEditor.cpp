/*
 * Keeps a super area's pending edits in a TSuperAreaWork and moves them to and from the case.
 * LoadSuperAreaWork copies a stored super area or starts a new one, the control, tolerance and
 * area functions change the copy, and SaveSuperAreaWork writes it back. The link to the case is
 * the name, so renaming has to keep work.Name and the stored name in step. Saving, renaming and
 * deleting stop first when the case view is read-only, and ask or report through the port.
 */
#include "dialogs/groups/SuperAreaEditor.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/IntegerRangeList.h"
#include "foundation/StringClass.h"
#include "network/buses/Bus.h"
#include "network/groups/Area.h"
#include "network/groups/SuperArea.h"
#include "options/EnvironmentOptions.h"

namespace ky {

namespace {

void SortMembers(TSuperAreaWork& work) {
  std::stable_sort(work.Members.begin(), work.Members.end(),
                   [](const TSuperAreaMemberCopy& a, const TSuperAreaMemberCopy& b) { return a.Area < b.Area; });
}

TSuperArea* FindByName(const TPowerSystem& ps, std::string_view name) {
  int index = 0;
  return ps.FindSuperAreaByName(TrimBlank(name), index);
}

}  // namespace

std::string NewSuperAreaName(const TPowerSystem& ps) {
  // Takes the first free number, so gaps are filled: with DefaultSA1 and DefaultSA3 in the case
  // the answer is DefaultSA2. The name is not reserved until a save.
  for (int n = 1;; ++n) {
    std::string name = "DefaultSA" + std::to_string(n);
    if (!FindByName(ps, name)) return name;
  }
}

TSuperAreaWork LoadSuperAreaWork(const TPowerSystem& ps, const std::string& name) {
  TSuperAreaWork work;
  const TSuperArea* sa = name.empty() ? nullptr : FindByName(ps, name);
  // An empty name and one the case lacks are treated alike: a working copy without members under a
  // fresh name.
  if (!sa) {
    work.Name = NewSuperAreaName(ps);
    return work;
  }
  work.Name = sa->GetName();
  work.ControlType = sa->GetAGCStatus();
  work.UseAreaPF = sa->GetUseAreaFactors();
  work.AGCTolerance = sa->GetAGCTolerance();
  work.AutoOff = sa->GetAGCAutoOff();
  work.RestoreType = sa->GetSavedAGCStatus();
  sa->GetMarginalCostReference(work.CostRefType, work.CostRefText);
  work.Stored = true;
  for (const TSuperAreaArea& m : sa->Members())
    if (m.Area) work.Members.push_back({m.Area->GetNumber(), m.ParticipationFactor});
  SortMembers(work);
  return work;
}

TSuperAreaSummary SuperAreaSummary(const TPowerSystem& ps, const std::string& name) {
  TSuperAreaSummary s;
  const TSuperArea* sa = name.empty() ? nullptr : FindByName(ps, name);
  if (!sa) return s;
  const auto text = [sa](std::string_view variable, int width, int decimals) {
    return ObjectFieldText(*sa, variable, 0, width, decimals);
  };
  s.SchedTrans = text("BGTotSchedMW", 8, 1);
  s.ACE = text("BGACE", 8, 2);
  const std::pair<std::string*, const char*> oneDecimal[] = {
      {&s.LoadMW, "BGLoadMW"},   {&s.LoadMvar, "BGLoadMVR"},   {&s.GenMW, "BGGenMW"}, {&s.GenMvar, "BGGenMVR"},
      {&s.ShuntMW, "BGShuntMW"}, {&s.ShuntMvar, "BGShuntMVR"}, {&s.IntMW, "BGIntMW"}, {&s.IntMvar, "BGIntMVR"}};
  for (const auto& [entry, variable] : oneDecimal) *entry = text(variable, 8, 1);
  s.LossMW = text("BGLossMW", 8, 2);
  s.LossMvar = text("BGLossMVR", 8, 2);
  s.Tolerance = TrimBlank(EntryText(8, 2, sa->GetAGCTolerance() * GetDisplaySBase()));
  s.Lambda = sa->GetAGCStatus() == 2 ? text("BGLambda", 9, 2) : "Off ED";
  s.HourCost = text("BGHourCost", 10, 2);
  return s;
}

std::string CostReferenceBusText(const TBus& bus) {
  return bus.GetName() + " (" + std::to_string(bus.GetBusNum()) + ")";
}

// The tolerance is held per unit, the reverse of the summary's product: an entry of 5 on a base of
// 100 is stored as 0.05. Text that is no finite number leaves the old tolerance in place.
bool ReadSuperAreaTolerance(TSuperAreaWork& work, const std::string& text) {
  const std::optional<double> value = ReadEntryNumber(text);
  if (!value || !std::isfinite(*value)) return false;
  work.AGCTolerance = *value / GetDisplaySBase();
  return true;
}

std::uint8_t CheckedSuperAreaControl(TPowerSystem& ps, const TSuperAreaWork& work, std::uint8_t type) {
  // A super area of the working copy's members that is not in the case and leaves the areas'
  // own super area references alone.
  TSuperArea probe(type, &ps, work.Name);
  for (const TSuperAreaMemberCopy& m : work.Members)
    if (TArea* area = ps.GetAreaByNumber(m.Area)) probe.AddArea(area, false, false, m.Factor);
  // The check may change the probe's status; the probe dies with this call, and only that status
  // goes back to the caller.
  probe.CheckIslandSpan(true);
  return probe.GetAGCStatus();
}

void ChooseSuperAreaControl(TPowerSystem& ps, TSuperAreaWork& work, std::uint8_t type, bool runMode) {
  // Choosing a control type ends an earlier automatic switch-off, so the type remembered for it is
  // dropped too.
  if (work.AutoOff && type != 0) {
    work.AutoOff = false;
    work.RestoreType = 0;
  }
  // Outside run mode, or when the type stays the same, the choice is taken without the island
  // check.
  if (!runMode || type == work.ControlType) {
    work.ControlType = type;
    return;
  }
  work.ControlType = CheckedSuperAreaControl(ps, work, type);
  // A type that the check turns to 0 is remembered: asking for 2 and getting 0 leaves ControlType
  // 0, AutoOff true and RestoreType 2.
  if (work.ControlType == 0 && type != 0) {
    work.AutoOff = true;
    work.RestoreType = type;
  }
}

bool AddAreasByNumbers(const TPowerSystem& ps, TSuperAreaWork& work, const std::string& text,
                       IObjectDialogPort& port) {
  const TIntegerRangeList ranges = TIntegerRangeList::CreateFromText(text, true);
  if (!ranges.Valid) {
    port.ShowMessage(InvalidFieldText("SupARDlg", u"New Area #'s"));
    return false;
  }
  // Goes through the case's areas rather than the numbers, so numbers without an area are passed
  // over silently: ranges covering 3 and 5 to 7 add only 5 and 6 when those are the case's areas.
  for (const TArea* area : ps.Areas()) {
    const int number = area->GetNumber();
    if (ranges.IndexOfValue(number) < 0) continue;
    const bool member = std::any_of(work.Members.begin(), work.Members.end(),
                                    [&](const TSuperAreaMemberCopy& m) { return m.Area == number; });
    if (member) continue;
    work.Members.push_back({number, 1});
    // Only a real addition makes the copy differ from the case; numbers of present members leave
    // Stored alone.
    work.Stored = false;
  }
  SortMembers(work);
  return true;
}

bool SaveSuperAreaWork(TPowerSystem& ps, TSuperAreaWork& work, IObjectDialogPort& port) {
  if (!DialogWritesCase(ps)) return false;
  TSuperArea* target = FindByName(ps, work.Name);
  // Areas of another super area move only when the user agrees.
  std::u16string others;
  for (const TSuperAreaMemberCopy& m : work.Members) {
    const TArea* area = ps.GetAreaByNumber(m.Area);
    const TSuperArea* owner = area ? area->GetSuperArea() : nullptr;
    // A new super area has no target yet, so each area that has an owner counts as another's;
    // areas already in the target raise no question.
    if (owner && owner != target)
      others += UTF8ToWide(std::to_string(m.Area) + " (" + area->GetName() + ") - " + owner->GetName()) + u"\r\n";
  }
  if (!others.empty()) {
    const std::u16string question =
        u"The following areas are already saved to another superarea:\r\n" + others + u"To save all these to " +
        UTF8ToWide(work.Name) + u" Click YES.\r\nIf not, remove the areas you do not want to move\r\n" +
        u"to this superarea and click SAVE again.";
    if (!port.Confirm(question)) return false;
  }
  if (!target) {
    target = ps.AddSuperArea(new TSuperArea(work.ControlType, &ps, work.Name));
    if (!target) return false;
  }
  // Emptied first, so that areas taken out of the working copy leave the super area too.
  target->ClearAreas(true);
  for (const TSuperAreaMemberCopy& m : work.Members)
    if (TArea* area = ps.GetAreaByNumber(m.Area)) target->AddArea(area, true, true, m.Factor);
  target->SortAreas();
  target->SetName(work.Name);
  target->SetAGCStatus(work.ControlType);
  target->SetAGCAutoOff(work.AutoOff, work.RestoreType);
  target->SetUseAreaFactors(work.UseAreaPF);
  target->SetAGCTolerance(work.AGCTolerance);
  target->SetMarginalCostReference(work.CostRefType, work.CostRefText);
  ps.SetModified(true);
  work.Stored = true;
  return true;
}

TSuperAreaRename RenameSuperAreaWork(TPowerSystem& ps, TSuperAreaWork& work, const std::string& entry,
                                     IObjectDialogPort& port) {
  if (!DialogWritesCase(ps)) return TSuperAreaRename::Refused;
  const std::string name = TrimBlank(entry);
  if (name.empty()) {
    port.ShowMessage(GetMsgText("SupARDlg", "KYS_Msg_YouhavenotenteredavalidSuperAreanameTryagain"));
    return TSuperAreaRename::Refused;
  }
  // The copy's present name is let through, so entering it again works as a plain save when the
  // case has it.
  if (FindByName(ps, name) && name != work.Name) {
    port.ShowMessage(GetMsgText("SupARDlg", "KYS_Msg_ASuperAreanamedalreadyexistsTryagain:1") + UTF8ToWide(name) +
                     GetMsgText("SupARDlg", "KYS_Msg_ASuperAreanamedalreadyexistsTryagain:2"));
    return TSuperAreaRename::Refused;
  }
  TSuperArea* stored = FindByName(ps, work.Name);
  const std::string old = work.Name;
  work.Name = name;
  if (!stored) {
    port.ShowMessage(UTF8ToWide(name) + GetMsgText("SupARDlg", "KYS_Msg_hasbeenrenamedlocally"));
    return TSuperAreaRename::Locally;
  }
  // Renamed before the save because SaveSuperAreaWork looks up work.Name, already the new one;
  // under the old name it would find nothing and add a second super area.
  stored->SetName(name);
  if (!SaveSuperAreaWork(ps, work, port)) {
    // The rename goes in with the save: answered No, neither does and the edits stay.
    stored->SetName(old);
    work.Name = old;
    return TSuperAreaRename::Refused;
  }
  port.ShowMessage(UTF8ToWide(name) + GetMsgText("SupARDlg", "KYS_Msg_hasbeenrenamedandsavedtothepowersystem"));
  work = LoadSuperAreaWork(ps, name);
  return TSuperAreaRename::InCase;
}

bool DeleteSuperAreaWork(TPowerSystem& ps, const std::string& name, IObjectDialogPort& port) {
  if (!DialogWritesCase(ps)) return false;
  if (!port.Confirm(GetMsgText("SupARDlg", "KYS_Msg_DeleteSuperAreaNamed") + UTF8ToWide(name) + u" ?")) return false;
  // A name the case lacks still answers true, so a working copy that was never saved can be
  // dropped.
  if (TSuperArea* sa = FindByName(ps, name)) {
    sa->ClearAreas(true);
    ps.DeleteSuperArea(sa);
    ps.SetModified(true);
  }
  return true;
}

}  // namespace ky
