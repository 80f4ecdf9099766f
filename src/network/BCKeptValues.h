// The base-case record of a group (area, zone, substation, super area): the values of the
// group's totals when the base case was stored, kept by field address. The group answers
// those fields by the display mode from it (present, stored, or present minus stored); every
// other field of the group keeps its present value.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "objects/BCKyObject.h"

namespace ky {

// A flow from a zone or area record to another group of its kind at capture, per unit:
// the MW and Mvar flowing into it over the ties and, between areas, the scheduled MW
// interchange with it and the study-transaction MW with it.
struct TBCInterBusGroup {
  std::int32_t Other = 0;
  double MW = 0;
  double Mvar = 0;
  // The MVA over the ties (the sum of their MVA).
  double MVA = 0;
  double ScheduledMW = 0;
  double StudyMW = 0;
};

class TBCKeptValues : public TBCKyDataObject {
 public:
  using TKept = TBCKeptField;

  // Zones and areas: one record per neighbouring group (areas also those they trade with).
  std::vector<TBCInterBusGroup> Flows;
  // The flow record to the group of the number; null without one.
  const TBCInterBusGroup* FindFlow(std::int32_t other) const {
    for (const TBCInterBusGroup& flow : Flows)
      if (flow.Other == other) return &flow;
    return nullptr;
  }

  std::int32_t Number = 0;
  std::string Name;
  // The text of link status 1 ("No Area", "No Zone" ...).
  std::string MissingText;
  // The record's kind (BaseCaseArea, BaseCaseZone ...); the family's base without one.
  const TKyObjectClass* Kind = nullptr;

  const TKyObjectClass& Class() const override;
  // Area, zone and substation records give numbers (valid) only for their AGC ranges, Mvar
  // reserves, voltage, angle, kV and sensitivity statistics and dead-bus count; other kinds
  // for every kept number (BaseCaseRecordTypes.cpp).
  long double SGGetValue(std::uint16_t fieldType, int location, int mode,
                         bool& valid) const override;
  // The stored value of the field; null when the record does not keep it.
  const TKept* Find(std::uint16_t field, int location) const { return FindKept(field, location); }
  std::string GetLinkStatusText() const override {
    return GetLinkStatus() == 0 ? "valid" : MissingText;
  }

  // A present value of a kept field answered by the mode (1 base, 2 difference); the
  // present value for other modes and fields. DisplayBase scales kept power values.
  static double ValueOfMode(const TBCKeptValues* record, std::uint16_t field, int location,
                            int mode, double present, double displayBase, bool& kept) {
    kept = false;
    if (!record || (mode != 1 && mode != 2)) return present;
    const TKept* k = record->Find(field, location);
    if (!k) return present;
    kept = true;
    const double base = k->Value * (k->Scaled ? displayBase : 1.0);
    return mode == 1 ? base : present - base;
  }
};

}  // namespace ky
