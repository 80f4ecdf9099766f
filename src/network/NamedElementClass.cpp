#include "network/NamedElementClass.h"

#include <utility>

#include "foundation/CaptionLookup.h"

namespace ky {

TNamedElementClass::TNamedElementClass(TKyObjectClassSpec spec, std::string typeName,
                                       std::u16string prettyName, std::u16string path)
    : TPSElementClass(std::move(spec)),
      typeName_(std::move(typeName)),
      prettyName_(std::move(prettyName)),
      path_(std::move(path)) {}

std::string TNamedElementClass::objectName() const { return typeName_; }

std::u16string TNamedElementClass::objectNamePretty() const {
  std::u16string caption = GetObjectNameCaption(typeName_);
  return caption.empty() ? prettyName_ : caption;
}

std::u16string TNamedElementClass::objectPathPretty() const {
  std::u16string caption = GetObjectPathCaption(typeName_);
  return caption.empty() ? path_ : caption;
}

}  // namespace ky
