/*
 * Gives class objects their type name, display name and path from values passed at construction,
 * so a plain type needs no subclass of its own. The two classes do the same work over different
 * bases. Display texts come from the caption lookup, keyed by the type name, with the
 * constructor's texts as fallback.
 */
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

namespace {

// An empty caption counts as none, so a caption cannot be used to blank out a name or path.
std::u16string CaptionOr(std::u16string caption, const std::u16string& fallback) {
  return caption.empty() ? fallback : caption;
}

}  // namespace

std::string TNamedElementClass::objectName() const { return typeName_; }

// The lookup runs on every call and nothing is cached here.
std::u16string TNamedElementClass::objectNamePretty() const {
  return CaptionOr(GetObjectNameCaption(typeName_), prettyName_);
}

std::u16string TNamedElementClass::objectPathPretty() const {
  return CaptionOr(GetObjectPathCaption(typeName_), path_);
}

TNamedObjectClass::TNamedObjectClass(TKyObjectClassSpec spec, std::string typeName,
                                     std::u16string prettyName, std::u16string path)
    : TKyObjectClass(std::move(spec)),
      typeName_(std::move(typeName)),
      prettyName_(std::move(prettyName)),
      path_(std::move(path)) {}

std::string TNamedObjectClass::objectName() const { return typeName_; }

std::u16string TNamedObjectClass::objectNamePretty() const {
  return CaptionOr(GetObjectNameCaption(typeName_), prettyName_);
}

std::u16string TNamedObjectClass::objectPathPretty() const {
  return CaptionOr(GetObjectPathCaption(typeName_), path_);
}

}  // namespace ky
