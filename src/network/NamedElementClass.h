// TNamedElementClass, the descriptor of an element type whose three names are fixed texts:
// the object type name of auxiliary files and scripts, the display name and the path under
// which the model explorer and the field lists file the type. The display name and the
// path give way to the caption store's texts when it has them. TNamedObjectClass is the
// same for records of the case that are not elements.
#pragma once

#include <string>

#include "network/PSElement.h"

namespace ky {

class TNamedElementClass : public TPSElementClass {
 public:
  TNamedElementClass(TKyObjectClassSpec spec, std::string typeName, std::u16string prettyName,
                     std::u16string path);

  std::string objectName() const override;
  std::u16string objectNamePretty() const override;
  std::u16string objectPathPretty() const override;

 private:
  std::string typeName_;
  std::u16string prettyName_;
  std::u16string path_;
};

class TNamedObjectClass : public TKyObjectClass {
 public:
  TNamedObjectClass(TKyObjectClassSpec spec, std::string typeName, std::u16string prettyName,
                    std::u16string path);

  std::string objectName() const override;
  std::u16string objectNamePretty() const override;
  std::u16string objectPathPretty() const override;

 private:
  std::string typeName_;
  std::u16string prettyName_;
  std::u16string path_;
};

}  // namespace ky
