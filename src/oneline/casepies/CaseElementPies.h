// The pie chart gauges of case records: one numeric field of a bus, generator, switched
// shunt, area, zone, super area, substation, owner, injection group or branch of the
// window's case, shown as a share of a limit range. Each kind finds its record by its keys,
// may put the device's limits in place of its own and names itself in files.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "oneline/fields/PieChartKinds.h"

namespace ky {

class TPowerSystem;

class TCaseElementPie : public TElementPieChartGaugeObject {
 public:
  // Transformer: the branch kind under its own names.
  TCaseElementPie(TKind kind, TNWin* window, double x, double y, double size, bool transformer = false);
  // The class of a kind (the branch kind has two).
  static const TKyObjectClass& ClassOfKind(TKind kind, bool transformer = false);
  const TKyObjectClass& Class() const override;
  std::unique_ptr<TScreenObject> CreateCopy() const override;

  // The record of the keys in the window's case; unlinked when none is found.
  bool LinkObject() override;
  // Areas and zones of number 0 count as linked (none was chosen).
  bool HasValidLink() const override;
  bool IsElementLinked() const override { return HasValidLink(); }

  // The linked record's value of the shown field for the value kind.
  double GetFieldValue(int mode) const override;
  // The own or style limits; with the record's limits for the fields that have them while
  // the style's limits are not used (the difference kind reads the present case).
  TPieLimits GetLimits(int mode, bool repair) const override;
  // For the value kind on display: branches, generators and switched shunts answer their
  // base-case state while base-case values show.
  bool IsInService() const override;
  // Run mode: the menu of the pie (see CasePieMenus.h); Edit mode as the base.
  void RightButtonDown(TKyMouseButton button, std::uint32_t shift, int px, int py) override;
  // The label beside a gauge for the shown field.
  std::string GetFieldUnitText() const override;
  // Edit mode: after the object is let go, the relink question (unless this object or every
  // object stopped asking).
  void MouseUp(TKyMouseButton button, std::uint32_t shift, int px, int py) override;
  // Branch pies dropped next to a branch symbol other than their branch's, or nearer their
  // branch's other end outside its middle fifth, ask to move their near end there (Yes,
  // No, No to All); an unlinked pie is never relinked this way.
  void VerifyOverlappingObject() override;
  // The text of super area and injection group pies is their record's name, which choosing
  // a field leaves as it is.
  void UpdateUnitSuffix() override;

  bool Transformer = false;

 protected:
  TCaseElementPie(const TCaseElementPie&) = default;
  // The kind's key fields: refused values keep the key (told while values are entered one by
  // one, silent while a file is read); the link follows at the next LinkObject.
  bool PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                   int location) override;
  TPowerSystem* Case() const;
};

// The initial field (by variable name) and style of a new pie of the kind.
const char* InitialPieField(TElementPieChartGaugeObject::TKind kind);
std::string_view InitialPieStyle(TElementPieChartGaugeObject::TKind kind);

// The record class of a kind.
const TKyObjectClass& CasePieRecordClass(TElementPieChartGaugeObject::TKind kind);
// The device limits of a kind's field (variable names): the upper and lower field, "" for
// none, "100" and "0" for fixed values, "voltage" for the bus's voltage limits; false when
// the field has no device limits.
bool CasePieDeviceLimitNames(TElementPieChartGaugeObject::TKind kind, std::string_view field, std::string& upper,
                             std::string& lower);

void RegisterCaseElementPieClasses();

}  // namespace ky
