// What every data model asks of later subsystems: the conditional dynamic formats that a
// model owns, the process-wide custom colours, the plots of grid columns and the saved grid
// layouts. Those subsystems implement the interfaces below and the program installs one
// IKyModelRecordServices at start-up (an explicit call, before the first data model is
// made). Without it a data model has none of these records and registers none of their
// types.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "objects/KyObjectHooks.h"

namespace ky {

class TKyObject;
class TKyObjectClass;
class TKyGenericDataModel;

// A model's conditional dynamic formats.
class IKyDynamicFormatList : public IKyConditionalFormatList {
 public:
  virtual int Count() const = 0;
  // The format at Index; null outside 0..Count-1.
  virtual TKyObject* Item(int index) const = 0;
  // The format of that name (compared trimmed and upper-cased); null when there is none.
  virtual TKyObject* FindByName(std::string_view name) const = 0;
  // Appends a new format of that name, made with the model's display form class.
  virtual TKyObject* Add(std::string_view name) = 0;
  // Brings every format up to date.
  virtual void UpdateAll() = 0;
};

// The four record types of a model's plots.
enum class TKyPlotRecordKind : std::uint8_t { Series, VertAxisGroup, SubPlot, Plot };

// A model's plots of grid columns with their sub-plots, axis groups and series. Plot names
// are compared without regard to case.
class IKyPlotList {
 public:
  virtual ~IKyPlotList() = default;

  virtual TKyObject* FindPlot(std::string_view plot) const = 0;
  virtual TKyObject* FindSubPlot(std::string_view plot, int subPlot) const = 0;
  virtual TKyObject* FindAxisGroup(std::string_view plot, int subPlot, int group) const = 0;
  virtual TKyObject* FindSeries(std::string_view plot, int subPlot, int group,
                                std::uint16_t fieldType, int location) const = 0;
  // Each makes the record together with any missing plot, sub-plot or axis group above it.
  virtual TKyObject* MakePlot(std::string_view plot) = 0;
  virtual TKyObject* MakeSubPlot(std::string_view plot, int subPlot) = 0;
  virtual TKyObject* MakeAxisGroup(std::string_view plot, int subPlot, int group) = 0;
  virtual TKyObject* MakeSeries(std::string_view plot, int subPlot, int group,
                                std::uint16_t fieldType, int location) = 0;
  // Whether a field can be plotted.
  virtual bool CanPlot(std::uint16_t fieldType, int location) const = 0;
  // Removes and frees the record; whether it belonged to the list.
  virtual bool Remove(TKyObject* record) = 0;
  // The records of one type in list order.
  virtual std::vector<TKyObject*> Records(TKyPlotRecordKind kind) const = 0;
  // Rebuilds every open plot window of the list.
  virtual void RebuildPlotWindows() = 0;
};

// The saved grid layouts and the user-defined grid layouts of the program.
class IKyGridLayouts {
 public:
  virtual ~IKyGridLayouts() = default;
  // Every layout bound to the object forgets it.
  virtual void ClearBoundObject(const TKyObject* object) = 0;
};

// What the program installs so that data models have their base records.
class IKyModelRecordServices {
 public:
  virtual ~IKyModelRecordServices() = default;

  // The descriptors of the base record types; the formats and colours are null while the
  // program keeps none as records.
  virtual const TKyObjectClass* DynamicFormattingClass() const = 0;
  virtual const TKyObjectClass* CustomColorsClass() const = 0;
  virtual const TKyObjectClass& PlotRecordClass(TKyPlotRecordKind kind) const = 0;

  // The lists a new model owns. The format list may ask the model for its display form
  // class only when it makes a format (the model is still being built here).
  virtual std::unique_ptr<IKyDynamicFormatList> NewDynamicFormatList(
      TKyGenericDataModel& model) = 0;
  virtual std::unique_ptr<IKyPlotList> NewPlotList(TKyGenericDataModel& model) = 0;

  // The process-wide custom colours object (null without its class).
  virtual TKyObject* CustomColors() = 0;
  // The program's grid layouts; null while there are none.
  virtual IKyGridLayouts* GridLayouts() = 0;
};

// The program's advanced filters and their conditions, which the case's data model offers
// as the records "Filter" and "Condition" (auxiliary files, scripts, grids). A filter is
// identified by the object type it tests and its name (compared trimmed and without regard
// to case), a condition by its filter and its number.
class IKyFilterRecords {
 public:
  virtual ~IKyFilterRecords() = default;

  virtual const TKyObjectClass& FilterRecordClass() const = 0;
  virtual const TKyObjectClass& ConditionRecordClass() const = 0;
  // The filter of the object type and name; null when there is none.
  virtual TKyObject* FindFilter(const TKyObjectClass& objectClass,
                                std::string_view name) const = 0;
  // A new enabled AND filter without conditions, appended to the program's list.
  virtual TKyObject* AddFilter(const TKyObjectClass& objectClass, std::string_view name) = 0;
  // The condition of the number in the filter; null when there is none.
  virtual TKyObject* FindCondition(TKyObject& filter, int number) const = 0;
  // A new empty condition of the number, put into the filter in number order.
  virtual TKyObject* AddCondition(TKyObject& filter, int number) = 0;
  // Every filter in list order, or every condition of every filter.
  virtual std::vector<TKyObject*> Records(const TKyObjectClass& recordClass) const = 0;
  // Removes and frees a filter (its holders are told first) or a condition; false for any
  // other object.
  virtual bool Remove(TKyObject* record) = 0;
  // Brings the references between filters and their error marks up to date after records
  // were read or changed.
  virtual void CheckAll() = 0;
  // Every condition that uses another filter of the old name names the new one.
  virtual void RenameFilterReferences(std::string_view /*oldName*/, std::string_view /*newName*/) {}
};

// The installed filter records; null until the program installs them.
IKyFilterRecords* KyFilterRecords();
// Installs them (not owned; null removes them) and answers the ones they replace. Install
// before the first data model lists its types.
IKyFilterRecords* SetKyFilterRecords(IKyFilterRecords* records);

// The installed services; null until the program installs them.
IKyModelRecordServices* KyModelRecordServices();
// Installs the services (not owned; null removes them) and answers the ones they replace.
// Models keep the lists they were made with, so install before the first model is made and
// remove only after the last one is gone.
IKyModelRecordServices* SetKyModelRecordServices(IKyModelRecordServices* services);

}  // namespace ky
