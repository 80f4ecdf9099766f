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

// Field types of a description in auxiliary files: its name (the key) and its number format.
inline constexpr std::uint16_t KyFieldTypeExportFormatName = 2224;
inline constexpr std::uint16_t KyFieldTypeExportFormatDigits = 798;
inline constexpr std::uint16_t KyFieldTypeExportFormatDecimals = 799;

// One block of a description: an object type, which of its objects (the filter kind of the
// data model: all, the selected ones, a filter), the fields each writes and the SUBDATA
// block types written with each (of those the type offers).
struct TDataBlockDescription {
  const TKyObjectClass* ObjectClass = nullptr;
  std::uint8_t FilterKind = 0;
  std::string FilterName;
  TSGFieldList Fields;
  std::vector<const TKyObjectClass*> SubData;
};

class TAuxFileExportFormatData : public TKyObject {
 public:
  explicit TAuxFileExportFormatData(std::string_view name) : name_(name) {}
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;

  // The object type a block names in a file (its class name without the leading "T"); null
  // when the description offers no such type. The KML family offers the display object
  // types installed with SetKMLExportBlockClasses, the others the case's types.
  virtual const TKyObjectClass* FindBlockClass(std::string_view name) const;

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
  const TKyObjectClass* FindBlockClass(std::string_view name) const override;
};

// The SUBDATA type of a description's blocks ("DataBlock"), one line per block.
const TKyObjectClass& ExportDataBlockClass();

// The display object types a KML description's blocks may name, in the dialog's order
// (installed once by the oneline's geography services); empty until then.
void SetKMLExportBlockClasses(std::vector<const TKyObjectClass*> classes);
const std::vector<const TKyObjectClass*>& KMLExportBlockClasses();
// The name a block's object type is written under: the class name without its leading "T".
std::string ExportBlockTypeName(const TKyObjectClass& cls);

}  // namespace ky
