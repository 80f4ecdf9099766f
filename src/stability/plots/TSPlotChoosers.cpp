/*
 * Backs the plot designer page: it turns device classes into lists of plottable fields, captions
 * back into field ids, and a selection of objects and fields into series. One table of class and
 * kind pairs feeds both the type list and the field lookup, so the two agree on which types exist.
 * Additions go into an existing axis group or through TSMakePlot into a new plot, and plot windows
 * are rebuilt once the series are in place.
 */
#include "stability/plots/TSPlotChoosers.h"

#include <algorithm>
#include <filesystem>

#include "files/CustomAuxFileData.h"
#include "foundation/StringClass.h"
#include "network/TSResultInput.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/dc/DCLine.h"
#include "network/groups/Area.h"
#include "network/groups/Zone.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyObjectText.h"
#include "plots/PlotModel.h"
#include "stability/plots/TSPlots.h"

namespace ky {

namespace {

struct TSPlotChoosersType {
  const TKyObjectClass* Class;
  TTSResultInputKind Kind;
};

const std::vector<TSPlotChoosersType>& TSPlotChoosersTypes() {
  static const std::vector<TSPlotChoosersType> types = {
      {&TArea::StaticClass(), TTSResultInputKind::Area},     {&TBus::StaticClass(), TTSResultInputKind::Bus},
      {&TTRLine::StaticClass(), TTSResultInputKind::ACLine}, {&TDCLine::StaticClass(), TTSResultInputKind::DCLine},
      {&TGen::StaticClass(), TTSResultInputKind::Gen},       {&TBusLoad::StaticClass(), TTSResultInputKind::Load},
      {&TZone::StaticClass(), TTSResultInputKind::Zone}};
  return types;
}

std::string TSPlotChoosersCaption(std::uint16_t field) { return WideToUTF8(FieldTypeCaption(field)); }

}  // namespace

const std::vector<const TKyObjectClass*>& TSPlotDeviceTypes() {
  static const std::vector<const TKyObjectClass*> classes = [] {
    std::vector<const TKyObjectClass*> out;
    for (const TSPlotChoosersType& t : TSPlotChoosersTypes()) out.push_back(t.Class);
    return out;
  }();
  return classes;
}

std::vector<TTSPlotChooserField> TSPlotChooserFields(const TKyObjectClass& cls, std::uint16_t& defaultField) {
  defaultField = 0;
  std::vector<TTSPlotChooserField> fields;
  for (const TSPlotChoosersType& t : TSPlotChoosersTypes()) {
    // Classes are compared by address, so a class derived from a listed one does not match and
    // gets no fields and default 0.
    if (t.Class != &cls) continue;
    const TTSResultInputClass& selection = TTSResultInputClassOf(t.Kind);
    defaultField = selection.PrimaryResultField();
    for (std::uint16_t field : selection.ResultFieldsOfKind()) fields.push_back({field, TSPlotChoosersCaption(field)});
  }
  // Captions compare byte by byte, capitals before small letters; equal captions keep the
  // selection's order.
  std::stable_sort(fields.begin(), fields.end(),
                   [](const TTSPlotChooserField& a, const TTSPlotChooserField& b) { return a.Caption < b.Caption; });
  return fields;
}

std::uint16_t TSFieldFromCaption(const std::string& caption) {
  const std::string wanted = TrimCopy(caption);
  // Without this an empty text would match the first field whose caption is blank.
  if (wanted.empty()) return 0;
  for (int field = 0; field < KyFieldTypeCount; ++field)
    if (AsciiSameText(TrimCopy(TSPlotChoosersCaption(static_cast<std::uint16_t>(field))), wanted))
      return static_cast<std::uint16_t>(field);
  return 0;
}

TTSAddToPlotButtons TSAddToPlotButtons(int objects, int fields, bool acceptsSingle, bool acceptsGrouped) {
  // Fields count for nothing without an object. With both kinds of addition accepted, 1 object and
  // 2 fields enable Add and GroupFields; 3 objects and 1 field enable Add and GroupObjects.
  const int f = objects > 0 ? fields : 0;
  return {f > 0 && acceptsSingle, f > 1 && acceptsGrouped, f > 0 && objects > 1 && acceptsGrouped};
}

TKyVertAxisGroup* TSAddToPlot(TKyTSPlotList& list, TKyPlotRelatedObject* current, const std::vector<TKyObject*>& objects,
                              const std::vector<std::uint16_t>& fields, int mode) {
  if (objects.empty()) return nullptr;
  std::vector<std::uint16_t> taken;
  // The first object alone decides which fields stay; the loop below tests the family again for
  // each object, since a mixed selection can hold types that lack the field.
  for (std::uint16_t field : fields)
    if (field != 0 && list.Family().AcceptsSeries(objects.front(), field, 0)) taken.push_back(field);
  if (taken.empty()) return nullptr;
  TKyVertAxisGroup* group = mode == 0 && current != nullptr ? current->GetVertAxisGroup() : nullptr;
  if (group == nullptr) {
    TKyPlot* plot = TSMakePlot(list, objects, taken, mode);
    if (plot == nullptr || plot->SubPlots().empty() || plot->SubPlots()[0]->AxisGroups().empty()) return nullptr;
    return plot->SubPlots()[0]->AxisGroups()[0].get();
  }
  bool added = false;
  for (std::uint16_t field : taken)
    for (TKyObject* object : objects)
      if (list.Family().AcceptsSeries(object, field, 0) && group->FindSeries(object, field, 0) == nullptr) {
        group->AddSeries(object, field, list.DataModel(), 0);
        added = true;
      }
  // One rebuild after the loops serves the whole batch. If the group already held the series,
  // nothing is rebuilt and the result is null.
  if (added) list.RebuildPlotWindows();
  return added ? group : nullptr;
}

bool SaveTSPlotDefinitionsAux(const std::string& fileName, TPowerSystem& ps, std::string& errorText,
                              std::string& fileNameWritten) {
  fileNameWritten = fileName;
  // A dot inside the name counts as an extension: "case" becomes "case.aux", but "case.v2" stays
  // as it is.
  if (!std::filesystem::path(fileNameWritten).has_extension()) fileNameWritten += ".aux";
  return TCustomAuxFileData::WriteAuxFileOutput(
      fileNameWritten, [&ps](std::ostream& out, std::string& error) { return WriteTSPlotDefinitionsAux(out, ps, error); },
      errorText);
}

}  // namespace ky
