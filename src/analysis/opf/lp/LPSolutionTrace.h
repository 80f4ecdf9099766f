// The solution trace of the LP simplex: when the variable list's trace mode is on, every
// simplex step appends one snapshot ("PrimalStart", "Pivot", "Move") of the variables'
// display values, for the trace grid.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ky {

class TKyStream;
class TLPVariables;

class TLPSolutionTraceObject {
 public:
  // Snapshot modes: 0 none, 1 the basic variables and the entering and leaving ones (with
  // their indices), 2 every variable in index order. Without Variables the mode becomes 0.
  TLPSolutionTraceObject(std::string name, std::uint8_t mode, int entering, int leaving,
                         const TLPVariables* variables);
  TLPSolutionTraceObject() = default;

  const std::string& Name() const { return name_; }
  std::uint8_t Mode() const { return mode_; }
  int Entering() const { return entering_; }
  int Leaving() const { return leaving_; }
  const std::vector<std::int32_t>& Indices() const { return indices_; }
  const std::vector<float>& Values() const { return values_; }

  // The recorded display value of variable Variable (1-based); False when not recorded.
  bool TraceValue(int variable, double& value) const;

  // Name (16-bit length), mode, entering, leaving and, for modes above 0, the index vector
  // and the value vector (each an int32 count and its items).
  void SaveToStream(TKyStream& stream) const;
  // False with the reason for a short record or counts beyond the bytes left.
  bool LoadFromStream(TKyStream& stream, std::string* errorText);

 private:
  std::string name_;
  std::uint8_t mode_ = 0;
  std::int32_t entering_ = 0;
  std::int32_t leaving_ = 0;
  std::vector<std::int32_t> indices_;
  std::vector<float> values_;
};

class TLPSolutionTraceList {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  // Record Number (1-based); null outside the list.
  const TLPSolutionTraceObject* Get(int number) const;
  void Add(std::unique_ptr<TLPSolutionTraceObject> record) { items_.push_back(std::move(record)); }
  void Clear() { items_.clear(); }
  // The value of the variable in record RecordNumber; False when there is no such record
  // or value.
  bool TraceValueAt(int recordNumber, int variable, double& value) const;

  void SaveToStream(TKyStream& stream) const;
  bool LoadFromStream(TKyStream& stream, std::string* errorText);

 private:
  std::vector<std::unique_ptr<TLPSolutionTraceObject>> items_;
};

}  // namespace ky
