/*
 * Edits one injection group in a working copy and matches it to the case by name alone; no pointer
 * to the stored group is kept between calls. Commands that replace, rename or change the copy go
 * through CopyStored or StoreWorkingCopy as needed and then let FillGroupList rebuild the names
 * and the selection, which depend on the saved flag. The functions after the class work on
 * whatever group they are handed: they add points by a factor rule, list them and remove them.
 * They do not tell the editor, so a caller that changes the working copy through them has to call
 * PointsChanged.
 */
#include "dialogs/injection/InjectionGroupEditor.h"

#include <algorithm>

#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "ui/MessageSink.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/PSShuntObject.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/PartPoint.h"
#include "options/EnvironmentOptions.h"

namespace ky {

namespace {

// The units under which the message texts are looked up: the first serves the editor class, the
// second the functions that add and remove points.
constexpr const char* kGroupsUnit = "PPoints";
constexpr const char* kPointsUnit = "AddPPoints";

std::u16string InvalidNameText() {
  return GetMsgText(kGroupsUnit, "KYS_Msg_YouhavenotenteredavalidparticipationgroupnameTryag");
}

std::u16string ExistsText(std::string_view name) {
  return PiecedMsgText(kGroupsUnit, "KYS_Msg_AparticipationgroupnamedalreadyexistsTryagain", name);
}

// The custom real of the element at the location; 0 when it has none.
double CustomValue(const TKyObject* object, int location) {
  // A null object or one that is no TKyDataObject fails the cast and gives 0 as well, so callers
  // need no check of their own.
  const auto* data = dynamic_cast<const TKyDataObject*>(object);
  if (!data) return 0;
  bool valid = false;
  const double value = data->GetCustomReal(location, valid, 0);
  return valid ? value : 0.0;
}

// Null and objects of other classes give 255. AddParticipationPoints compares the result with the
// type of its tab, so a load chosen on the Gens tab is passed over.
std::uint8_t PointTypeOf(const TKyObject* object) {
  if (dynamic_cast<const TGen*>(object)) return KyPointGen;
  if (dynamic_cast<const TBusLoad*>(object)) return KyPointLoad;
  if (dynamic_cast<const TSwitchedSHunt*>(object)) return KyPointShunt;
  if (dynamic_cast<const TInjectionGroup*>(object)) return KyPointGroup;
  return 255;
}

}  // namespace

// ---- The Injection Groups dialog ----

TInjectionGroupEditor::TInjectionGroupEditor(TPowerSystem& ps, IInjectionGroupPort& port,
                                             const TInjectionGroup* group,
                                             const std::vector<TKyObject*>& elements)
    : ps_(ps), port_(port) {
  if (group) {
    CopyStored(*group);
  } else {
    copy_ = std::make_unique<TInjectionGroup>(NewGroupName(ps), &ps);
    const double base = GetDisplaySBase();
    // Generators enter with their own participation factor as a specified value, while loads and
    // shunts get a kind that is computed from the device, with its present size as the first
    // factor.
    for (TKyObject* element : elements) {
      if (auto* gen = dynamic_cast<TGen*>(element)) {
        copy_->AddOrUpdatePoint(gen, KyPointGen, false, KyPFSpecified, gen->GetParFac(0));
      } else if (auto* load = dynamic_cast<TBusLoad*>(element)) {
        copy_->AddOrUpdatePoint(load, KyPointLoad, false, KyPFLoadMW, load->GetNominalMW(true));
      } else if (auto* shunt = dynamic_cast<TSwitchedSHunt*>(element)) {
        // Only the shunt value is multiplied by the display base: a maximum of 0.5 with a base of
        // 100 becomes a factor of 50.
        copy_->AddOrUpdatePoint(shunt, KyPointShunt, false, KyPFMaxShuntMvar, shunt->GetMaxMvar(true) * base);
      }
    }
    // The flag has to be down before FillGroupList, which then puts the new name at the head of
    // the list although the case has no such group yet.
    saved_ = false;
  }
  FillGroupList(&copy_->GetName());
}

TInjectionGroupEditor::~TInjectionGroupEditor() = default;

// With DefaultIG1 and DefaultIG3 in the case the loop stops at n = 2 and returns DefaultIG2. Only
// the case is searched, so the name of a copy not yet stored is not reserved.
std::string TInjectionGroupEditor::NewGroupName(const TPowerSystem& ps) {
  for (int n = 1;; ++n) {
    std::string name = "DefaultIG" + std::to_string(n);
    if (!ps.FindInjectionGroupByName(name)) return name;
  }
}

void TInjectionGroupEditor::CopyStored(const TInjectionGroup& stored) {
  // This assignment destroys the former copy and stored is read again afterwards, so stored must
  // be a group of the case, never the working copy itself.
  copy_ = std::make_unique<TInjectionGroup>(stored.GetName(), &ps_);
  copy_->Assign(stored);
  // Set once more after Assign, so that the copy ends with the stored name whatever Assign does to
  // it.
  copy_->SetName(stored.GetName());
  saved_ = true;
}

// The test goes by name and not by points: a copy edited since it was taken still counts as
// stored, while saved_ is then false.
bool TInjectionGroupEditor::CopyIsStored() const {
  return copy_ && ps_.FindInjectionGroupByName(copy_->GetName()) != nullptr;
}

// Lists the case's groups in their own order, with the name of an unsaved copy ahead of them. For
// stored groups A, B and C and an edited copy of B the list is B, A, B, C: entry 0 is the copy and
// entry 2 the stored group.
void TInjectionGroupEditor::FillGroupList(const std::string* select) {
  names_.clear();
  selected_ = -1;
  const bool copyFirst = copy_ && !saved_;
  if (copyFirst) names_.push_back(copy_->GetName());
  for (const auto& group : ps_.InjectionGroups()) names_.push_back(group->GetName());
  if (copyFirst && (!select || *select == copy_->GetName())) {
    selected_ = 0;
    return;
  }
  // A saved copy without a group to select keeps its own entry selected.
  const std::string target = select ? *select : (copy_ ? copy_->GetName() : std::string());
  // Entry 0 of an unsaved copy was dealt with above, so the search starts at the case's groups. A
  // name that is not found leaves selected_ at -1, which Step takes as no selection.
  for (std::size_t i = copyFirst ? 1 : 0; i < names_.size(); ++i)
    if (names_[i] == target) {
      selected_ = static_cast<int>(i);
      break;
    }
}

TGroupStatistics TInjectionGroupEditor::Statistics() const {
  TGroupStatistics s;
  // Without a copy the panel gets the initial texts of TGroupStatistics.
  if (!copy_) return s;
  const int kind = ps_.GetModelMode();
  auto count = [&](std::uint8_t type) { return std::to_string(static_cast<long long>(copy_->CountDevices(type, kind))); };
  auto percent = [](double v) { return FormatRealWithDecimals(5, 2, v); };
  s.Gens = count(KyPointGen);
  s.Loads = count(KyPointLoad);
  s.Shunts = count(KyPointShunt);
  // Loads appear in both pairs: here they are set against the generators, and in the next pair
  // against the shunts.
  const auto genLoad = copy_->GetGenLoadPercentsOf(kind);
  s.GenPercent = percent(genLoad.First);
  s.LoadPercent = percent(genLoad.Second);
  const auto loadShunt = copy_->GetLoadShuntPercentsOf(kind);
  s.LoadMvarPercent = percent(loadShunt.First);
  s.ShuntMvarPercent = percent(loadShunt.Second);
  return s;
}

// Writes into the case's group of the same name if there is one, which keeps that object and
// pointers to it, and otherwise adds a new group. Neither way changes saved_ or the name list,
// which stay the caller's business. False means that there is no copy or that the view writes
// nothing.
bool TInjectionGroupEditor::StoreWorkingCopy() {
  if (!copy_ || !DialogWritesCase(ps_)) return false;
  TInjectionGroup* stored = ps_.FindInjectionGroupByName(copy_->GetName());
  if (stored) {
    stored->Assign(*copy_);
    stored->SetName(copy_->GetName());
    ps_.CheckInjectionGroups();
    ps_.SortInjectionGroups();
  } else {
    auto group = std::make_unique<TInjectionGroup>(copy_->GetName(), &ps_);
    group->Assign(*copy_);
    group->SetName(copy_->GetName());
    // The pointer is taken before the move, because the unique_ptr is empty afterwards and
    // OnStored still needs the group the case now owns.
    stored = group.get();
    ps_.AddInjectionGroup(std::move(group));
    ps_.CheckInjectionGroups();
  }
  ps_.SetModified(true);
  if (OnStored) OnStored(*stored);
  return true;
}

// An index outside the list is ignored. Picking the entry of a copy that is not in the case yet
// has two outcomes: after Yes the group is stored, found by the lookup and copied back, and after
// No nothing has that name, so the first group of the case is shown instead.
void TInjectionGroupEditor::ChooseEntry(int index) {
  if (index < 0 || index >= static_cast<int>(names_.size())) return;
  const std::string chosen = names_[static_cast<std::size_t>(index)];
  // The question stands last in the condition, so it is put only when the copy would be lost and
  // the view allows storing it.
  if (copy_ && !CopyIsStored() && DialogWritesCase(ps_) &&
      port_.Confirm(PiecedMsgText(kGroupsUnit, "KYS_Msg_SaveGrouptoPowerSystemNewInformationwillbeLOSTifno", copy_->GetName())))
    StoreWorkingCopy();
  const TInjectionGroup* stored = ps_.FindInjectionGroupByName(chosen);
  if (!stored) {
    // The entry of a copy just declined: nothing of that name is left to show.
    copy_.reset();
    saved_ = true;
    FillGroupList(nullptr);
    // With the copy gone the list holds the case's groups only, so entry 0 is a stored group. The
    // inner call asks nothing and finds its group, which ends the recursion after one level.
    if (!ps_.InjectionGroups().empty()) ChooseEntry(0);
    return;
  }
  CopyStored(*stored);
  FillGroupList(&copy_->GetName());
}

// The test of selected_ is needed because -1 + 1 would otherwise pass as entry 0. Steps beyond
// either end do nothing, so the list does not wrap around.
void TInjectionGroupEditor::Step(int delta) {
  const int index = selected_ + delta;
  if (selected_ < 0 || index < 0 || index >= static_cast<int>(names_.size())) return;
  ChooseEntry(index);
}

bool TInjectionGroupEditor::NewGroup(std::string_view name) {
  // Trimming serves the test for a blank name only; the name itself is passed on as typed.
  if (TrimBlank(std::string(name)).empty()) {
    port_.ShowMessage(InvalidNameText());
    return false;
  }
  if (ps_.FindInjectionGroupByName(name)) {
    port_.ShowMessage(ExistsText(name));
    return false;
  }
  // Both checks of the name come before this question, so a refused name leaves the unsaved copy
  // in place. Answering No goes on below, where the new group replaces the copy.
  if (copy_ && !CopyIsStored() && DialogWritesCase(ps_)) {
    const TThreeAnswer answer =
        port_.AskYesNoCancel(PiecedMsgText(kGroupsUnit, "KYS_Msg_SaveGrouptoPowerSystemInformationwillbeLOSTifnotsa", copy_->GetName()));
    // Cancel keeps the unsaved copy and makes no new group.
    if (answer == TThreeAnswer::Third) return false;
    if (answer == TThreeAnswer::Yes) StoreWorkingCopy();
  }
  copy_ = std::make_unique<TInjectionGroup>(name, &ps_);
  saved_ = false;
  FillGroupList(&copy_->GetName());
  return true;
}

// A copy that is not in the case yet can be renamed too: old is then null and the group is added
// under its new name. Like Save, this stores the points along with the name.
bool TInjectionGroupEditor::Rename(std::string_view name) {
  if (!copy_ || !DialogWritesCase(ps_)) return false;
  if (TrimBlank(std::string(name)).empty()) {
    port_.ShowMessage(InvalidNameText());
    return false;
  }
  TInjectionGroup* old = ps_.FindInjectionGroupByName(copy_->GetName());
  TInjectionGroup* other = ps_.FindInjectionGroupByName(name);
  // Finding the very group being renamed is no conflict; only a different group that holds the
  // name stops the command.
  if (other && other != old) {
    port_.ShowMessage(ExistsText(name));
    return false;
  }
  // The stored group of the old name is renamed, so that no second group appears.
  if (old) old->SetName(name);
  // The copy needs the new name before StoreWorkingCopy, which looks for its target by that name.
  // Renaming A to B first turns the stored A into B, and the store then finds B and fills it.
  copy_->SetName(name);
  StoreWorkingCopy();
  // StoreWorkingCopy sorts only when it found a stored group, so this call puts a newly added one
  // in its place too.
  ps_.SortInjectionGroups();
  port_.ShowMessage(UTF8ToWide(name) + GetMsgText(kGroupsUnit, "KYS_Msg_hasbeenrenamedandsavedtothepowersystem"));
  saved_ = true;
  FillGroupList(&copy_->GetName());
  return true;
}

bool TInjectionGroupEditor::Save() {
  if (!copy_) {
    port_.ShowMessage(GetMsgText(kGroupsUnit, "KYS_Msg_NoGroupselectedtosaveTryagain"));
    return false;
  }
  if (!DialogWritesCase(ps_)) return false;
  if (!port_.Confirm(PiecedMsgText(kGroupsUnit, "KYS_Msg_SaveGrouptoPowerSystem", copy_->GetName()))) return false;
  // The cases in which this returns false, no copy and a view that writes nothing, were ruled out
  // above, so the result is not looked at.
  StoreWorkingCopy();
  // The copy is taken anew from the stored group, so that it also holds what an OnStored handler
  // wrote there, and it counts as saved from here on.
  if (const TInjectionGroup* stored = ps_.FindInjectionGroupByName(copy_->GetName())) CopyStored(*stored);
  FillGroupList(&copy_->GetName());
  return true;
}

bool TInjectionGroupEditor::Delete() {
  if (!copy_ || !DialogWritesCase(ps_)) return false;
  if (!port_.ConfirmDefaultNo(GetMsgText(kGroupsUnit, "KYS_Msg_DeleteInjGroup") + UTF8ToWide(copy_->GetName()) + u"?"))
    return false;
  // Stays 0 for a copy that was never stored, so the first group of the case is shown after it.
  int position = 0;
  if (const TInjectionGroup* stored = ps_.FindInjectionGroupByName(copy_->GetName())) {
    ps_.DeleteInjectionGroup(stored, position);
    ps_.CheckInjectionGroups();
    ps_.SetModified(true);
  }
  // The entry now at the deleted group's place in the case's list, or the last one.
  copy_.reset();
  saved_ = true;
  const auto& groups = ps_.InjectionGroups();
  if (groups.empty()) {
    FillGroupList(nullptr);
    return true;
  }
  // Deleting the last of three groups gives position 2; two groups remain, so the clamp yields 1,
  // the new last one. The empty list returned above, which keeps the upper bound from falling
  // below 0.
  const auto at = static_cast<std::size_t>(std::clamp(position, 0, static_cast<int>(groups.size()) - 1));
  CopyStored(*groups[at]);
  FillGroupList(&copy_->GetName());
  return true;
}

// The flag is cleared before FillGroupList because it decides whether the copy gets its own entry
// at the head of the list, which is then the selected one.
void TInjectionGroupEditor::PointsChanged() {
  if (!copy_) return;
  const std::string name = copy_->GetName();
  saved_ = false;
  FillGroupList(&name);
}

// Stores without a question. In a view that writes nothing StoreWorkingCopy returns at once and
// the case stays as it is.
void TInjectionGroupEditor::Ok() {
  if (copy_) StoreWorkingCopy();
}

// What Save or Rename already put into the case stays there; only changes made to the copy since
// then go. The name list is not rebuilt.
void TInjectionGroupEditor::Cancel() {
  copy_.reset();
  saved_ = true;
}

// ---- Add Participation Points ----

bool AddPointsEnabled(const TAddPointsRule& rule, bool hasChoice) {
  if (!hasChoice) return false;
  // Only a blank value is refused here. Other text passes, and AddParticipationPoints answers it
  // with a message if it is no number.
  if (rule.Rule == TFactorRule::Specified && TrimBlank(rule.Value).empty()) return false;
  // The custom fields count from 0, so 4 is the last one accepted.
  if (rule.Rule == TFactorRule::Custom && (rule.CustomField < 0 || rule.CustomField > 4)) return false;
  return true;
}

// The value is read before any point is touched. The Groups tab then adds either each chosen group
// as one point or the devices reached through it, and the other tabs add the chosen devices
// themselves. Objects that do not fit the tab are skipped without a message and do not change the
// result.
bool AddParticipationPoints(TInjectionGroup& group, const std::vector<TKyObject*>& chosen,
                            const TAddPointsRule& rule, IObjectDialogPort& port) {
  double value = 0;
  if (rule.Rule == TFactorRule::Specified) {
    const auto number = ReadEntryNumber(rule.Value);
    if (!number) {
      // The tab's number is the index, so the keys must stand in the order of TPointTab: Gens,
      // Loads, Shunts, Groups.
      static constexpr const char* kKeys[] = {"KYS_Msg_GenPPNumber", "KYS_Msg_LoadPPNumber", "KYS_Msg_ShuntPPNumber",
                                              "KYS_Msg_PPNumber"};
      port.ShowMessage(GetMsgText(kPointsUnit, kKeys[static_cast<int>(rule.Tab)]));
      return false;
    }
    value = *number;
  }
  // Used by the device tabs only. The Groups tab sets the flag itself: true where the common value
  // is used, false for a custom field, and the reached point's own flag for Present.
  const bool fixed = !rule.Recalculate;
  if (rule.Tab == TPointTab::Groups) {
    for (TKyObject* object : chosen) {
      auto* nested = dynamic_cast<TInjectionGroup*>(object);
      // This compares pointers, so it stops a group from becoming its own point but does not
      // recognise the stored group of a working copy; GroupsOfferedAsPoints leaves that one out by
      // name.
      if (!nested || nested == &group) continue;
      if (!rule.IncludeGroupPoints) {
        group.AddOrUpdatePoint(nested, KyPointGroup, true, KyPFSpecified, value);
        continue;
      }
      std::vector<TPartPoint*> reached;
      // Only generator, load and shunt points are asked for, so the devices enter this group
      // directly and no group point is added.
      nested->CollectPoints(reached, PointTypes({KyPointGen, KyPointLoad, KyPointShunt}), nullptr, true);
      for (TPartPoint* point : reached) {
        TPSElement* device = point->GetDevice();
        if (!device) continue;
        // Present takes over the reached point's kind, fixed flag and factor. The other rules make
        // it a specified factor instead.
        if (rule.Rule == TFactorRule::Present)
          group.AddOrUpdatePoint(device, point->GetType(), point->GetFixed(), point->GetKind(), point->GetParFac(false));
        else if (rule.Rule == TFactorRule::Custom)
          group.AddOrUpdatePoint(device, point->GetType(), false, KyPFSpecified, CustomValue(device, rule.CustomField));
        else
          group.AddOrUpdatePoint(device, point->GetType(), true, KyPFSpecified, value);
      }
    }
    // Only group points can close a loop, so this is checked once after the chosen groups are in;
    // the device tabs do without it.
    group.CheckCircularReference();
    if (TPowerSystem* ps = group.GetCase()) ps->CheckInjectionGroups();
    return true;
  }
  const std::uint8_t type = rule.Tab == TPointTab::Gens    ? KyPointGen
                            : rule.Tab == TPointTab::Loads ? KyPointLoad
                                                           : KyPointShunt;
  for (TKyObject* object : chosen) {
    auto* device = dynamic_cast<TPSElement*>(object);
    // The type check also allows the static_cast to TGen below to go without a test of its own.
    if (!device || PointTypeOf(object) != type) continue;
    std::uint8_t kind = KyPFSpecified;
    // PositiveReserve gives KyPFMaxGenInc for a generator and KyPFMaxShuntInc otherwise. The rule
    // is not checked against the tab, so the caller must offer each tab only the rules meant for
    // it. Specified, Present and Custom keep KyPFSpecified.
    switch (rule.Rule) {
      case TFactorRule::PositiveReserve: kind = type == KyPointGen ? KyPFMaxGenInc : KyPFMaxShuntInc; break;
      case TFactorRule::NegativeReserve: kind = type == KyPointGen ? KyPFMaxGenDec : KyPFMaxShuntDec; break;
      case TFactorRule::Capability: kind = type == KyPointGen ? KyPFMaxGenMW : KyPFMaxShuntMvar; break;
      case TFactorRule::Size: kind = KyPFLoadMW; break;
      default: break;
    }
    double factor = value;
    if (rule.Rule == TFactorRule::Present) factor = type == KyPointGen ? static_cast<TGen*>(device)->GetParFac(0) : 0.0;
    if (rule.Rule == TFactorRule::Custom) factor = CustomValue(device, rule.CustomField);
    TPartPoint* point = group.AddOrUpdatePoint(device, type, fixed, kind, factor);
    // The computed kinds take their factor from the device now.
    if (point && kind != KyPFSpecified) point->GetParFac(true);
  }
  return true;
}

// The edited group may be a working copy, so its stored counterpart is looked up by name. A group
// not in the case yet has none; nothing is excluded then and all groups are offered.
std::vector<TInjectionGroup*> GroupsOfferedAsPoints(const TPowerSystem& ps, const TInjectionGroup& edited) {
  std::vector<TInjectionGroup*> excluded;
  if (const TInjectionGroup* stored = ps.FindInjectionGroupByName(edited.GetName()))
    ps.CollectRelatedInjectionGroups(stored, &excluded);
  std::vector<TInjectionGroup*> offered;
  for (const auto& group : ps.InjectionGroups())
    if (std::find(excluded.begin(), excluded.end(), group.get()) == excluded.end()) offered.push_back(group.get());
  return offered;
}

std::vector<TPresentPoint> PresentPoints(const TInjectionGroup& group, bool byNumber) {
  std::vector<TPresentPoint> lines;
  for (const auto& owned : group.Points()) {
    TPartPoint* point = owned.get();
    const std::string type = PartPointTypeText(point->GetType());
    const std::string factor = FormatRealWithDecimals(8, 4, point->GetParFac(false));
    std::string text;
    if (const TPSElement* device = point->GetDevice()) {
      // The bus in name style (0) or number style (1).
      const int style = byNumber ? 1 : 0;
      text = FitTextToWidth(type, 6, true) + " " + FitTextToWidth(device->GetDescription(style, false), 20, false) +
             " " + factor;
    } else {
      // A point without a device is described by its own texts 3 and 4.
      text = FitTextToWidth(type, 13, true) + " " + FitTextToWidth(point->GetText(3) + " " + point->GetText(4), 12, false) +
             " " + factor;
    }
    // The line keeps a plain pointer to a point the group owns, so the list has to be built anew
    // after points were removed.
    lines.push_back({std::move(text), point});
  }
  // Whole lines are compared, so the type at their head decides before the device does. Lines with
  // equal text keep the order they have in the group.
  std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.Text < b.Text; });
  return lines;
}

namespace {

std::u16string RemovalQuestion(const TPartPoint& point) {
  auto msg = [](const char* key) { return GetMsgText(kPointsUnit, key); };
  const std::u16string tail = msg("KYS_Msg_RemoveAsParticipationPoint");
  // The device and its bus may each be missing; the question then simply has no name or ID in that
  // place.
  const auto* device = dynamic_cast<const TPSShuntObject*>(point.GetDevice());
  const std::u16string busName = device && device->GetBus() ? UTF8ToWide(TrimBlank(device->GetBus()->GetName())) : u"";
  const std::u16string id = device ? UTF8ToWide(TrimBlank(device->GetID())) : u"";
  const std::u16string texts = UTF8ToWide(point.GetText(3) + " " + point.GetText(4));
  switch (point.GetType()) {
    case KyPointGen: return msg("KYS_Msg_RemoveUnit") + id + msg("KYS_Msg_RemoveAtBus") + busName + tail;
    case KyPointLoad: return msg("KYS_Msg_RemoveLoad") + id + msg("KYS_Msg_RemoveAtBus") + busName + tail;
    case KyPointShunt: return msg("KYS_Msg_RemoveShunt") + id + msg("KYS_Msg_RemoveAtBus") + busName + tail;
    case KyPointUnlinkedGen: return msg("KYS_Msg_RemoveUnit") + texts + tail;
    case KyPointUnlinkedLoad: return msg("KYS_Msg_RemoveUnlinkLoad") + texts + tail;
    case KyPointUnlinkedShunt: return msg("KYS_Msg_RemoveUnlinkShunt") + texts + tail;
    // Takes group points and every type not named above; text 4 stands in when the device is no
    // injection group.
    default: {
      const auto* nested = dynamic_cast<const TInjectionGroup*>(point.GetDevice());
      return msg("KYS_Msg_RemoveGroup") + UTF8ToWide(nested ? nested->GetName() : point.GetText(4)) + tail;
    }
  }
}

}  // namespace

// All applies to the point asked about and to those after it. For five points answered Yes, No,
// All there are three questions, and removal is tried for the first, third, fourth and fifth. A
// point that cannot be removed gets a message and is not counted, and the loop goes on.
int RemoveParticipationPoints(TInjectionGroup& group, const std::vector<TPartPoint*>& points,
                              IInjectionGroupPort& port) {
  bool all = false;
  int removed = 0;
  for (TPartPoint* point : points) {
    if (!all) {
      const TThreeAnswer answer = port.AskYesNoAll(RemovalQuestion(*point));
      if (answer == TThreeAnswer::No) continue;
      all = answer == TThreeAnswer::Third;
    }
    if (group.RemovePoint(point, true, true))
      ++removed;
    else
      port.ShowMessage(GetMsgText(kPointsUnit, "KYS_Msg_CouldNotDeletePnt"));
  }
  return removed;
}

}  // namespace ky

namespace ky {

bool ZeroOfflineGenFactors(TPowerSystem& ps, TInjectionGroup* group, IObjectDialogPort& port) {
  if (!group || !DialogWritesCase(ps)) return false;
  constexpr const char* kUnit = "InjectionGroupMaintenanceForm";
  const std::string key = "KYS_Msg_Thiswillsettheparticipationfactorsofpointsingroupa";
  // The text after the group's name continues under a key of its own with the ending :3, so it is
  // fetched separately and appended.
  if (!port.Confirm(PiecedMsgText(kUnit, key, group->GetName()) + GetMsgText(kUnit, key + ":3")))
    return false;
  group->ZeroOfflineFactors();
  ps.SetModified(true);
  return true;
}

// Every result other than Yes and No becomes Third, which NewGroup takes as Cancel and so keeps
// the unsaved copy.
TThreeAnswer TMessageSinkInjectionGroupPort::AskYesNoCancel(const std::u16string& text) {
  const int r = KyMessageDlg(text, KyDlgConfirmation, KyBtnYes | KyBtnNo | KyBtnCancel, 0, KyResultYes, false);
  return r == KyResultYes ? TThreeAnswer::Yes : r == KyResultNo ? TThreeAnswer::No : TThreeAnswer::Third;
}

// Here Third means All, so every result other than Yes and No removes the point in question and
// the remaining ones without asking again.
TThreeAnswer TMessageSinkInjectionGroupPort::AskYesNoAll(const std::u16string& text) {
  const int r = KyMessageDlg(text, KyDlgConfirmation, KyBtnYes | KyBtnNo | KyBtnAll, 0, KyResultAll, false);
  return r == KyResultYes ? TThreeAnswer::Yes : r == KyResultNo ? TThreeAnswer::No : TThreeAnswer::Third;
}

}  // namespace ky
