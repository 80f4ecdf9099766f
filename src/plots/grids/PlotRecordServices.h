// The program's record services for data models: the case information plot list with its
// records, the saved grid layouts, and the filters of sub-plots over the program's filter
// list. Dynamic formats and custom colours are no records of a model yet.
#pragma once

#include <memory>
#include <string>

#include "plots/PlotList.h"

namespace ky {

class TKyGenericDataModel;

// Sub-plot filters over the program's advanced filter list.
class TKyPlotFilterAccess : public IKyPlotFilterAccess {
 public:
  int GlobalFilterIndex(const TKyObject* filter) const override;
  TKyObject* GlobalFilterAt(int index) const override;
  TKyObject* LoadedFilterAt(int index) const override;
  TKyObject* FindFilter(const TKyObjectClass* objectType, std::string_view text,
                        TKyGenericDataModel* model) const override;
  std::string FilterText(const TKyObject& filter, const TKyObjectClass* objectType) const override;
  const TKyObjectClass* FilterObjectType(const TKyObject* filter) const override;
  bool WriteFilter(const TKyObject& filter, TKyStream& stream, int version) const override;
  std::unique_ptr<TKyObject> ReadFilter(const TKyObjectClass* objectType, TKyStream& stream,
                                        int version, std::string& errorText) const override;
  int SortConditionCount(const TKyObject& sortFilter) const override;
  std::string SortConditionText(const TKyObject& sortFilter) const override;
  void SortBy(const TKyObject& sortFilter, std::vector<TKyObject*>& objects) const override;
};

// The filter access the program's plot lists use.
const TKyPlotFilterAccess& KyPlotFilterAccess();

// Installs the services once, before the first data model is made.
void RegisterPlotRecordServices();

}  // namespace ky
