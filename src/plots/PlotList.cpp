/*
 * Resolves plot names and numbers to objects in a tree of plots, sub-plots, axis groups and
 * series, adds missing levels on request and takes objects out again. Lookups start at
 * FindPlotByName and go down one level at a time; the Get and Make methods take the same path but
 * create what is absent, and a series is created only after the plot family has accepted it.
 * Deletion goes through Unlink once Owns has confirmed that the object is in this list. Displays
 * are optional: a plot's windows are closed before it is freed, while rebuilds and refreshes come
 * after the tree has changed.
 */
#include "plots/PlotList.h"

#include <algorithm>
#include <set>

#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "foundation/UnicodeCase.h"
#include "objects/KyGenericDataModel.h"

namespace ky {

// Plot leaves the switch and shares the final return, so a value outside the enumerators also
// yields the plot class.
const TKyObjectClass& KyPlotRecordClass(TKyPlotRecordKind kind) {
  switch (kind) {
    case TKyPlotRecordKind::Series: return TKyPlotSeries::StaticClass();
    case TKyPlotRecordKind::VertAxisGroup: return TKyVertAxisGroup::StaticClass();
    case TKyPlotRecordKind::SubPlot: return TKySubPlot::StaticClass();
    case TKyPlotRecordKind::Plot: break;
  }
  return TKyPlot::StaticClass();
}

namespace {

// Both texts are widened from UTF-8 before the upper-casing, so case is folded on characters and
// not on single bytes of a longer sequence.
bool SameTextIgnoringCase(std::string_view a, std::string_view b) {
  return UnicodeUpperText(UTF8ToWide(a)) == UnicodeUpperText(UTF8ToWide(b));
}

}  // namespace

// A null family is replaced by the default one, so family_ is never null and the methods below use
// it without a test.
TKyPlotList::TKyPlotList(TKyGenericDataModel* dataModel, const TKyPlotFamily* family)
    : dataModel_(dataModel), family_(family ? family : &KyDefaultPlotFamily()) {}

TKyPlotList::~TKyPlotList() = default;

// Nothing here stores the new plot: it is handed this list, and TKyPlot is the friend that may
// call the private Append. The name is not checked against the existing plots; callers that need a
// free name use UniqueName first.
TKyPlot* TKyPlotList::NewPlot(std::string_view name) {
  return new TKyPlot(std::string(name), this);
}

TKyPlot* TKyPlotList::AddPlot(std::string_view name) {
  TKyPlot* plot = NewPlot(name);
  plot->AddSubPlot();
  return plot;
}

// The first match in list order wins, so of two plots whose names differ only in case the later
// one cannot be reached by name.
TKyPlot* TKyPlotList::FindPlotByName(std::string_view name) const {
  for (const auto& plot : plots_)
    if (SameTextIgnoringCase(plot->Name, name)) return plot.get();
  return nullptr;
}

// Each try is built from the base and not from the previous try: with "Power" and "Power 2"
// present, the base "Power" gives "Power 3". As the lookup ignores case, a plot named "power" also
// makes "Power" taken.
std::string TKyPlotList::UniqueName(std::string_view base) const {
  std::string name(base);
  for (int n = 2; FindPlotByName(name); ++n) name = std::string(base) + " " + std::to_string(n);
  return name;
}

std::string TKyPlotList::UniquePlotName(const std::vector<TKyObject*>& objects,
                                        const std::vector<std::uint16_t>& fields) const {
  return UniqueName(family_->DefaultPlotName(objects, fields));
}

std::string TKyPlotList::UniquePlotNameForObjectType(const TKyObjectClass* objectType,
                                                     const std::vector<TKyFieldAddress>& fields) const {
  return UniqueName(family_->DefaultPlotNameForObjectType(objectType, fields, dataModel_));
}

TKySubPlot* TKyPlotList::GetSubPlot(std::string_view plotName, std::string_view subPlotText) {
  // The number is parsed before the plot is looked up, so a bad text leaves no new plot behind.
  const std::optional<std::int32_t> number = WholeTextToInt(subPlotText);
  if (!number) return nullptr;
  TKyPlot* plot = FindPlotByName(plotName);
  // NewPlot and not AddPlot, because AddPlot would put in a first sub-plot of its own beside the
  // numbered one that is asked for.
  if (!plot) plot = NewPlot(plotName);
  TKySubPlot* subPlot = plot->FindSubPlot(*number);
  return subPlot ? subPlot : plot->AddSubPlotNumbered(*number);
}

TKyVertAxisGroup* TKyPlotList::GetAxisGroup(std::string_view plotName,
                                            std::string_view subPlotText,
                                            std::string_view groupText) {
  const std::optional<std::int32_t> group = WholeTextToInt(groupText);
  // Both texts are tested before GetSubPlot may create anything. Otherwise sub-plot "1" with group
  // "x" would return null and still leave a new plot and sub-plot in the list.
  if (!group || !WholeTextToInt(subPlotText)) return nullptr;
  TKySubPlot* subPlot = GetSubPlot(plotName, subPlotText);
  if (!subPlot) return nullptr;
  TKyVertAxisGroup* found = subPlot->FindAxisGroup(*group);
  return found ? found : subPlot->AddAxisGroupNumbered(*group);
}

TKyPlotSeries* TKyPlotList::GetSeries(std::string_view plotName, std::string_view subPlotText,
                                      int location, std::uint16_t fieldType, TKyObject* object,
                                      std::string_view groupText) {
  // The family is asked first, so a refused series does not leave an empty plot, sub-plot or axis
  // group behind.
  if (!family_->AcceptsSeries(object, fieldType, location)) return nullptr;
  TKyVertAxisGroup* group = GetAxisGroup(plotName, subPlotText, groupText);
  if (!group) return nullptr;
  TKyPlotSeries* series = group->FindSeries(object, fieldType, location);
  return series ? series : group->AddSeries(object, fieldType, dataModel_, location);
}

TKyPlotSeries* TKyPlotList::AddSeries(TKyVertAxisGroup* axisGroup, TKyObject* object,
                                      int location, std::uint16_t fieldType) {
  if (!axisGroup || !family_->AcceptsSeries(object, fieldType, location)) return nullptr;
  // A series is identified within its group by object, field type and location; asking for the
  // same three again returns the existing one and adds no duplicate.
  TKyPlotSeries* series = axisGroup->FindSeries(object, fieldType, location);
  return series ? series : axisGroup->AddSeries(object, fieldType, dataModel_, location);
}

TKySubPlot* TKyPlotList::FindSubPlot(std::string_view plotName,
                                     std::string_view subPlotText) const {
  const std::optional<std::int32_t> number = WholeTextToInt(subPlotText);
  // The plot is looked up only when the number was parsed, so a non-null plot also proves that
  // number may be dereferenced. FindAxisGroup below relies on the same pattern for its group
  // number.
  TKyPlot* plot = number ? FindPlotByName(plotName) : nullptr;
  return plot ? plot->FindSubPlot(*number) : nullptr;
}

TKyVertAxisGroup* TKyPlotList::FindAxisGroup(std::string_view plotName,
                                             std::string_view subPlotText,
                                             std::string_view groupText) const {
  const std::optional<std::int32_t> group = WholeTextToInt(groupText);
  TKySubPlot* subPlot = group ? FindSubPlot(plotName, subPlotText) : nullptr;
  return subPlot ? subPlot->FindAxisGroup(*group) : nullptr;
}

TKyPlotSeries* TKyPlotList::FindSeries(std::string_view plotName, std::string_view subPlotText,
                                       int location, std::uint16_t fieldType,
                                       const TKyObject* object,
                                       std::string_view groupText) const {
  TKyVertAxisGroup* group = FindAxisGroup(plotName, subPlotText, groupText);
  return group ? group->FindSeries(object, fieldType, location) : nullptr;
}

void TKyPlotList::CollectObjectsOfKind(std::vector<TKyPlotRelatedObject*>& list,
                                       const TKyPlotRelatedObject& sample) const {
  // Seeded with the entries the caller already has, so several calls with different samples can
  // fill one list without repeating an object.
  std::set<const TKyPlotRelatedObject*> seen(list.begin(), list.end());
  // The lambda receives itself as an argument because it cannot name itself for the recursion. It
  // stops at the sample's level, since objects further down belong to other levels.
  auto visit = [&](auto&& self, TKyPlotRelatedObject* object) -> void {
    if (object->Level() == sample.Level()) {
      if (seen.insert(object).second) list.push_back(object);
      return;
    }
    for (TKyPlotRelatedObject* child : object->Children()) self(self, child);
  };
  for (const auto& plot : plots_) visit(visit, plot.get());
}

// Both vectors are appended to and not cleared, so they must start at equal lengths for their
// entries to correspond.
void TKyPlotList::CollectAllSeries(std::vector<TKyPlotSeries*>& list,
                                   std::vector<int>* groupIndexes) const {
  int groupNumber = 0;
  for (const auto& plot : plots_)
    for (const auto& subPlot : plot->SubPlots())
      for (const auto& group : subPlot->AxisGroups()) {
        // Groups without series are counted too and the count runs on across plots, so numbers can
        // be skipped: groups holding 2, 0 and 1 series give the indexes 1, 1, 3.
        ++groupNumber;
        for (const auto& series : group->Series()) {
          list.push_back(series.get());
          if (groupIndexes) groupIndexes->push_back(groupNumber);
        }
      }
}

// Follows the object's own links, so the pointer must be null or alive; use Holds for one that may
// have been freed. The search through plots_ also ensures that Unlink will find the plot it is to
// erase.
bool TKyPlotList::Owns(TKyPlotRelatedObject* object) const {
  if (!object) return false;
  const TKyPlot* plot = object->GetPlot();
  return plot && plot->PlotList() == this &&
         std::any_of(plots_.begin(), plots_.end(),
                     [&](const auto& p) { return p.get() == plot; });
}

bool TKyPlotList::Holds(const void* object) const {
  if (!object) return false;
  for (const auto& plot : plots_) {
    if (plot.get() == object) return true;
    for (const auto& sub : plot->SubPlots()) {
      if (sub.get() == object) return true;
      for (const auto& group : sub->AxisGroups()) {
        if (group.get() == object) return true;
        for (const auto& series : group->Series())
          if (series.get() == object) return true;
      }
    }
  }
  return false;
}

// The object must have passed Owns, as its plot and owner are used without a null test.
void TKyPlotList::Unlink(TKyPlotRelatedObject* object, bool notify) {
  TKyPlot* plot = object->GetPlot();
  if (object->Level() == TKyPlotLevel::Plot) {
    // Erasing the plot destroys it, so its windows have to close while it still exists.
    if (notify && displays_) displays_->ClosePlotDisplays(plot);
    for (auto it = plots_.begin(); it != plots_.end(); ++it)
      if (it->get() == plot) {
        plots_.erase(it);
        return;
      }
    return;
  }
  // The sub-plot and the owner are read while the object still hangs in the tree, before TakeChild
  // detaches it.
  TKySubPlot* subPlot = object->GetSubPlot();
  TKyPlotRelatedObject* owner = object->GetParentObject();
  // The detached object lives in this pointer until the method returns. The displays called below
  // therefore see a tree without it, but the object itself is freed only after they are done.
  std::unique_ptr<TKyPlotRelatedObject> taken = owner->TakeChild(object);
  if (object->Level() == TKyPlotLevel::SubPlot) {
    // Set even without notification, so sub-plots deleted in a batch mark their plot as well.
    plot->LayoutChanged = true;
    if (notify && displays_) displays_->RebuildPlotDisplays(plot);
  } else if (notify && displays_) {
    displays_->RefreshSubPlotCharts(subPlot);
  }
}

bool TKyPlotList::DeletePlotObject(TKyPlotRelatedObject* object, bool notify) {
  if (!Owns(object)) return false;
  Unlink(object, notify);
  return true;
}

// Works in phases: sort the touched windows by level, close, reduce the list to its topmost
// objects, unlink them, then rebuild and refresh. Given plot A, sub-plot 2 of plot B and a series
// in sub-plot 1 of B, it closes A, rebuilds B once and refreshes nothing, because the rebuild
// covers sub-plot 1.
void TKyPlotList::DeletePlotObjects(const std::vector<TKyPlotRelatedObject*>& list) {
  // Which windows the deletions touch, gathered before anything is freed; a plot that goes
  // or whose sub-plot goes is handled at its own level.
  std::vector<TKyPlot*> closed;
  std::vector<TKyPlot*> rebuilt;
  std::vector<TKySubPlot*> refreshed;
  auto addOnce = [](auto& v, auto* item) {
    if (std::find(v.begin(), v.end(), item) == v.end()) v.push_back(item);
  };
  for (TKyPlotRelatedObject* object : list) {
    if (!Owns(object)) continue;
    switch (object->Level()) {
      case TKyPlotLevel::Plot:
        addOnce(closed, object->GetPlot());
        break;
      case TKyPlotLevel::SubPlot:
        addOnce(rebuilt, object->GetPlot());
        break;
      default:
        addOnce(refreshed, object->GetSubPlot());
        break;
    }
  }
  auto contains = [](const auto& v, const auto* item) {
    return std::find(v.begin(), v.end(), item) != v.end();
  };
  // Decided before anything is freed: a sub-plot that goes itself, or whose plot is closed
  // or rebuilt, needs no refresh of its own.
  std::vector<TKySubPlot*> refresh;
  for (TKySubPlot* subPlot : refreshed) {
    const bool gone = contains(closed, subPlot->Plot()) ||
                      std::find(list.begin(), list.end(), subPlot) != list.end();
    if (!gone && !contains(rebuilt, subPlot->Plot())) refresh.push_back(subPlot);
  }
  // The rebuilt plots are visited after the unlinking, when a closed plot has been freed, so its
  // pointer must not stay in this list.
  std::erase_if(rebuilt, [&](TKyPlot* plot) { return contains(closed, plot); });
  // The windows are told before the objects they show are freed.
  if (displays_)
    for (TKyPlot* plot : closed) displays_->ClosePlotDisplays(plot);
  // An object whose owner goes too goes with it.
  std::vector<TKyPlotRelatedObject*> removed;
  for (TKyPlotRelatedObject* object : list) {
    // Tested again because the list may hold null or objects of another list, and the parent walk
    // below would follow them.
    if (!Owns(object)) continue;
    bool ownerGoes = false;
    // The whole chain of owners is searched, so a series is skipped when its plot is listed, even
    // if its sub-plot is not. Unlinking both would touch the series after its plot had freed it.
    for (TKyPlotRelatedObject* o = object->GetParentObject(); o; o = o->GetParentObject())
      if (std::find(list.begin(), list.end(), o) != list.end()) ownerGoes = true;
    if (!ownerGoes) addOnce(removed, object);
  }
  // Notification is off because the displays are served once per plot or sub-plot around this
  // loop, not once per object.
  for (auto it = removed.rbegin(); it != removed.rend(); ++it) Unlink(*it, false);
  if (!displays_) return;
  for (TKyPlot* plot : rebuilt) displays_->RebuildPlotDisplays(plot);
  for (TKySubPlot* subPlot : refresh) displays_->RefreshSubPlotCharts(subPlot);
}

namespace {

constexpr const char* kDropSeriesHere = "Add objects/field combinations here";

void FillGroupNodes(const TKyVertAxisGroup& group, TKyPlotTreeNode& node) {
  const int count = group.SeriesCount();
  // Exactly 100 series are still listed singly; with 101 the group shows one node, "...
  // (101)PlotSeries", that stands for the group itself.
  if (count > kKyMaxSeriesNodes) {
    node.Children.push_back({"... (" + std::to_string(count) + ")" + "PlotSeries", 2,
                             const_cast<TKyVertAxisGroup*>(&group), group.Expanded, {}});
  } else if (count == 0) {
    // The placeholder has no object behind it, so code that reads Data must expect null.
    node.Children.push_back({kDropSeriesHere, 3, nullptr, false, {}});
  } else {
    for (const auto& series : group.Series())
      node.Children.push_back({series->GetCaption(" _ "), 3, series.get(), series->Expanded, {}});
  }
}

void FillSubPlotNodes(const TKySubPlot& sub, TKyPlotTreeNode& node) {
  for (const auto& group : sub.AxisGroups()) {
    // A lone axis group gets no node, and its series hang directly under the node passed in.
    // FillTreeNodes does the same for a lone sub-plot, so the depth of a series varies and its
    // level must be taken from Image or Data.
    if (sub.AxisGroupCount() > 1) {
      TKyPlotTreeNode child{"PlotVertAxisGroup " + std::to_string(group->Number), 2,
                            group.get(), group->Expanded, {}};
      FillGroupNodes(*group, child);
      node.Children.push_back(std::move(child));
    } else {
      FillGroupNodes(*group, node);
    }
  }
}

}  // namespace

std::vector<TKyPlotTreeNode> TKyPlotList::FillTreeNodes() const {
  std::vector<TKyPlotTreeNode> nodes;
  if (plots_.empty()) {
    nodes.push_back({"Add plots here", 0, nullptr, true, {{kDropSeriesHere, 3, nullptr, false, {}}}});
    return nodes;
  }
  for (const auto& plot : plots_) {
    TKyPlotTreeNode root{plot->Name, 0, plot.get(), plot->Expanded, {}};
    for (const auto& sub : plot->SubPlots()) {
      if (plot->SubPlotCount() > 1) {
        std::string text = "SubPlot " + std::to_string(sub->Number);
        if (sub->ObjectType) text += " (" + sub->ObjectType->objectName() + ")";
        TKyPlotTreeNode child{std::move(text), 1, sub.get(), sub->Expanded, {}};
        FillSubPlotNodes(*sub, child);
        root.Children.push_back(std::move(child));
      } else {
        FillSubPlotNodes(*sub, root);
      }
    }
    nodes.push_back(std::move(root));
  }
  return nodes;
}

void TKyPlotList::SetSelectedObject(const TKyPlotRelatedObject* object) {
  auto visit = [&](auto&& self, TKyPlotRelatedObject* o) -> void {
    // Every object is assigned, not just the chosen one, so the old selection is cleared in the
    // same pass. Null, or an object outside this list, leaves nothing focused.
    o->Focused = o == object;
    for (TKyPlotRelatedObject* child : o->Children()) self(self, child);
  };
  for (const auto& plot : plots_) visit(visit, plot.get());
}

// Owners are tested before their children, and the first focused object is returned. Without one
// the first plot stands in, so a non-null result does not prove that anything was selected; null
// means the list is empty.
TKyPlotRelatedObject* TKyPlotList::GetSelectedObject() const {
  auto visit = [&](auto&& self, TKyPlotRelatedObject* o) -> TKyPlotRelatedObject* {
    if (o->Focused) return o;
    for (TKyPlotRelatedObject* child : o->Children())
      if (TKyPlotRelatedObject* found = self(self, child)) return found;
    return nullptr;
  };
  for (const auto& plot : plots_)
    if (TKyPlotRelatedObject* found = visit(visit, plot.get())) return found;
  return plots_.empty() ? nullptr : plots_.front().get();
}

// ---------------------------------------------------------------------------------------
// The data model's plot hooks

TKyObject* TKyPlotList::FindPlot(std::string_view plot) const { return FindPlotByName(plot); }

TKyObject* TKyPlotList::FindSubPlot(std::string_view plot, int subPlot) const {
  TKyPlot* p = FindPlotByName(plot);
  return p ? p->FindSubPlot(subPlot) : nullptr;
}

TKyObject* TKyPlotList::FindAxisGroup(std::string_view plot, int subPlot, int group) const {
  TKyPlot* p = FindPlotByName(plot);
  TKySubPlot* s = p ? p->FindSubPlot(subPlot) : nullptr;
  return s ? s->FindAxisGroup(group) : nullptr;
}

TKyObject* TKyPlotList::FindSeries(std::string_view plot, int subPlot, int group,
                                   std::uint16_t fieldType, int location) const {
  // The cast holds because the hook overload of FindAxisGroup returns either null or a
  // TKyVertAxisGroup. The series is then searched with a null object, matching how MakeSeries adds
  // it.
  auto* g = static_cast<TKyVertAxisGroup*>(FindAxisGroup(plot, subPlot, group));
  return g ? g->FindSeries(nullptr, fieldType, location) : nullptr;
}

TKyObject* TKyPlotList::MakePlot(std::string_view plot) {
  TKyPlot* p = FindPlotByName(plot);
  return p ? p : NewPlot(plot);
}

TKyObject* TKyPlotList::MakeSubPlot(std::string_view plot, int subPlot) {
  // MakePlot returns an existing or a new plot and never null, so the result is used untested.
  auto* p = static_cast<TKyPlot*>(MakePlot(plot));
  TKySubPlot* s = p->FindSubPlot(subPlot);
  return s ? s : p->AddSubPlotNumbered(subPlot);
}

TKyObject* TKyPlotList::MakeAxisGroup(std::string_view plot, int subPlot, int group) {
  auto* s = static_cast<TKySubPlot*>(MakeSubPlot(plot, subPlot));
  TKyVertAxisGroup* g = s->FindAxisGroup(group);
  return g ? g : s->AddAxisGroupNumbered(group);
}

TKyObject* TKyPlotList::MakeSeries(std::string_view plot, int subPlot, int group,
                                   std::uint16_t fieldType, int location) {
  // AddSeries asks the family too, but its argument MakeAxisGroup is evaluated first and would
  // already have created the levels above. Asking here keeps a refused field from leaving them
  // behind.
  if (!CanPlot(fieldType, location)) return nullptr;
  return AddSeries(static_cast<TKyVertAxisGroup*>(MakeAxisGroup(plot, subPlot, group)), nullptr,
                   location, fieldType);
}

bool TKyPlotList::CanPlot(std::uint16_t fieldType, int location) const {
  return family_->AcceptsSeries(nullptr, fieldType, location);
}

bool TKyPlotList::Remove(TKyObject* record) {
  // A null record, or one that is not a plot object, becomes null in the cast, and
  // DeletePlotObject answers that with false.
  return DeletePlotObject(dynamic_cast<TKyPlotRelatedObject*>(record), true);
}

std::vector<TKyObject*> TKyPlotList::Records(TKyPlotRecordKind kind) const {
  // A kind that matches none of the three tests counts as Series, whereas KyPlotRecordClass falls
  // back to the plot class. A new kind therefore needs an entry in both places.
  const TKyPlotLevel level = kind == TKyPlotRecordKind::Plot      ? TKyPlotLevel::Plot
                             : kind == TKyPlotRecordKind::SubPlot ? TKyPlotLevel::SubPlot
                             : kind == TKyPlotRecordKind::VertAxisGroup
                                 ? TKyPlotLevel::AxisGroup
                                 : TKyPlotLevel::Series;
  std::vector<TKyObject*> out;
  auto visit = [&](auto&& self, TKyPlotRelatedObject* o) -> void {
    if (o->Level() == level) {
      out.push_back(o);
      return;
    }
    for (TKyPlotRelatedObject* child : o->Children()) self(self, child);
  };
  for (const auto& plot : plots_) visit(visit, plot.get());
  return out;
}

void TKyPlotList::RebuildPlotWindows() {
  // The null argument asks for the windows of every plot; without displays the call does nothing.
  if (displays_) displays_->RebuildPlotDisplays(nullptr);
}

}  // namespace ky
