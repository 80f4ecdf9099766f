// Script statements as the script parser of auxiliary files hands them to the statement
// runner: the command word, its arguments and the statement as written (for the log).
// The parser lives with the auxiliary file format (files/AuxScriptParser.h); the runner that
// checks and executes the statements against a data model works on these types only.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace ky {

struct TScriptStatement {
  // The command word ("SolvePowerFlow"), trimmed, as written.
  std::string CommandWord;
  // The arguments in order, trimmed; one pair of enclosing double quotes removed and doubled
  // double quotes made single. Bracketed lists ("[BusNum, BusName]") stay one argument,
  // brackets included. An empty argument ("A(1, , 3)") is an empty text.
  std::vector<std::string> Arguments;
  // The statement as written, without its closing ";" and comments, blanks trimmed.
  std::string Text;
  // The line of the file or text where the statement starts (1-based; 0 when unknown).
  int LineNumber = 0;
};

// Owns its statements, in the order written.
class TScriptStatementList {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  bool Empty() const { return items_.empty(); }
  void Clear() { items_.clear(); }
  TScriptStatement& Add(TScriptStatement statement) {
    items_.push_back(std::make_unique<TScriptStatement>(std::move(statement)));
    return *items_.back();
  }
  // Null outside 0 to Count-1.
  const TScriptStatement* Get(int index) const {
    return index >= 0 && index < Count() ? items_[static_cast<std::size_t>(index)].get()
                                         : nullptr;
  }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  std::vector<std::unique_ptr<TScriptStatement>> items_;
};

}  // namespace ky
