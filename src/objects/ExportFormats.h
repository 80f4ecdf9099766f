// Export format descriptions of a case: named descriptions of what a data export, a display
// export and a KML export write. The case keeps three lists of them; the exporters add their
// own settings in classes derived from these.
#pragma once

#include <string>
#include <string_view>

#include "objects/KyObject.h"

namespace ky {

class TAuxFileExportFormatData : public TKyObject {
 public:
  explicit TAuxFileExportFormatData(std::string_view name) : name_(name) {}
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;

  const std::string& GetName() const { return name_; }
  void SetName(std::string_view name) { name_ = std::string(name); }
  std::string whoAmI(int style, int width) const override;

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
