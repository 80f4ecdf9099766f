// Rows through which grids show the binding constraints that solved time points keep: one
// binding entry of one point (TKyTimePointBindingObject), and one binding branch, optionally
// under one contingency, summarised over all points of the list
// (TKyTimePointSummaryObject). Neither owns what it refers to; no field is editable.
#pragma once

#include <cstdint>
#include <string>

#include "objects/KyObject.h"

namespace ky {

class TKyOPFTimePointList;

class TKyTimePointBindingObject : public TKyObject {
 public:
  TKyTimePointBindingObject(TKyObject* element, float value, std::string label)
      : Element(element), Label(std::move(label)), Value(value) {}
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;

  TKyObject* Element;
  std::string Label;
  float Value;

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                             std::uint8_t decimals, int reserved) const override;
};

class TKyTimePointSummaryObject : public TKyObject {
 public:
  TKyTimePointSummaryObject(TKyObject* element, float average, float maximum, float minimum,
                            int violations, std::string label, const TKyOPFTimePointList* list)
      : Element(element), PointList(list), Label(std::move(label)), Violations(violations),
        LambdaMin(minimum), LambdaMax(maximum), LambdaAvg(average) {}
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;

  TKyObject* Element;
  const TKyOPFTimePointList* PointList;
  std::string Label;
  std::int32_t Violations;
  float LambdaMin;
  float LambdaMax;
  float LambdaAvg;

  // The points whose first binding entry of the branch exceeds 0.995 x the OPF's maximum
  // line violation cost in magnitude.
  int UnenforceableHours() const;

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                             std::uint8_t decimals, int reserved) const override;
};

}  // namespace ky
