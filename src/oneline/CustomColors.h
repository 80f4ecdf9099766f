// The program's 16 custom colours of the colour dialog. One set for the whole program,
// filled from diagram and case files, auxiliary files and the dialog; circular: when all
// 16 places are used, a new colour replaces the oldest. Black (0) marks an empty slot and
// white is the dialog's empty colour, so neither is ever stored; a colour is stored once.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "objects/KyObject.h"

namespace ky {

class IKyLogSink;
class TOnelineReader;
class TOnelineWriter;

class TCustomColors {
 public:
  static constexpr int KySlots = 16;

  void AddColor(std::int32_t colour);
  void AddColors(const std::vector<std::int32_t>& colours);
  bool Contains(std::int32_t colour) const;
  void Clear();
  void ClearSlots(int first, int last);
  // "ColorA=ff0000" ... for the used slots (the dialog's custom colours).
  std::vector<std::string> FillDialogStrings() const;
  void SetFromDialogStrings(const std::vector<std::string>& strings);
  // A count byte and the colours in slot order; reading adds them to the set.
  void WriteToStream(TOnelineWriter& writer) const;
  bool ReadFromStream(TOnelineReader& reader);
  // The SUBDATA block (nothing when the set is empty) and its reader: one decimal colour a
  // line; a line that is no integer is logged and skipped.
  void WriteSubData(std::vector<std::string>& lines, int indent) const;
  void ReadSubData(const std::vector<std::string>& lines, const std::string& delimiters, IKyLogSink* log);

  // Slot 1 is index 0.
  std::int32_t Slot(int slot) const { return colours_[static_cast<std::size_t>(slot - 1)]; }
  int Count() const { return count_; }
  int NextSlot() const { return next_; }

 private:
  std::array<std::int32_t, KySlots> colours_{};
  int count_ = 0;
  int next_ = 1;
};

// The program's one set.
TCustomColors& ProgramCustomColors();

// The set as the record of object type "CustomColors" that data models offer (auxiliary
// files, grids, scripts): one field, CustomColorsOverwrite, which always reads "NO " and,
// written true, empties the set; the colours travel in its SUBDATA block.
class TCustomColorsRecord : public TKyObject {
 public:
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override { return StaticClass(); }
  std::string GetIdentifierText() const override { return "CustomColors"; }
};
// The one record of the program's set.
TCustomColorsRecord& ProgramCustomColorsRecord();

}  // namespace ky
