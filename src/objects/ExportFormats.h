// Export format descriptions of a case: named descriptions of what a data export, a display
// export and a KML export write. The case keeps three lists of them; the exporters add their
// own settings in classes derived from these.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "objects/KyObject.h"
#include "objects/SGFieldList.h"

namespace ky {

// One block of a description: an object type, which of its objects (the filter kind of the
// data model: all, the selected ones, a filter) and the fields each writes.
struct TDataBlockDescription {
  const TKyObjectClass* ObjectClass = nullptr;
  std::uint8_t FilterKind = 0;
  std::string FilterName;
  TSGFieldList Fields;
};

class TAuxFileExportFormatData : public TKyObject {
 public:
  explicit TAuxFileExportFormatData(std::string_view name) : name_(name) {}
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;

  const std::string& GetName() const { return name_; }
  void SetName(std::string_view name) { name_ = std::string(name); }
  std::string whoAmI(int style, int width) const override;

  // The number format of fields that give none of their own, and the blocks in order.
  std::int32_t TotalDigits = 12;
  std::int32_t DecimalPlaces = 6;
  std::vector<TDataBlockDescription> Blocks;

 private:
  std::string name_;
};

class TAuxFileExportFormatDisplay : public TAuxFileExportFormatData {
 public:
  using TAuxFileExportFormatData::TAuxFileExportFormatData;
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
};

class TKMLExportFormatData : public TAuxFileExportFormatData {
 public:
  using TAuxFileExportFormatData::TAuxFileExportFormatData;
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
};

}  // namespace ky
