// The object chooser of the case: what it lists for each element type of a TPowerSystem
// (objects/ObjectChooser.h holds the rules for any data model).
//
// Buses can be narrowed to those with generators, loads or switched shunts (DeviceKind 1 to
// 3); branches to a device kind (DeviceKind: 0 lines, 1 series capacitors, 2 to 4
// transformers of that control type, 5 breakers, 6 disconnectors, 7 ZBRs, 9 all but
// switching devices, 10 transformers, 255 all). A branch is listed twice, once seen from
// each end, or chosen as a near bus and a far bus with circuit; either way the branch itself
// is the answer. Bus-view mode lists electrical nodes rather than buses. With a diagram the
// display objects of the diagram are listed instead.
#pragma once

#include <cstdint>
#include <string>

#include "objects/ObjectChooser.h"

namespace ky {

class TBus;
class TPowerSystem;
class TTRLine;

// Process-wide starting values of the case chooser's menu choices.
struct TKyCaseChooserDefaults {
  bool ShowNominalVoltage = true;
  bool ShowMultiSectionLines = false;
};
TKyCaseChooserDefaults& CaseChooserDefaults();

class TKyCaseChooserFill : public TKyObjectChooserFill {
 public:
  TKyCaseChooserFill();

  std::uint8_t DeviceKind = 255;
  bool BusViewMode = false;
  bool ShowNominalVoltage;
  bool ShowMultiSectionLines;
  // Set by the second-list fill of branch-like types: the chooser offers its switch of near
  // and far and its multi-section line choice.
  bool SwitchNearFarOffered = false;
  bool MultiSectionLinesOffered = false;
  // The diagram whose display objects are listed (null: the case's elements); its case
  // becomes the model.
  IKyChooserDiagram* Diagram = nullptr;
  bool OnlyVisibleAtZoom = false;

  // Only a case is taken; any other model leaves the chooser without one.
  void SetModel(TKyGenericDataModel* model) override;
  void SetDiagram(IKyChooserDiagram* diagram);
  TPowerSystem* Case() const;

  int GetNumberWidth(const TKyObjectClass& cls) const override;
  // The nominal-voltage text (of a bus, a device's bus or a substation's highest), then the
  // not-shown mark.
  std::u16string GetObjectSuffix(const TKyObject& object) const override;
  void FillFirstList(IKyChooserView& view, const TKyObjectClass& cls,
                     TKyChooserStrings& list) override;
  void FillSecondList(IKyChooserView& view, const TKyObjectClass& cls,
                      const TKyObject* nearObject, TKyChooserStrings& list) override;
  TKyObject* GetFirstObjectOf(const TKyObject* object) const override;
  // The near object that makes the chosen far object seen from its other end: the other
  // terminal of a branch (or of the branch of a transformer record or section) or of a DC
  // line; null when there is none.
  TKyObject* OtherNearObject(const TKyObject* nearObject, const TKyObject* chosen) const;

  // " [" + the voltage rounded to two decimals in general format + " kV]" when nominal
  // voltages are shown, else empty.
  std::u16string NominalVoltageText(double kv) const;
  // The caption word of a branch device kind ("Line", "Transformer" ...; empty for all).
  static std::u16string BranchKindWord(std::uint8_t kind);
  // Whether a branch is of a device kind.
  static bool BranchIsOfKind(TTRLine& branch, std::uint8_t kind);

 private:
  bool Passes(const TKyObject& object) const;
  int Style() const;
  std::u16string BusSuffix(const TBus* bus) const;
  void FillBranches(IKyChooserView& view, TKyChooserStrings& list, int width);
  void FillDiagram(IKyChooserView& view, const TKyObjectClass& cls, TKyChooserStrings& list);
  void AddBothEnds(TKyChooserStrings& list, TKyObject* object, const TKyObject& textOf,
                   const TBus* from, const TBus* to, int width);
};

}  // namespace ky
