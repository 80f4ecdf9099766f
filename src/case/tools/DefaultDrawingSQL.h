// The SQL INSERT statements of the case: the statements of the program's default drawing
// values, one per option of each kind of oneline object (tables DefDrawArea ...
// DefDrawSubstation), under a key text that names the case's rows in the target database.
//
// The default drawing values here are the least the export needs until the oneline options
// take their place: per kind of object a list of options (the first is the default), each
// answering its field texts by variable name and its stored codes.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace ky {

enum TDDClass : int {
  KyDDArea,
  KyDDZone,
  KyDDSuperArea,
  KyDDBackground,
  KyDDBus,
  KyDDGenerator,
  KyDDInterface,
  KyDDLineXFMR,
  KyDDMSLine,
  KyDDLoad,
  KyDDShunt,
  KyDDSubstation,
  KyDDClassCount
};

// One default drawing option: the texts its fields print (2 decimals, '.') by variable name
// and its stored codes (SOData, SOOrientation, SOShape).
struct TDDOption {
  std::map<std::string, std::string, std::less<>> Fields;
  std::map<std::string, int, std::less<>> Codes;
  std::string FieldText(std::string_view variable) const;
  int Code(std::string_view name) const;
};

class TDefaultDrawingSQLValues {
 public:
  // Every list holds its default option.
  TDefaultDrawingSQLValues();
  // The options of a kind in storage order (the default first).
  std::vector<TDDOption>& GetClassList(TDDClass kind) { return lists_[static_cast<std::size_t>(kind)]; }
  const std::vector<TDDOption>& GetClassList(TDDClass kind) const { return lists_[static_cast<std::size_t>(kind)]; }
  // A new option of the kind for the nominal kV, a copy of the default (BusNomVolt set).
  TDDOption& AddEntry(TDDClass kind, double nominalKV);

 private:
  std::array<std::vector<TDDOption>, KyDDClassCount> lists_;
};

// The program's default drawing values (made on first use).
TDefaultDrawingSQLValues& KyDefaultDrawingSQLValues();

// Where the case's statements take the default drawing values from: the library that keeps
// the program's sets installs a source at start-up; without one the values above serve.
using TDefaultDrawingSQLSource = std::function<TDefaultDrawingSQLValues()>;
void SetDefaultDrawingSQLSource(TDefaultDrawingSQLSource source);

// A text as an SQL string literal: in single quotes, each single quote doubled.
std::string SQLTextLiteral(std::string_view text);

// One INSERT statement per option, ended by a semicolon: for the area, zone, super-area, background and interface
// kinds the first option of the list (the list read newest first), for the others every
// option, in the fixed order of the kinds.
std::vector<std::string> GetDefaultDrawingSQLInsert(const TDefaultDrawingSQLValues& values, std::string_view keyText);

}  // namespace ky
