// Injection groups and their participation points: the least that the element base needs
// (a group holds points; a point names its group, its element and the element's kind; the
// group removes and frees a point on request). The group's own data, fields and record
// come with the injection group type itself.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "network/PSElement.h"

namespace ky {

class TInjectionGroup;

// Element kinds of a participation point.
inline constexpr std::uint8_t KyPartPointGen = 0;
inline constexpr std::uint8_t KyPartPointLoad = 1;

class TPartPoint {
 public:
  TPartPoint(TInjectionGroup* group, TPSElement* element, std::uint8_t elementKind)
      : group_(group), element_(element), elementKind_(elementKind) {}

  TInjectionGroup* Group() const { return group_; }
  TPSElement* Element() const { return element_; }
  std::uint8_t ElementKind() const { return elementKind_; }

 private:
  TInjectionGroup* group_;
  TPSElement* element_;
  std::uint8_t elementKind_;
};

class TInjectionGroup : public TPSElement {
 public:
  TInjectionGroup();
  ~TInjectionGroup() override;

  static const TPSElementClass& StaticClass();
  const TKyObjectClass& Class() const override;

  // Adds a point for the element (the element records the reference) and answers it.
  TPartPoint* AddPoint(TPSElement* element, std::uint8_t elementKind);
  // Deletes the point from the list and frees it; false (nothing freed) when the group
  // does not hold it.
  bool RemovePoint(TPartPoint* point);
  int PointCount() const { return static_cast<int>(points_.size()); }
  TPartPoint* Point(int index) const;

 private:
  std::vector<std::unique_ptr<TPartPoint>> points_;
};

}  // namespace ky
