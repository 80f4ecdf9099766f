// The case's transient-stability plots: plots of the values a run stored. A plot holds
// numbered sub-plots, a sub-plot numbered vertical axis groups, an axis group series, each
// series one element's result field and location, drawn over the time of the stored points
// or, when the sub-plot names an axis object and field, over that stored value instead.
//
// The list belongs to the case's TTSSolution (made through the maker that RegisterTSPlots
// installs), is saved in the case file's transient-stability section and in auxiliary files
// as the object types "TSPlot", "TSSubPlot", "TSPlotVertAxisGroup" and "TSPlotSeries". A series
// keeps no pointer into the result store: it looks its values up at every fill, so a store
// cleared, freed or replaced by another results file is never read through an old pointer.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "plots/PlotList.h"
#include "stability/plots/TSPlotAxisChooser.h"
#include "stability/records/TSSolution.h"

namespace ky {

class TPowerSystem;
class TTSResults;

class TTSPlotFamily : public TKyPlotFamily {
 public:
  bool HasAutoShow() const override { return true; }
  // A sub-plot's horizontal axis may be another stored value of one element.
  bool UsesSingleObjects() const override { return true; }
  using TKyPlotFamily::DefaultPlotName;
  // TSDefaultPlotName.
  std::string DefaultPlotName(const std::vector<TKyObject*>& objects,
                              const std::vector<std::uint16_t>& fields) const override;
  std::string DefaultPlotNameForObjectType(const TKyObjectClass* objectType,
                                           const std::vector<TKyFieldAddress>& fields,
                                           const TKyGenericDataModel* model) const override;
  // A case element and a result field of its kind's selection; the location is not looked at.
  bool AcceptsSeries(const TKyObject* object, std::uint16_t fieldType, int location) const override;
  std::string SeriesFieldCaption(const TKyPlotSeries& series) const override;
  // The axis field's caption with an axis object and field, else the time's.
  std::string HorizontalFieldCaption(const TKySubPlot& subPlot) const override;
  std::string SortFieldCaption(const TKySubPlot& subPlot) const override;
  // The designer's two "Choose..." commands of the horizontal axis.
  bool ChooseHorizontalObject(TKySubPlot& subPlot) const override { return ChooseAxisObject(subPlot); }
  bool ChooseHorizontalField(TKySubPlot& subPlot) const override { return ChooseAxisVariable(subPlot); }
  // "Choose an Object" over the case's generators, buses, loads, AC and DC lines, the axis
  // object preselected; the object confirmed becomes the axis object (field and location
  // stay). False when cancelled or without a front end.
  bool ChooseAxisObject(TKySubPlot& subPlot) const;
  // Without a case element as axis object the user is told to choose one first. Otherwise
  // the headers of the result fields its kind saves, sorted, in the multiple-choice chooser;
  // the field of the entry chosen becomes the axis field at location 0. False when nothing
  // was chosen.
  bool ChooseAxisVariable(TKySubPlot& subPlot) const;
  // The stored values of the series' element, field and location at every stored point (over
  // the time, or over the sub-plot's axis value); the symbol series of a line with "Show
  // Symbol Every" n takes only the points i (1-based) with i mod n equal to its symbol phase.
  std::vector<TKyPlotDataPoint> SeriesPoints(const TKyPlotSeries& series, bool symbolSeries) const override;
  const TKyObjectClass* RecordClass(TKyPlotRecordKind kind) const override;
  // A 16-bit word and a byte, kept 0.
  int SeriesRecordTailBytes() const override { return 3; }
};

const TTSPlotFamily& KyTSPlotFamily();
// "TSPlot", "TSSubPlot", "TSPlotVertAxisGroup", "TSPlotSeries": the framework's fields under
// the family's names.
const TKyObjectClass& KyTSPlotRecordClass(TKyPlotRecordKind kind);

class TKyTSPlotList : public TKyPlotList, public ITSPlotDefinitions {
 public:
  explicit TKyTSPlotList(TTSSolution& solution);
  TTSSolution& Solution() const { return solution_; }

  bool IsEmpty() const override { return Count() == 0; }
  bool Save(TKyStream& stream, int version, std::string& errorText) const override;
  bool Load(TKyStream& stream, int version, std::string& errorText) override;
  // The element's series go; a sub-plot whose axis object it was goes back to time.
  void ElementDeleted(const TKyObject* element) override;
  void PlottedFields(std::vector<std::pair<const TKyObject*, std::uint16_t>>& out) const override;
  void Refresh() override { RebuildPlotWindows(); }

 private:
  TTSSolution& solution_;
};

// The solution's stability plot list; null while RegisterTSPlots has not run.
TKyTSPlotList* TSPlotList(TTSSolution& solution);
// The same for reading: null also while the solution has made no list.
const TKyTSPlotList* TSPlotList(const TTSSolution& solution);

// "<object type of the first object>" with "_" and the header of one field, or of two joined
// by ","; "Initial Plot" when that is empty.
std::string TSDefaultPlotName(const std::vector<TKyObject*>& objects, const std::vector<std::uint16_t>& fields);
// The series of the element's field in plot "BPA Group <n>", sub-plot 1, axis group n, each
// made when missing; null when the list does not take the field for the element.
TKyPlotSeries* AddBPAGroupSeries(TKyTSPlotList& list, int group, TKyObject* element, int location,
                                 std::uint16_t field);
// The first series of Series (every series of the list when null, in tree order) of the
// element, field and location; its 0-based place in Index (-1 and null when none).
TKyPlotSeries* FindTSPlotSeries(const TKyTSPlotList& list, const std::vector<TKyPlotSeries*>* series,
                                const TKyObject* element, int& index, int location, std::uint16_t field);

// The make-plot commands a selection of Rows elements and Fields result fields offers: one
// axis group (a field and a row), one axis group per field (two fields), one per object
// (two rows).
struct TTSMakePlotCommands {
  bool Plain = false;
  bool ByField = false;
  bool ByObject = false;
};
TTSMakePlotCommands TSMakePlotCommands(int rows, int fields);
// A plot of the objects' result fields, named by TSDefaultPlotName made unique, in sub-plot 1:
// Mode 0 one axis group with every series, 1 one axis group per field, 2 one per object. A
// series goes in only when the list takes the field for the object and its axis group has no
// series of the same object and field. Null when there is no object or no field.
TKyPlot* TSMakePlot(TKyTSPlotList& list, const std::vector<TKyObject*>& objects,
                    const std::vector<std::uint16_t>& fields, int mode);

// The plot the time-values grid makes of its selected value columns (value positions of the
// store), named by TSDefaultPlotName made unique: one sub-plot with one axis group per field,
// the fields in the order of their variable names. A column whose element is no case element
// or does not offer its field as a result (the state columns never are) is refused: its
// position goes to Refused. Null when no column is taken.
TKyPlot* TSPlotFromResultColumns(TKyTSPlotList& list, const TTSResults& store, const std::vector<int>& positions,
                                 std::vector<int>& refused);

// The three comment lines and the four DATA sections of the case's stability plots (a level
// without records writes nothing). False with the reason.
bool WriteTSPlotDefinitionsAux(std::ostream& out, TPowerSystem& ps, std::string& errorText);

// Installs the solutions' maker of their plot lists and the four object types in the case's
// registry; once (later calls do nothing).
void RegisterTSPlots();

}  // namespace ky
