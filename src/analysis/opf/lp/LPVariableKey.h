// Keys of LP variables: what a variable stands for (kind, element code, two integers and a
// text) instead of its position, so that a basis or a list of variables outlives the
// rebuilding of a tableau. A tableau keeps the keys of the last solution's basic variables
// as its warm start and, on request, the keys of all variables for the control-sensitivity
// display; the case keeps a copy.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "objects/KyObject.h"

namespace ky {

class TKyDVector;
class TKyStream;
class TLPVariable;
class TLPVariableKeyList;
class TLPVariables;

class TLPVariableKey : public TKyObject {
 public:
  TLPVariableKey(TLPVariableKeyList* owner, int index, int kind, int code, int first,
                 int second, std::string text);

  // "LPVariableKey": fields 260 (the key's display value) and 499 (its description).
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;

  int Kind() const { return kind_; }
  int Code() const { return code_; }
  int First() const { return first_; }
  int Second() const { return second_; }
  const std::string& Text() const { return text_; }
  // The key's position when it was made.
  int Index() const { return index_; }
  TLPVariable* Matched() const { return matched_; }
  void SetMatched(TLPVariable* variable) { matched_ = variable; }
  TLPVariableKeyList* Owner() const { return owner_; }
  void SetOwner(TLPVariableKeyList* owner) { owner_ = owner; }

  // int32 index, byte kind, byte code, int32 first, int32 second, the text (16-bit length).
  void SaveToStream(TKyStream& stream) const;
  // A key read from a record; null with the reason for a short record.
  static std::unique_ptr<TLPVariableKey> CreateFromStream(TKyStream& stream,
                                                          TLPVariableKeyList* owner,
                                                          std::string* errorText);

  long double SGGetValue(std::uint16_t fieldType, int location, int mode,
                         bool& valid) const override;

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                             std::uint8_t decimals, int reserved) const override;

 private:
  std::uint8_t kind_;
  std::uint8_t code_;
  std::int32_t first_;
  std::int32_t second_;
  std::string text_;
  TLPVariable* matched_ = nullptr;
  std::int32_t index_;
  TLPVariableKeyList* owner_;
};

class TLPVariableKeyList {
 public:
  // An empty list; with Variables, Rebuild(Variables, OnlyBasic).
  explicit TLPVariableKeyList(const void* owner, const TLPVariables* variables = nullptr,
                              bool onlyBasic = false);
  virtual ~TLPVariableKeyList();
  TLPVariableKeyList(const TLPVariableKeyList&) = delete;
  TLPVariableKeyList& operator=(const TLPVariableKeyList&) = delete;

  // int32 key count, then each key's record.
  virtual void SaveToStream(TKyStream& stream, int version) const;
  virtual std::string KeyDescription(int index) const;
  // Entry Index + 1 of the display vector in single precision; 0 without one.
  virtual double KeyValue(int index) const;

  int Count() const { return static_cast<int>(items_.size()); }
  // Key I (1-based); null outside the list.
  TLPVariableKey* Get(int i) const {
    return i >= 1 && i <= Count() ? items_[static_cast<std::size_t>(i - 1)].get() : nullptr;
  }
  void Add(std::unique_ptr<TLPVariableKey> key);
  void Clear() { items_.clear(); }

  // The keys of the variables (only the basic ones with OnlyBasic) in index order.
  // Variables that make no key leave no entry.
  void Rebuild(const TLPVariables& variables, bool onlyBasic);
  // Matches each key to the variable with an equal key (the first such in index order), or
  // to none. Keys and variables may come in any order.
  void MatchKeys(const TLPVariables& variables);

  // A list read from a stream; null with the reason for a short record or a count beyond
  // the bytes left.
  static std::unique_ptr<TLPVariableKeyList> CreateFromStream(TKyStream& stream, int version,
                                                              const void* owner,
                                                              std::string* errorText);
  // Target (made when null, emptied otherwise) receives a copy of every key of Source,
  // numbered by its position there, and Source's change time.
  static void CopyKeyList(const TLPVariableKeyList& source, const void* owner,
                          std::unique_ptr<TLPVariableKeyList>& target);

  const void* Owner() const { return owner_; }
  double ChangedAt() const { return changedAt_; }
  void SetChangedAt(double value) { changedAt_ = value; }
  // The display vector of the row dialog (not owned); null when none.
  const TKyDVector* DisplayVector() const { return display_; }
  void SetDisplayVector(const TKyDVector* vector) { display_ = vector; }

 private:
  double changedAt_ = 0;
  const void* owner_;
  const TKyDVector* display_ = nullptr;
  std::vector<std::unique_ptr<TLPVariableKey>> items_;
};

}  // namespace ky
