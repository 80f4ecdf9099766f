// A DC line's converter model list and its editing (see TSDCLineModelEditing.h).
#include "stability/run/TSDCLineModelEditing.h"

#include <algorithm>

#include "network/dc/DCLine.h"
#include "stability/records/TSModelLists.h"
#include "stability/run/TSLoadModelEditing.h"

namespace ky {

std::vector<TTSModelEntry> TSDCLineModelEntries(const TDCLine& line) {
  std::vector<TTSModelEntry> entries;
  const TTSDCLineList& list = line.TSModels();
  // Empty slots are skipped, so an entry's position can differ from the record's index in the
  // list; the entry's pointer identifies the record.
  for (int i = 0; i < list.GetCount(); ++i)
    if (TTSGenericObject* model = list.GetItem(i))
      entries.push_back({(model->IsActive() ? " Active - " : "") + model->ModelType(), model});
  // The blank that begins " Active - " sorts before letters and digits, which puts active records
  // at the top. Entries with equal text keep their list order.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const TTSModelEntry& a, const TTSModelEntry& b) { return a.Text < b.Text; });
  return entries;
}

// Supplies the DC line family base and the line as owner to the insert shared with other model
// lists.
TTSInsertOutcome TSInsertDCLineModel(TPowerSystem& ps, TDCLine& line, const std::string& modelType,
                                     TTSGenericObject*& target) {
  return TSInsertModelIntoList(ps, &line.TSModels(), TTSGenericDCLineModel::StaticClass(), &line, modelType, target);
}

std::string TSDeleteDCLineModelQuestion(const TTSGenericObject& model) {
  return "Delete dc line " + model.ModelKindName() + " of type " + model.ModelType() + "?";
}

}  // namespace ky
