// The DC line model records: the BPA DC line model BPA_D (a rectifier and an inverter value
// of every parameter), its D cards, the reader of a DC line's records from the case file and
// the class list of the choosers.
#pragma once

#include <string>
#include <vector>

#include "stability/records/TSModelLists.h"

namespace ky {

class TKyStream;
class TPowerSystem;

class TBPADDCLineModel : public TTSGenericDCLineModel {
 public:
  using TTSGenericDCLineModel::TTSGenericDCLineModel;
  static const TTSModelClass& StaticClass();
  const TKyObjectClass& Class() const override;
  void SetDefaultValues() override;

  // Sets the rectifier (or inverter) parameters from one D card; false with the reason
  // (naming the card field) when a numeric field does not read, the record then unchanged.
  bool ReadBPADCard(const std::string& card, bool rectifier, std::string& errorText);
  // The rectifier card, then the inverter card; answers 2.
  int WriteBPACards(std::vector<std::string>& lines) const;
};

// The DC line model class of a model id (7000 the family base, 7010 BPA_D); null when
// unknown.
const TTSModelClass* DCLineModelClassOfId(int modelId);
// The classes the choosers offer (BPA_D).
void ListDCLineModelClasses(std::vector<const TTSModelClass*>& list);
// Every DC line model class the case file names by id (the object-type registry).
void ListDCLineModelGroup(std::vector<const TKyObjectClass*>& list);

// Reads Count framed records of one DC line into the list (a later record of a model type
// replaces an earlier one); an unknown id is skipped by its size and logged. False with the
// reason when a record is damaged.
bool ReadDCLineModelsFromCase(TKyStream& stream, int version, int count, TPowerSystem& ps, TDCLine& line,
                              TTSGenericObjectList& list, std::string& errorText);

}  // namespace ky
