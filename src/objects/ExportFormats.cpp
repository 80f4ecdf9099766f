#include "objects/ExportFormats.h"

namespace ky {

namespace {

// A description type of its own name with no fields of its own.
class TExportFormatClass : public TKyObjectClass {
 public:
  TExportFormatClass(std::string className, const TKyObjectClass* parent, std::string_view name)
      : TKyObjectClass(TKyObjectClassSpec{std::move(className), parent, {}, {}, {}}),
        name_(name) {}
  std::string objectName() const override { return std::string(name_); }

 private:
  std::string_view name_;
};

}  // namespace

// Three families of their own: the display and KML descriptions share the data description's
// code, not its type, so a type derived from one family never counts as another.
const TKyObjectClass& TAuxFileExportFormatData::StaticClass() {
  static const TExportFormatClass cls("TAuxFileExportFormatData", &TKyObject::StaticClass(),
                                      "AuxFileExportFormatData");
  return cls;
}
const TKyObjectClass& TAuxFileExportFormatData::Class() const { return StaticClass(); }

std::string TAuxFileExportFormatData::whoAmI(int /*style*/, int /*width*/) const { return name_; }

const TKyObjectClass& TAuxFileExportFormatDisplay::StaticClass() {
  static const TExportFormatClass cls("TAuxFileExportFormatDisplay", &TKyObject::StaticClass(),
                                      "AuxFileExportFormatDisplay");
  return cls;
}
const TKyObjectClass& TAuxFileExportFormatDisplay::Class() const { return StaticClass(); }

const TKyObjectClass& TKMLExportFormatData::StaticClass() {
  static const TExportFormatClass cls("TKMLExportFormatData", &TKyObject::StaticClass(),
                                      "KMLExportFormat");
  return cls;
}
const TKyObjectClass& TKMLExportFormatData::Class() const { return StaticClass(); }

}  // namespace ky
