/*
 * Builds and edits the tree of plot definitions, where an object made with an owner attaches
 * itself to that owner during construction. Owners hold their children through unique_ptr and
 * children keep a plain pointer back, so a raw pointer handed out here is good only while an owner
 * keeps the object. A move goes through MoveChildrenHere, which takes the child from its old
 * owner, sets the new parent, appends it and finally resolves clashes. Layout is lazy: changes set
 * LayoutChanged on the plot, and reading a sub-plot's edge runs TileSubPlots. Captions and record
 * classes are asked of the plot's family, found by walking up the parents.
 */
#include "plots/PlotModel.h"

#include <algorithm>
#include <cmath>

#include "plots/PlotList.h"

namespace ky {

namespace {

// Sorts by number only when some item is out of order; equal numbers keep their order.
template <class Item>
void SortByNumberWhenNeeded(std::vector<std::unique_ptr<Item>>& items) {
  // A list already in order costs one pass and no sort; the first pair out of order sorts the
  // whole list and ends the search.
  for (std::size_t i = 1; i < items.size(); ++i)
    if (items[i]->Number < items[i - 1]->Number) {
      std::stable_sort(items.begin(), items.end(),
                       [](const auto& a, const auto& b) { return a->Number < b->Number; });
      return;
    }
}

// Scanning from the last item, the new one goes directly behind the first item with a
// smaller number, else first: among equal numbers the new item goes before the others.
template <class Item>
Item* InsertByNumber(std::vector<std::unique_ptr<Item>>& items, std::unique_ptr<Item> item) {
  // Position 0 serves both an empty list and a list without a smaller number. With 1, 2, 2, 4 and
  // a new 2, the scan passes 4 and both 2s, stops at 1 and gives position 1.
  std::size_t at = 0;
  for (std::size_t i = items.size(); i-- > 0;)
    if (items[i]->Number < item->Number) {
      at = i + 1;
      break;
    }
  // The pointer is read before the move, which leaves item empty.
  Item* raw = item.get();
  items.insert(items.begin() + static_cast<std::ptrdiff_t>(at), std::move(item));
  return raw;
}

// After a move: an object just moved in gives up its number to the one already there.
template <class Item>
void ResolveNumberClashes(std::vector<std::unique_ptr<Item>>& items) {
  // With 1, 2 and a moved 2 appended, the stable sort keeps the resident 2 first, the moved one
  // gets 3, and the last sort puts the list back in order. Only neighbours need comparing because
  // the first sort brings equal numbers together.
  auto byNumber = [](const auto& a, const auto& b) { return a->Number < b->Number; };
  std::stable_sort(items.begin(), items.end(), byNumber);
  Item* previous = nullptr;
  for (auto& item : items) {
    if (previous && item->Number == previous->Number) {
      // When the earlier of two equals was itself moved in, it gives way and the later one becomes
      // the holder of the number. Otherwise the later one is renumbered, even if neither was
      // moved, and previous stays so that a third equal is still caught.
      if (previous->Moved) {
        previous->Number = KyLowestFreeNumber(items);
        previous = item.get();
      } else {
        item->Number = KyLowestFreeNumber(items);
      }
    } else {
      previous = item.get();
    }
  }
  // New numbers fill gaps anywhere in the list, so the order has to be restored. With 1, 1, 3 the
  // second item becomes 2 and stays put; with 1, 1, 2 it becomes 3 and must go last.
  std::stable_sort(items.begin(), items.end(), byNumber);
}

// Detaches the child without destroying it and passes ownership to the caller as the base type;
// null means the child is not in this list.
template <class Item>
std::unique_ptr<TKyPlotRelatedObject> TakeFrom(std::vector<std::unique_ptr<Item>>& items,
                                               TKyPlotRelatedObject* child) {
  for (auto it = items.begin(); it != items.end(); ++it)
    if (it->get() == child) {
      // Released before the erase, so that erase destroys an empty pointer and not the object
      // itself.
      std::unique_ptr<TKyPlotRelatedObject> taken(it->release());
      items.erase(it);
      return taken;
    }
  return nullptr;
}

// Ownership passes to the typed pointer only once the cast has succeeded. On a mismatch the object
// is freed with the parameter and the result is null.
template <class Item>
std::unique_ptr<Item> Downcast(std::unique_ptr<TKyPlotRelatedObject> object) {
  auto* typed = dynamic_cast<Item*>(object.get());
  if (!typed) return nullptr;
  object.release();
  return std::unique_ptr<Item>(typed);
}

// Gives a snapshot of non-owning pointers in list order; later insertions or removals do not show
// in it.
template <class Item>
std::vector<TKyPlotRelatedObject*> Raw(const std::vector<std::unique_ptr<Item>>& items) {
  std::vector<TKyPlotRelatedObject*> out;
  out.reserve(items.size());
  for (const auto& item : items) out.push_back(item.get());
  return out;
}

}  // namespace

bool TKyPlotFamily::AcceptsSeries(const TKyObject*, std::uint16_t fieldType, int) const {
  return fieldType != 0;
}

std::string TKyPlotFamily::SeriesFieldCaption(const TKyPlotSeries& series) const {
  return KyObjectFieldVariableName(series.FieldType, series.Location);
}

// Field 0 means that none is chosen, which gives an empty text.
std::string TKyPlotFamily::HorizontalFieldCaption(const TKySubPlot& subPlot) const {
  return subPlot.HorizontalField ? KyObjectFieldVariableName(subPlot.HorizontalField, subPlot.HorizontalLocation)
                                 : std::string();
}

std::string TKyPlotFamily::SortFieldCaption(const TKySubPlot& subPlot) const {
  return subPlot.SortField ? KyObjectFieldVariableName(subPlot.SortField, subPlot.SortLocation) : std::string();
}

// Built on first use and kept until the program ends, so plots can hold its address.
const TKyPlotFamily& KyDefaultPlotFamily() {
  static const TKyPlotFamily family;
  return family;
}

// nearbyint follows the current rounding mode, and halves go to the even neighbour in the default
// one: 12.5 gives 12 and 37.5 gives 38.
int KyRoundHalfEven(double value) { return static_cast<int>(std::nearbyint(value)); }

// ---------------------------------------------------------------------------------------
// Related objects

const TKyPlotFamily& TKyPlotRelatedObject::Family() { return GetPlot()->PlotFamily(); }

// The getters answer null when this object has several candidates below it. An axis group dropped
// on a plot therefore finds a target when the plot has exactly one sub-plot, and none when it has
// two.
TKyPlotRelatedObject* TKyPlotRelatedObject::DropTargetFor(TKyPlotLevel kind) {
  switch (kind) {
    case TKyPlotLevel::Plot:
      return nullptr;
    case TKyPlotLevel::SubPlot:
      return GetPlot();
    case TKyPlotLevel::AxisGroup:
      return GetSubPlot();
    case TKyPlotLevel::Series:
      return GetVertAxisGroup();
  }
  return nullptr;
}

// A plot without exactly one sub-plot has no sub-plot to compare, so the answer is then true.
bool TKyPlotRelatedObject::CanReceiveFrom(TKyPlotRelatedObject& other) {
  TKySubPlot* mine = GetSubPlot();
  TKySubPlot* theirs = other.GetSubPlot();
  return !(mine && theirs && mine->ObjectType != theirs->ObjectType);
}

bool TKyPlotRelatedObject::MoveChildrenHere(const std::vector<TKyPlotRelatedObject*>& list) {
  if (!HasChildList()) return false;
  // Clears marks left by an earlier move, because ResolveMovedChildren uses Moved to tell
  // newcomers from residents.
  for (TKyPlotRelatedObject* child : Children()) child->Moved = false;
  bool moved = false;
  for (TKyPlotRelatedObject* object : list) {
    TKyPlotRelatedObject* owner = object ? object->GetParentObject() : nullptr;
    // Passes over null entries, objects without an owner such as plots, and children that are
    // already here.
    if (!owner || owner == this || !owner->HasChildList()) continue;
    std::unique_ptr<TKyPlotRelatedObject> taken = owner->TakeChild(object);
    if (!taken) continue;
    // TakeChild on a plot does not mark the layout, so the plot that loses a sub-plot is marked
    // here; the receiving plot is marked as the child arrives.
    if (owner->Level() == TKyPlotLevel::Plot)
      static_cast<TKyPlot*>(owner)->LayoutChanged = true;
    // Parent and mark are set while taken still owns the object, since AppendChild empties it.
    taken->SetParentObject(this);
    taken->Moved = true;
    AppendChild(std::move(taken));
    moved = true;
  }
  // Runs once after the whole list has arrived, so clashes among the newcomers are settled
  // together with those against residents.
  if (moved) ResolveMovedChildren();
  // The rebuild is asked for even when nothing moved, provided the plot belongs to a list that has
  // displays.
  TKyPlot* plot = GetPlot();
  if (plot && plot->PlotList() && plot->PlotList()->Displays())
    plot->PlotList()->Displays()->RebuildPlotDisplays(nullptr);
  return moved;
}

// ---------------------------------------------------------------------------------------
// Series

namespace {

// The family of the plot that holds the series; the plain family while it has no owner.
const TKyPlotFamily& FamilyOf(const TKyVertAxisGroup* group) {
  const TKySubPlot* sub = group ? group->SubPlot() : nullptr;
  const TKyPlot* plot = sub ? sub->Plot() : nullptr;
  return plot ? plot->PlotFamily() : KyDefaultPlotFamily();
}

}  // namespace

TKyPlotSeries::TKyPlotSeries(TKyObject* object, TKyVertAxisGroup* axisGroup,
                             TKyGenericDataModel* dataModel, int location,
                             std::uint16_t fieldType)
    : FieldType(fieldType), Location(location), DataModel(dataModel), axisGroup_(axisGroup) {
  // In a family without objects the argument is dropped and Object stays null.
  if (FamilyOf(axisGroup_).HasObject()) Object = object;
  // The group takes ownership here and the series goes last in its list. Without a group the
  // creator keeps ownership.
  if (axisGroup_) axisGroup_->series_.emplace_back(this);
}

TKyPlotRelatedObject* TKyPlotSeries::GetParentObject() const { return axisGroup_; }
// Needs a series that has an axis group, which in turn has a sub-plot; FamilyOf, by contrast,
// copes with missing owners.
TKyPlot* TKyPlotSeries::GetPlot() { return axisGroup_->GetPlot(); }
TKySubPlot* TKyPlotSeries::GetSubPlot() { return axisGroup_->SubPlot(); }
// The cast is unchecked, so the owner must be an axis group.
void TKyPlotSeries::SetParentObject(TKyPlotRelatedObject* owner) {
  axisGroup_ = static_cast<TKyVertAxisGroup*>(owner);
}

std::string TKyPlotSeries::FieldCaption() const { return FamilyOf(axisGroup_).SeriesFieldCaption(*this); }

std::string TKyPlotSeries::GetCaption(std::string_view separator) const {
  std::string caption = FieldCaption();
  if (Object && FamilyOf(axisGroup_).HasObject()) {
    caption += separator;
    caption += Object->GetIdentifierText();
  }
  return caption;
}

// The group number keeps the same field and object apart when they appear in two groups of one
// chart. Field text F and object A give "F, A" in group 1 and "F, A, 2" in group 2.
std::string TKyPlotSeries::GetChartTitle() const {
  std::string title = GetCaption(", ");
  if (axisGroup_ && axisGroup_->Number != 1) title += ", " + std::to_string(axisGroup_->Number);
  return title;
}

// Data model, colour and style do not count, so series that differ only in these are twins for
// FindSeries and ResolveMovedChildren.
bool TKyPlotSeries::SameSeriesAs(const TKyObject* object, std::uint16_t fieldType,
                                 int location) const {
  return FieldType == fieldType && Location == location &&
         (Object == object || !FamilyOf(axisGroup_).HasObject());
}

// ---------------------------------------------------------------------------------------
// Axis groups

TKyVertAxisGroup::TKyVertAxisGroup(int number, TKySubPlot* subPlot)
    : Number(number), subPlot_(subPlot) {
  // The sub-plot becomes the owner and files the group by number. A number already in use is
  // accepted, and the new group then stands before its equals.
  if (subPlot_) subPlot_->InsertSorted(std::unique_ptr<TKyVertAxisGroup>(this));
}

TKyPlotRelatedObject* TKyVertAxisGroup::GetParentObject() const { return subPlot_; }
TKyPlot* TKyVertAxisGroup::GetPlot() { return subPlot_->Plot(); }
// Answers only when the choice is unambiguous: no series or several give null.
TKyPlotSeries* TKyVertAxisGroup::GetPlotSeries() {
  return series_.size() == 1 ? series_.front().get() : nullptr;
}
std::vector<TKyPlotRelatedObject*> TKyVertAxisGroup::Children() const { return Raw(series_); }
void TKyVertAxisGroup::SetParentObject(TKyPlotRelatedObject* owner) {
  subPlot_ = static_cast<TKySubPlot*>(owner);
}

TKyPlotSeries* TKyVertAxisGroup::AddSeries(TKyObject* object, std::uint16_t fieldType,
                                           TKyGenericDataModel* dataModel, int location) {
  // The colour is chosen before the series exists, because the constructor adds it to the group
  // with Color 0. That is the palette's black, which NextSeriesColor would then count as used.
  const std::int32_t color = subPlot_->NextSeriesColor();
  auto* series = new TKyPlotSeries(object, this, dataModel, location, fieldType);
  series->Color = color;
  return series;
}

TKyPlotSeries* TKyVertAxisGroup::FindSeries(const TKyObject* object, std::uint16_t fieldType,
                                            int location) const {
  for (const auto& series : series_)
    if (series->SameSeriesAs(object, fieldType, location)) return series.get();
  return nullptr;
}

// Gives the first series that differs from the argument, or null when there is none; a null
// argument gives the first series.
TKyPlotSeries* TKyVertAxisGroup::OtherSeries(const TKyPlotSeries* series) const {
  for (const auto& s : series_)
    if (s.get() != series) return s.get();
  return nullptr;
}

// all_of is true for an empty list, so a group without series matches every field.
bool TKyVertAxisGroup::ShowsOnlyField(std::uint16_t fieldType, int location) const {
  return std::all_of(series_.begin(), series_.end(), [&](const auto& s) {
    return s->FieldType == fieldType && s->Location == location;
  });
}

// Compares pointers directly, without the allowance SameSeriesAs makes for families that have no
// objects.
bool TKyVertAxisGroup::ShowsOnlyObject(const TKyObject* object) const {
  return std::all_of(series_.begin(), series_.end(),
                     [&](const auto& s) { return s->Object == object; });
}

// This group is preferred even when an earlier group of the sub-plot would match as well.
TKyVertAxisGroup* TKyVertAxisGroup::FindAxisGroupWithField(std::uint16_t fieldType,
                                                           int location) {
  if (ShowsOnlyField(fieldType, location)) return this;
  return subPlot_->FindAxisGroupWithField(fieldType, location);
}

TKyVertAxisGroup* TKyVertAxisGroup::FindAxisGroupWithObject(const TKyObject* object) {
  if (ShowsOnlyObject(object)) return this;
  return subPlot_->FindAxisGroupWithObject(object);
}

// The pointer returned by TakeChild is a temporary that destroys the series at the end of the
// statement, so the argument must not be used after a true result.
bool TKyVertAxisGroup::DeleteSeries(TKyPlotSeries* series) {
  return TakeChild(series) != nullptr;
}

std::unique_ptr<TKyPlotRelatedObject> TKyVertAxisGroup::TakeChild(TKyPlotRelatedObject* child) {
  return TakeFrom(series_, child);
}

// Adds at the end and leaves the parent pointer alone; MoveChildrenHere sets it beforehand.
void TKyVertAxisGroup::AppendChild(std::unique_ptr<TKyPlotRelatedObject> child) {
  if (auto series = Downcast<TKyPlotSeries>(std::move(child)))
    series_.push_back(std::move(series));
}

// Series that were already here are never removed. Of two moved twins the later one goes, and the
// earlier then stays unless it has another twin.
void TKyVertAxisGroup::ResolveMovedChildren() {
  // From the last series to the first: a moved series with a twin elsewhere goes.
  for (std::size_t i = series_.size(); i-- > 0;) {
    TKyPlotSeries* series = series_[i].get();
    if (!series->Moved) continue;
    for (std::size_t j = 0; j < series_.size(); ++j)
      if (j != i && series_[j]->SameSeriesAs(series->Object, series->FieldType,
                                             series->Location)) {
        // Erasing frees the series under examination, so the inner loop must stop here. Counting i
        // downwards keeps the indexes still to be visited valid.
        series_.erase(series_.begin() + static_cast<std::ptrdiff_t>(i));
        break;
      }
  }
}

// ---------------------------------------------------------------------------------------
// Sub-plots

TKySubPlot::TKySubPlot(int number, TKyPlot* plot) : Number(number), plot_(plot) {
  if (plot_) plot_->InsertSorted(std::unique_ptr<TKySubPlot>(this));
}

TKyPlotRelatedObject* TKySubPlot::GetParentObject() const { return plot_; }
TKyVertAxisGroup* TKySubPlot::GetVertAxisGroup() {
  return groups_.size() == 1 ? groups_.front().get() : nullptr;
}
TKyPlotSeries* TKySubPlot::GetPlotSeries() {
  return groups_.size() == 1 ? groups_.front()->GetPlotSeries() : nullptr;
}
std::vector<TKyPlotRelatedObject*> TKySubPlot::Children() const { return Raw(groups_); }
// Marks only the new plot; the old one is marked by MoveChildrenHere.
void TKySubPlot::SetParentObject(TKyPlotRelatedObject* owner) {
  plot_ = static_cast<TKyPlot*>(owner);
  if (plot_) plot_->LayoutChanged = true;
}

// With a single axis group the state is passed on to it, just as a plot passes its own on to a
// single sub-plot.
void TKySubPlot::SetExpanded(bool value) {
  Expanded = value;
  if (groups_.size() == 1) groups_.front()->SetExpanded(value);
}

int TKySubPlot::SeriesCount() const {
  int count = 0;
  for (const auto& group : groups_) count += group->SeriesCount();
  return count;
}

// Hidden sub-plots get no cell, so a change here alters the share of all the others at the next
// tiling.
void TKySubPlot::SetVisible(bool value) {
  visible_ = value;
  if (plot_) plot_->LayoutChanged = true;
}

// Reading any one edge brings the rectangles of the whole plot up to date first; StoredLeft and
// its siblings read without tiling.
float TKySubPlot::GetLeft() {
  if (plot_) plot_->TileSubPlots();
  return left_;
}
float TKySubPlot::GetRight() {
  if (plot_) plot_->TileSubPlots();
  return right_;
}
float TKySubPlot::GetTop() {
  if (plot_) plot_->TileSubPlots();
  return top_;
}
float TKySubPlot::GetBottom() {
  if (plot_) plot_->TileSubPlots();
  return bottom_;
}

// LayoutChanged is left as it is, so a tiling still pending replaces these values at the next edge
// read, unless the tile mode is 2 or the sub-plot is hidden.
void TKySubPlot::SetRectangle(float left, float right, float top, float bottom) {
  left_ = left;
  right_ = right;
  top_ = top;
  bottom_ = bottom;
}

void TKySubPlot::InsertSorted(std::unique_ptr<TKyVertAxisGroup> group) {
  InsertByNumber(groups_, std::move(group));
}

TKyVertAxisGroup* TKySubPlot::FindAxisGroup(int number) const {
  for (const auto& group : groups_)
    if (group->Number == number) return group.get();
  return nullptr;
}

// The constructor hands the new group to this sub-plot, so the result is a non-owning pointer that
// callers must not delete.
TKyVertAxisGroup* TKySubPlot::AddAxisGroupNumbered(int number) {
  return new TKyVertAxisGroup(number, this);
}

// Gaps are filled first: with groups 1 and 3 the new one gets 2.
TKyVertAxisGroup* TKySubPlot::AddAxisGroup() {
  return AddAxisGroupNumbered(KyLowestFreeNumber(groups_));
}

TKyVertAxisGroup* TKySubPlot::OtherAxisGroup(const TKyVertAxisGroup* group) const {
  for (const auto& g : groups_)
    if (g.get() != group) return g.get();
  return nullptr;
}

// Sort and horizontal settings stay as they were, and Objects keeps its contents until
// RebuildObjectList is called.
void TKySubPlot::SetObjectType(const TKyObjectClass* objectType, TKyObject* filter) {
  ObjectType = objectType;
  ObjectFilter = filter;
}

void TKySubPlot::ClearHorizontalField() {
  HorizontalObject = nullptr;
  HorizontalField = 0;
  HorizontalLocation = 0;
}

// SortOrder and SortFilter are kept; only the object, field and location are reset.
void TKySubPlot::ClearSort() {
  SortObject = nullptr;
  SortField = 0;
  SortLocation = 0;
}

std::string TKySubPlot::GetHorizontalCaption(std::string_view separator) const {
  const TKyPlotFamily& family = plot_ ? plot_->PlotFamily() : KyDefaultPlotFamily();
  std::string caption = family.HorizontalFieldCaption(*this);
  if (family.UsesSingleObjects() && HorizontalObject) {
    caption += separator;
    caption += HorizontalObject->GetIdentifierText();
  }
  return caption;
}

void TKySubPlot::RebuildObjectList() {
  if (plot_) plot_->PlotFamily().RebuildObjectList(*this);
}

// Takes the first match in list order, and an empty group counts as a match, so it can come back
// ahead of a later group that does show the field.
TKyVertAxisGroup* TKySubPlot::FindAxisGroupWithField(std::uint16_t fieldType,
                                                     int location) const {
  for (const auto& group : groups_)
    if (group->ShowsOnlyField(fieldType, location)) return group.get();
  return nullptr;
}

TKyVertAxisGroup* TKySubPlot::FindAxisGroupWithObject(const TKyObject* object) const {
  for (const auto& group : groups_)
    if (group->ShowsOnlyObject(object)) return group.get();
  return nullptr;
}

// Looks through every axis group of the sub-plot, since they share one chart. A colour that is no
// longer used by a series becomes available again.
std::int32_t TKySubPlot::NextSeriesColor() const {
  for (std::int32_t color : kKyPlotPalette) {
    bool used = false;
    for (const auto& group : groups_)
      for (const auto& series : group->Series())
        if (series->Color == color) used = true;
    if (!used) return color;
  }
  // With all colours taken, the series count picks the entry and the remainder keeps the index
  // within the palette: 13 series give index 0, blue, and 14 give index 1, red.
  return kKyPlotPalette[SeriesCount() % 13];
}

// Number is a public field, so changing it does not move the group; this restores the order
// afterwards.
void TKySubPlot::KeepSorted() { SortByNumberWhenNeeded(groups_); }

bool TKySubPlot::DeleteAxisGroup(TKyVertAxisGroup* group) { return TakeChild(group) != nullptr; }

std::unique_ptr<TKyPlotRelatedObject> TKySubPlot::TakeChild(TKyPlotRelatedObject* child) {
  return TakeFrom(groups_, child);
}

void TKySubPlot::AppendChild(std::unique_ptr<TKyPlotRelatedObject> child) {
  if (auto group = Downcast<TKyVertAxisGroup>(std::move(child)))
    groups_.push_back(std::move(group));
}

void TKySubPlot::ResolveMovedChildren() { ResolveNumberClashes(groups_); }

// ---------------------------------------------------------------------------------------
// Plots

TKyPlot::TKyPlot(std::string name, TKyPlotList* plotList, const TKyPlotFamily* family)
    : Name(std::move(name)),
      plotList_(plotList),
      family_(family ? family
                     : plotList ? &plotList->Family()
                                : &KyDefaultPlotFamily()) {
  // The list takes ownership here. By now family_ is set, from the argument first, then the list,
  // then the plain family, so PlotFamily can dereference it without a check. Only its address is
  // kept, so the family must outlive the plot.
  if (plotList_) plotList_->Append(std::unique_ptr<TKyPlot>(this));
}

void TKyPlot::SetExpanded(bool value) {
  Expanded = value;
  if (subPlots_.size() == 1) subPlots_.front()->SetExpanded(value);
}

TKySubPlot* TKyPlot::GetSubPlot() {
  return subPlots_.size() == 1 ? subPlots_.front().get() : nullptr;
}
// Gives a group only when the plot has one sub-plot and that sub-plot has one group.
TKyVertAxisGroup* TKyPlot::GetVertAxisGroup() {
  return subPlots_.size() == 1 ? subPlots_.front()->GetVertAxisGroup() : nullptr;
}
TKyPlotSeries* TKyPlot::GetPlotSeries() {
  TKyVertAxisGroup* group = GetVertAxisGroup();
  return group ? group->GetPlotSeries() : nullptr;
}
std::vector<TKyPlotRelatedObject*> TKyPlot::Children() const { return Raw(subPlots_); }

void TKyPlot::InsertSorted(std::unique_ptr<TKySubPlot> subPlot) {
  InsertByNumber(subPlots_, std::move(subPlot));
  LayoutChanged = true;
}

TKySubPlot* TKyPlot::FindSubPlot(int number) const {
  for (const auto& subPlot : subPlots_)
    if (subPlot->Number == number) return subPlot.get();
  return nullptr;
}

// Leaves the sub-plot without axis groups, unlike AddSubPlot.
TKySubPlot* TKyPlot::AddSubPlotNumbered(int number) { return new TKySubPlot(number, this); }

TKySubPlot* TKyPlot::AddSubPlot() {
  TKySubPlot* subPlot = AddSubPlotNumbered(KyLowestFreeNumber(subPlots_));
  subPlot->AddAxisGroup();
  return subPlot;
}

TKySubPlot* TKyPlot::OtherSubPlot(const TKySubPlot* subPlot) const {
  for (const auto& s : subPlots_)
    if (s.get() != subPlot) return s.get();
  return nullptr;
}

int TKyPlot::SeriesCount() const {
  int count = 0;
  for (const auto& subPlot : subPlots_) count += subPlot->SeriesCount();
  return count;
}

// The strict comparison lets the first sub-plot win a tie, and a plot without any series gives
// null. Hidden sub-plots count too.
TKySubPlot* TKyPlot::SubPlotWithMostSeries() const {
  TKySubPlot* best = nullptr;
  int most = 0;
  for (const auto& subPlot : subPlots_)
    if (subPlot->SeriesCount() > most) {
      most = subPlot->SeriesCount();
      best = subPlot.get();
    }
  return best;
}

// Assigning TileMode directly would leave the old rectangles in place, because tiling waits for
// LayoutChanged.
void TKyPlot::SetTileMode(std::uint8_t mode) {
  TileMode = mode;
  LayoutChanged = true;
}

// Builds a nearly square grid in which the rows with more charts come first. Five charts give 3
// columns, 2 rows and r = 1: three charts in the first row and two wider ones in the second. Seven
// give rows of 3, 2 and 2.
void TKyPlot::TileSubPlots() {
  if (!LayoutChanged) return;
  LayoutChanged = false;
  // Mode 2 keeps the stored rectangles. The flag is already cleared, so later reads return at once
  // until something changes again.
  if (TileMode == 2) return;
  // Hidden sub-plots keep the rectangle they had.
  std::vector<TKySubPlot*> visible;
  for (const auto& subPlot : subPlots_)
    if (subPlot->Visible()) visible.push_back(subPlot.get());
  const int c = static_cast<int>(visible.size());
  if (c < 1) return;
  const int cols = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(c))));
  const int rows = (c + cols - 1) / cols;
  const int r = c % rows;
  // A remainder of 0 means that every row is full. Otherwise r rows hold cols charts and the
  // others one fewer, which adds up because c equals rows * (cols - 1) + r.
  const int fullRows = r == 0 ? rows : r;
  for (int k = 0; k < c; ++k) {
    int row = 0;
    int column = 0;
    int cells = cols;
    if (k < fullRows * cols) {
      row = k / cols;
      column = k % cols;
    } else {
      // Counts on from the last full row. With five charts, k = 4 gives k2 = 1, hence row 1,
      // column 1 of 2. A single chart fills its only row, so cells is never 0 here.
      const int k2 = k - r * cols;
      cells = cols - 1;
      row = r + k2 / cells;
      column = k2 % cells;
    }
    // Every edge is rounded from its own index, so neighbours share the same value and leave no
    // gap: three cells have edges 0, 33, 67 and 100.
    const auto a = static_cast<float>(KyRoundHalfEven(100.0 * row / rows));
    const auto b = static_cast<float>(KyRoundHalfEven(100.0 * (row + 1) / rows));
    const auto d = static_cast<float>(KyRoundHalfEven(100.0 * column / cells));
    const auto e = static_cast<float>(KyRoundHalfEven(100.0 * (column + 1) / cells));
    // Mode 0 fills rows from left to right. The other mode swaps the axes, so five charts give
    // three stacked in the left column and two in the right.
    if (TileMode == 0)
      visible[static_cast<std::size_t>(k)]->SetRectangle(d, e, a, b);
    else
      visible[static_cast<std::size_t>(k)]->SetRectangle(a, b, d, e);
  }
}

void TKyPlot::KeepSorted() { SortByNumberWhenNeeded(subPlots_); }

bool TKyPlot::DeleteSubPlot(TKySubPlot* subPlot) {
  if (!TakeChild(subPlot)) return false;
  LayoutChanged = true;
  return true;
}

// Does not mark the layout, so callers set LayoutChanged themselves, as DeleteSubPlot and
// MoveChildrenHere do.
std::unique_ptr<TKyPlotRelatedObject> TKyPlot::TakeChild(TKyPlotRelatedObject* child) {
  return TakeFrom(subPlots_, child);
}

// The sub-plot goes last whatever its number; ResolveMovedChildren sorts it into place after a
// move.
void TKyPlot::AppendChild(std::unique_ptr<TKyPlotRelatedObject> child) {
  if (auto subPlot = Downcast<TKySubPlot>(std::move(child))) {
    subPlots_.push_back(std::move(subPlot));
    LayoutChanged = true;
  }
}

void TKyPlot::ResolveMovedChildren() { ResolveNumberClashes(subPlots_); }

}  // namespace ky

namespace ky {

namespace {

// Falls back to the plain class when there is no plot or its family names no class of its own for
// this kind.
const TKyObjectClass& FamilyRecordClass(const TKyPlot* plot, TKyPlotRecordKind kind, const TKyObjectClass& plain) {
  const TKyObjectClass* cls = plot != nullptr ? plot->PlotFamily().RecordClass(kind) : nullptr;
  return cls != nullptr ? *cls : plain;
}

}  // namespace

const TKyObjectClass& TKyPlot::Class() const { return FamilyRecordClass(this, TKyPlotRecordKind::Plot, StaticClass()); }

const TKyObjectClass& TKySubPlot::Class() const {
  return FamilyRecordClass(plot_, TKyPlotRecordKind::SubPlot, StaticClass());
}

// Checks each owner on the way up, so a group that is not attached still has a class, whereas
// GetPlot needs the sub-plot.
const TKyObjectClass& TKyVertAxisGroup::Class() const {
  return FamilyRecordClass(subPlot_ != nullptr ? subPlot_->Plot() : nullptr, TKyPlotRecordKind::VertAxisGroup,
                           StaticClass());
}

inline namespace plot_definitions {

// Tests both the axis group and the sub-plot, so a series without owners reports its plain class.
const TKyObjectClass& TKyPlotSeries::Class() const {
  const TKySubPlot* subPlot = axisGroup_ != nullptr ? axisGroup_->SubPlot() : nullptr;
  return FamilyRecordClass(subPlot != nullptr ? subPlot->Plot() : nullptr, TKyPlotRecordKind::Series, StaticClass());
}

}  // namespace plot_definitions

}  // namespace ky
