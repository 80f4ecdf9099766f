// What the plot designer does to the structure of a plot list, apart from its window:
// adding and renaming plots, what a drag in its tree carries and where it may drop, and
// which axis group takes the series a host adds.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "plots/PlotList.h"

namespace ky {

// "Plot <name> already exists." when a plot of the name (without regard to case) exists.
std::string KyDuplicatePlotMessage(const TKyPlotList& list, std::string_view name);

// A new plot (sub-plot 1 with axis group 1); null, with the message, for an empty or taken
// name.
TKyPlot* KyAddNamedPlot(TKyPlotList& list, std::string_view name, std::string& message);
// Renames the plot; false, with the message for a taken name (its own included), or for an
// empty trimmed name with no message.
bool KyRenamePlot(TKyPlotList& list, TKyPlot& plot, std::string_view name, std::string& message);

// What a drag of the selection carries: every selected object of the class of the first
// one, in selection order; a lone summary node of an axis group carries all its series.
std::vector<TKyPlotRelatedObject*> KyDraggedObjects(const std::vector<TKyPlotRelatedObject*>& selection,
                                                    bool summaryNode);
// The object that takes the dragged objects when they are dropped on the node's object (a
// placeholder stands for its parent's object): null when the drop is refused (plots never
// move; a target of another object type, or the dragged objects' own owner, refuse).
TKyPlotRelatedObject* KyDropTarget(TKyPlotRelatedObject* nodeObject,
                                   const std::vector<TKyPlotRelatedObject*>& dragged);

// The axis group that takes new series: the current one; else a new one of the current
// sub-plot; else the first of a new sub-plot of the current plot; else axis group 1 of sub-plot
// 1 of the plot of the name (made when missing).
TKyVertAxisGroup* KyAxisGroupForNewSeries(TKyPlotList& list, TKyPlotRelatedObject* current,
                                          std::string_view name);
// A case information host adds fields of an object type: into the current sub-plot's axis
// group when it charts that type, else into a new plot of the default name charting it.
// The axis group that took them (null without a type or fields).
TKyVertAxisGroup* KyAddObjectTypeFields(TKyPlotList& list, TKyPlotRelatedObject* current,
                                        const TKyObjectClass* objectType,
                                        const std::vector<TKyFieldAddress>& fields);

}  // namespace ky
