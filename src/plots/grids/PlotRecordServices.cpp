/*
 * Connects data models and their plot lists to the program's filter list, plot record classes and
 * grid layouts. Filters cross this boundary as plain TKyObject, and the methods that need more
 * cast to TFilter and give a neutral answer when the cast fails. The services object makes the
 * lists for a model and attaches the one shared filter access to each plot list. Registration
 * installs a single services object that stays alive until the program ends.
 */
#include "plots/grids/PlotRecordServices.h"

#include <mutex>

#include "grids/filters/AdvancedSort.h"
#include "grids/filters/Filter.h"
#include "grids/filters/FilterList.h"
#include "objects/GridLayoutContainer.h"
#include "objects/KyGenericDataModel.h"
#include "oneline/CustomColors.h"
#include "oneline/DynamicFormatting.h"
#include "plots/CaseInfoPlots.h"

namespace ky {

int TKyPlotFilterAccess::GlobalFilterIndex(const TKyObject* filter) const {
  const auto* f = dynamic_cast<const TFilter*>(filter);
  // Null and objects that are not filters both give -1.
  return f ? KyFilterList().IndexOf(f) : -1;
}

TKyObject* TKyPlotFilterAccess::GlobalFilterAt(int index) const { return KyFilterList().Filter(index); }

TKyObject* TKyPlotFilterAccess::LoadedFilterAt(int index) const { return KyFilterList().LoadedFilter(index); }

TKyObject* TKyPlotFilterAccess::FindFilter(const TKyObjectClass* objectType, std::string_view text,
                                           TKyGenericDataModel* model) const {
  return objectType ? KyFilterList().ResolveFilter(objectType, text, model) : nullptr;
}

std::string TKyPlotFilterAccess::FilterText(const TKyObject& filter, const TKyObjectClass* objectType) const {
  return TFilter::DescribeFilterLink(&filter, objectType, 0);
}

const TKyObjectClass* TKyPlotFilterAccess::FilterObjectType(const TKyObject* filter) const {
  const auto* f = dynamic_cast<const TFilter*>(filter);
  return f ? f->GetObjectClass() : nullptr;
}

bool TKyPlotFilterAccess::WriteFilter(const TKyObject& filter, TKyStream& stream, int version) const {
  const auto* f = dynamic_cast<const TFilter*>(&filter);
  // For an object that is not a filter the call is skipped, so nothing reaches the stream; false
  // covers this case and a failed save alike.
  return f && f->SaveToStream(stream, version);
}

std::unique_ptr<TKyObject> TKyPlotFilterAccess::ReadFilter(const TKyObjectClass* objectType, TKyStream& stream,
                                                           int version, std::string& errorText) const {
  auto filter = std::make_unique<TFilter>(objectType, "aaa");
  // From this version on a head precedes the filter's body and must be consumed first, or the body
  // would be read from the wrong position. Its name and type name are dropped; the filter keeps
  // the objectType given by the caller.
  if (version >= KyFilterVersionObjectTypeFirst) {
    std::string name;
    std::string typeName;
    if (!TFilter::ReadRecordHead(stream, name, typeName, &errorText)) return nullptr;
  }
  // A failed read discards the half-filled filter; on success the caller owns the result.
  if (!filter->ReadFromStream(stream, version, &errorText)) return nullptr;
  return filter;
}

int TKyPlotFilterAccess::SortConditionCount(const TKyObject& sortFilter) const {
  const auto* f = dynamic_cast<const TFilter*>(&sortFilter);
  return f ? f->ConditionCount() : 0;
}

std::string TKyPlotFilterAccess::SortConditionText(const TKyObject& sortFilter) const {
  const auto* f = dynamic_cast<const TFilter*>(&sortFilter);
  if (!f) return {};
  std::vector<std::string> lines;
  f->ConditionLines(lines);
  std::string text;
  // The break goes before a line only once there is text, so "A" and "B" give two lines with no
  // trailing break.
  for (const std::string& line : lines) text += (text.empty() ? "" : "\n") + line;
  return text;
}

void TKyPlotFilterAccess::SortBy(const TKyObject& sortFilter, std::vector<TKyObject*>& objects) const {
  // Without conditions, or with an object that is not a filter, the objects keep their order.
  if (const auto* f = dynamic_cast<const TFilter*>(&sortFilter); f && f->ConditionCount() > 0)
    TSortingKyObjectList::SortList(objects, *f);
}

const TKyPlotFilterAccess& KyPlotFilterAccess() {
  static const TKyPlotFilterAccess access;
  return access;
}

namespace {

class TProgramRecordServices : public IKyModelRecordServices {
 public:
  const TKyObjectClass* DynamicFormattingClass() const override {
    return &TConditionalDynamicFormatting::StaticClass();
  }
  const TKyObjectClass* CustomColorsClass() const override { return &TCustomColorsRecord::StaticClass(); }
  const TKyObjectClass& PlotRecordClass(TKyPlotRecordKind kind) const override { return KyPlotRecordClass(kind); }
  std::unique_ptr<IKyDynamicFormatList> NewDynamicFormatList(TKyGenericDataModel& model) override {
    // The list asks the model for its display class through this reference whenever it runs the
    // function, so the model must outlive the list.
    return std::make_unique<TConditionalDynamicFormattingList>(
        [&model] { return std::string(model.GetDisplayFormClass()); });
  }
  std::unique_ptr<IKyPlotList> NewPlotList(TKyGenericDataModel& model) override {
    auto list = std::make_unique<TKySGPlotList>(&model);
    // The list gets a plain pointer, which stays valid because the access is a function-local
    // static.
    list->SetFilterAccess(&KyPlotFilterAccess());
    return list;
  }
  TKyObject* CustomColors() override { return &ProgramCustomColorsRecord(); }
  IKyGridLayouts* GridLayouts() override { return &KyGridLayouts(); }
};

}  // namespace

void RegisterPlotRecordServices() {
  static std::once_flag once;
  std::call_once(once, [] {
    // Static because only its address is handed over; a local object would leave a dangling
    // pointer. Later registrations do nothing.
    static TProgramRecordServices services;
    SetKyModelRecordServices(&services);
  });
}

}  // namespace ky
