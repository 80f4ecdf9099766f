// What a record that a grid paste may make or change can ask for itself: a record made by the
// paste may refuse to stay (the grid then has its data model delete it), and every record
// the paste wrote is told so. Record classes that need either derive from it as well.
#pragma once

namespace ky {

class IKyPastedObject {
 public:
  virtual ~IKyPastedObject() = default;
  // A paste made this object and wrote its fields: false when it may not stay.
  virtual bool ValidateNewObject() { return true; }
  // A paste wrote the object's fields (after ValidateNewObject).
  virtual void MarkUserChanged() {}
};

}  // namespace ky
