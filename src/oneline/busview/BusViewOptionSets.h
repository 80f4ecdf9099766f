// The field choices of a bus view: six lists of fields by position, one per kind of place
// (the bus, its generators, loads, switched shunts, branches and far buses), with a name.
// Named sets (the custom bus views) belong to the case: they travel in the native case file
// (from case version 82) and in auxiliary files ("BusViewFormOptions" with one SUBDATA block
// per place), and a bus view keeps one working set that it fills from a preset or from a
// named set. Bus view positions count from 0.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "objects/KyObject.h"
#include "oneline/defaults/DDAnaType.h"

namespace ky {

class TKyStream;

enum class TBusViewPlace : int { Bus = 0, Gen = 1, Load = 2, Shunt = 3, Line = 4, FarBus = 5 };
inline constexpr int KyBusViewPlaceCount = 6;

// The number of positions of a place (8, 3, 3, 3, 7, 4), its name table for field texts and
// codes (bus and far bus 1, generator 2, load 3, switched shunt 4, line 5) and its SUBDATA
// type ("BusViewBusField" ...).
int BusViewPlacePositions(TBusViewPlace place);
int BusViewPlaceNameTable(TBusViewPlace place);
const char* BusViewPlaceTypeName(TBusViewPlace place);
// The class that stands for a place's SUBDATA block.
const TKyObjectClass& BusViewPlaceClass(TBusViewPlace place);

// The case file versions at which the set's record changed.
inline constexpr int KyBusViewSetsFromVersion = 82;
inline constexpr int KyBusViewSetFlagsVersion = 104;

class TBusViewFormOptions : public TKyObject {
 public:
  // The six lists empty, then a copy of the source's when one is given.
  explicit TBusViewFormOptions(std::string name = {}, const TBusViewFormOptions* source = nullptr);

  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override { return StaticClass(); }

  const std::string& GetName() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  TDDAnaTypeList& List(TBusViewPlace place) { return lists_[static_cast<std::size_t>(place)]; }
  const TDDAnaTypeList& List(TBusViewPlace place) const { return lists_[static_cast<std::size_t>(place)]; }

  // Each of the six lists becomes a copy of the other's (nothing for null); the names stay.
  void AssignFrom(const TBusViewFormOptions* source);
  void AssignTo(TBusViewFormOptions* target) const;

  // "Set to Default System State" and "Set to Default Input Data": every list emptied, then
  // the preset's entries.
  void SetSystemStateDefaults();
  void SetInputDataDefaults();

  // The record: the name (16-bit length and 8-bit characters), then the six lists, each a
  // run of entries closed by a 16-bit -1; an entry is position and field code (16-bit),
  // location, digits and decimals (32-bit), the delta per click (single) and, from version
  // 104 on, a flags byte (bit 0: include suffix). The prefix is not stored.
  bool SaveToStream(TKyStream& stream, int version, std::string* errorText) const;
  // Reads a record; a list stops at its first negative position and an entry beyond the
  // place's positions is left out. Entries of records before version 104 show the suffix.
  // Null with the reason when the record ends early.
  static std::unique_ptr<TBusViewFormOptions> CreateFromStream(TKyStream& stream, int version,
                                                               std::string& errorText);

  // The place's SUBDATA block: "<SUBDATA type>", one line per entry (the position, the
  // delimiter and the entry's text in double quotes), "</SUBDATA>"; indented by Indent.
  std::vector<std::string> WriteSubData(TBusViewPlace place, char delimiter, int indent) const;
  // Empties the place's list and reads the block's lines (up to "</SUBDATA>"): every line of
  // two values whose position is within the place and whose text is accepted adds its
  // entry; other lines are passed over.
  void ReadSubData(TBusViewPlace place, const std::vector<std::string>& lines, char delimiter);

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width, std::uint8_t decimals,
                             int reserved) const override;

 private:
  std::string name_;
  std::array<TDDAnaTypeList, KyBusViewPlaceCount> lists_;
};

// The case's named sets, in the order they were made.
class TBusViewFormOptionsList {
 public:
  int Count() const { return static_cast<int>(sets_.size()); }
  bool IsEmpty() const { return sets_.empty(); }
  // Null outside the list.
  TBusViewFormOptions* GetItem(int index) const;
  // The first set whose trimmed, upper-cased name is the text's; null when none.
  TBusViewFormOptions* FindByName(std::string_view name) const;
  TBusViewFormOptions* Add(std::unique_ptr<TBusViewFormOptions> set);
  void Delete(TBusViewFormOptions* set);
  void Clear() { sets_.clear(); }
  bool Contains(const TBusViewFormOptions* set) const;

  // The native case file's form: a 32-bit count and that many records.
  bool SaveToStream(TKyStream& stream, int version, std::string* errorText) const;
  // Replaces the list; false, with the list as it was, when the data is damaged.
  bool LoadFromStream(TKyStream& stream, int version, std::string& errorText);

 private:
  std::vector<std::unique_ptr<TBusViewFormOptions>> sets_;
};

// The case's sets (one list; a new case empties it).
TBusViewFormOptionsList& KyBusViewOptionSets();
void ResetBusViewOptionSets();

// The case file's block of the sets (from version 82) and the auxiliary file type with its
// six SUBDATA blocks (start-up; later calls change nothing).
void RegisterBusViewOptionSetTypes();

}  // namespace ky
