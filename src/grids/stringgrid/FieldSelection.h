// What the export dialogs choose, without widgets: the fields of an object type and their
// order and number formats (Select Fields), the SUBDATA block types written with it (Select
// SubData), and which objects are written (Filter Object). The two list editors change the
// caller's list in place; Cancel puts back the list as it was when the editor opened or when
// Save was last pressed.
#pragma once

#include <string>
#include <vector>

#include "objects/SGFieldList.h"

namespace ky {

class TKyObjectClass;

class TKyFieldSelection {
 public:
  explicit TKyFieldSelection(TSGFieldList& fields);

  TSGFieldList& Fields() { return fields_; }
  // Appends the collected fields (in their order) that the list does not hold yet, with the
  // default format; answers the number appended.
  int Add(const TSGFieldList& collected);
  // Removes every entry of each selected line's field.
  void Remove(const std::vector<int>& selected);
  // Moves the block First..Last to Index (before the line at Index); answers the block's new
  // first line, -1 when the drop is inside the block or right after it.
  int MoveBlock(int first, int last, int index);
  bool MoveUp(std::vector<int>& selected);
  bool MoveDown(std::vector<int>& selected);

  // The number panel of the selected lines: a common value's text, empty when the lines
  // disagree (mixed) or use the default.
  struct TPanel {
    std::string Digits;
    std::string Decimals;
    bool DigitsMixed = false;
    bool DecimalsMixed = false;
  };
  TPanel Panel(const std::vector<int>& selected) const;
  // A typed digits or decimals text for every selected line: an integer, else the default
  // (-1); an empty text over mixed lines changes nothing.
  void SetDigitsText(const std::vector<int>& selected, const std::string& text);
  void SetDecimalsText(const std::vector<int>& selected, const std::string& text);

  void Save() { saved_ = fields_; }
  void Cancel() { fields_ = saved_; }

 private:
  void SetFormat(const std::vector<int>& selected, const std::string& text, bool digits);
  TSGFieldList& fields_;
  TSGFieldList saved_;
};

// The SUBDATA block types chosen for an object type (names of their object types).
class TKySubDataSelection {
 public:
  TKySubDataSelection(std::vector<std::string>& chosen, std::vector<std::string> offered);
  // The offered names (sorted), without the chosen ones when ExcludeChosen.
  std::vector<std::string> Available(bool excludeChosen) const;
  std::vector<std::string> Chosen() const;
  void Add(const std::vector<std::string>& names);
  void Remove(const std::vector<std::string>& names);
  void Save() { saved_ = chosen_; }
  void Cancel() { chosen_ = saved_; }

 private:
  std::vector<std::string>& chosen_;
  std::vector<std::string> saved_;
  std::vector<std::string> offered_;
};

// Which objects an export writes: the radio button chosen and the filter combo's text give
// the caller's choice (0 all, 1 selected, 2 area/zone filter or, with a name, that advanced
// filter); Meets Filter with an empty name is all.
enum class TKyFilterObjectButton { All, UseAreaZone, UseFilter, UseSelected };
int KyFilterObjectChoice(TKyFilterObjectButton button, const std::string& comboText, std::string& filterName);
// The radio button a choice code starts with.
TKyFilterObjectButton KyFilterObjectButtonOf(int choice, const std::string& filterName);

}  // namespace ky
