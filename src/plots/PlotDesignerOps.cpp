/*
 * Carries out the plot designer's edits on a plot list: naming plots, dragging objects and adding
 * fields as series. Adding and renaming share one duplicate check, whose text is both the test and
 * the message. A drag first reduces the selection to one level, then looks for a target for that
 * level. New fields go through the choice of an axis group before their series are added.
 */
#include "plots/PlotDesignerOps.h"

#include "objects/KyObjectText.h"

namespace ky {

std::string KyDuplicatePlotMessage(const TKyPlotList& list, std::string_view name) {
  if (!list.FindPlotByName(name)) return {};
  return TKyPlot::StaticClass().objectName() + " " + std::string(name) + " already exists.";
}

// A null result with an empty message can mean an empty name; a duplicate always leaves a text.
TKyPlot* KyAddNamedPlot(TKyPlotList& list, std::string_view name, std::string& message) {
  message.clear();
  if (name.empty()) return nullptr;
  message = KyDuplicatePlotMessage(list, name);
  if (!message.empty()) return nullptr;
  return list.AddPlot(name);
}

bool KyRenamePlot(TKyPlotList& list, TKyPlot& plot, std::string_view name, std::string& message) {
  message.clear();
  if (TrimCopy(name).empty()) return false;
  message = KyDuplicatePlotMessage(list, name);
  if (!message.empty()) return false;
  plot.Name = std::string(name);
  return true;
}

std::vector<TKyPlotRelatedObject*> KyDraggedObjects(const std::vector<TKyPlotRelatedObject*>& selection,
                                                    bool summaryNode) {
  std::vector<TKyPlotRelatedObject*> out;
  if (selection.empty()) return out;
  // The summary node stands for the contents of its axis group, so the group's children are
  // dragged instead of the group.
  if (summaryNode && selection.size() == 1 && selection.front()->Level() == TKyPlotLevel::AxisGroup)
    return selection.front()->Children();
  // The first object sets the level and objects of other levels are left out, which lets
  // KyDropTarget ask about the first one only.
  const TKyPlotLevel kind = selection.front()->Level();
  for (TKyPlotRelatedObject* o : selection)
    if (o && o->Level() == kind) out.push_back(o);
  return out;
}

TKyPlotRelatedObject* KyDropTarget(TKyPlotRelatedObject* nodeObject,
                                   const std::vector<TKyPlotRelatedObject*>& dragged) {
  if (!nodeObject || dragged.empty()) return nullptr;
  TKyPlotRelatedObject* target = nodeObject->DropTargetFor(dragged.front()->Level());
  TKyPlotRelatedObject* source = dragged.front()->GetParentObject();
  // Dropping onto the present parent would move nothing, so it counts as no target.
  if (!target || target == source) return nullptr;
  if (source && !target->CanReceiveFrom(*source)) return nullptr;
  return target;
}

TKyVertAxisGroup* KyAxisGroupForNewSeries(TKyPlotList& list, TKyPlotRelatedObject* current,
                                          std::string_view name) {
  // Tries the nearest container first: the current group, then a new group in the current
  // sub-plot, then the first group of a new sub-plot. The last case needs AddSubPlot to supply a
  // group.
  if (current) {
    if (TKyVertAxisGroup* group = current->GetVertAxisGroup()) return group;
    if (TKySubPlot* sub = current->GetSubPlot()) return sub->AddAxisGroup();
    if (TKyPlot* plot = current->GetPlot()) return plot->AddSubPlot()->AxisGroups().front().get();
  }
  return list.GetAxisGroup(name, "1", "1");
}

TKyVertAxisGroup* KyAddObjectTypeFields(TKyPlotList& list, TKyPlotRelatedObject* current,
                                        const TKyObjectClass* objectType,
                                        const std::vector<TKyFieldAddress>& fields) {
  if (!objectType || fields.empty()) return nullptr;
  const std::string name = list.UniquePlotNameForObjectType(objectType, fields);
  TKySubPlot* currentSub = current ? current->GetSubPlot() : nullptr;
  TKyVertAxisGroup* group = nullptr;
  // The current sub-plot is used only when its object type matches; otherwise the fields go to the
  // plot of the generated name, whose sub-plot gets the type before any series is added.
  if (currentSub && currentSub->ObjectType == objectType) {
    group = KyAxisGroupForNewSeries(list, current, name);
  } else {
    group = list.GetAxisGroup(name, "1", "1");
    if (group) group->SubPlot()->SetObjectType(objectType, nullptr);
  }
  if (!group) return nullptr;
  for (const TKyFieldAddress& f : fields) list.AddSeries(group, nullptr, f.Location, f.FieldType);
  return group;
}

}  // namespace ky
