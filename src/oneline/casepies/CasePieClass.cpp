#include "oneline/casepies/CasePieClass.h"

#include "foundation/CaptionLookup.h"
#include "oneline/ScreenObject.h"

namespace ky {

namespace {

class TCasePieClass : public TScreenObjectClass {
 public:
  TCasePieClass(TKyObjectClassSpec spec, TScreenObjectClassSpec screen, std::u16string pretty, std::u16string path)
      : TScreenObjectClass(std::move(spec), std::move(screen)), pretty_(std::move(pretty)), path_(std::move(path)) {}
  std::string objectName() const override { return name_(); }
  std::u16string objectNamePretty() const override {
    std::u16string caption = GetDisplayObjectNameCaption(objectName());
    return caption.empty() ? pretty_ : caption;
  }
  std::u16string objectPathPretty() const override {
    std::u16string caption = GetDisplayObjectPathCaption(objectName());
    return caption.empty() ? path_ : caption;
  }
  std::string ObjectTypeName;

 private:
  std::string name_() const { return ObjectTypeName; }
  std::u16string pretty_;
  std::u16string path_;
};

}  // namespace

const TKyObjectClass& CasePieClass(const char* className, const TKyObjectClass& parent, const TKyObjectClass& link,
                                   const char* objectName, const char16_t* prettyFallback,
                                   const char16_t* pathFallback, std::uint32_t formatKinds) {
  TKyObjectClassSpec spec;
  spec.ClassName = className;
  spec.Parent = &parent;
  auto* cls = new TCasePieClass(std::move(spec), TScreenObjectClassSpec{formatKinds, &link, objectName}, prettyFallback,
                                pathFallback);
  cls->ObjectTypeName = objectName;
  return *cls;
}

}  // namespace ky
