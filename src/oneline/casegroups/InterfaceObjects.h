// The case's interfaces on a diagram: the interface symbol (a polyline drawn from one area or
// zone symbol to another, linked by the interface's name), the interface field (its name,
// MW flow, MW limit, percent loading or any of its fields) and the interface pie (its
// loading, worst contingency loading or PTDF). Plain C++.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "oneline/fields/ElementFieldKinds.h"
#include "oneline/fields/PieChartKinds.h"
#include "oneline/symbols/LineSymbols.h"

namespace ky {

class TDDAnaTypeList;
class TInterface;
class TInterfaceFieldObject;
class TInterfacePieObject;
class TKyStream;
class TPowerSystem;

inline constexpr std::uint16_t KyFieldTypeFGName = 183;
inline constexpr int KyHelpContextInterfaceSymbol = 142;

class TInterfaceObject : public TInterfaceGenericObject {
 public:
  TInterfaceObject(TNWin* window, double x, double y, const std::string& name);
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  std::unique_ptr<TScreenObject> CreateCopy() const override;

  // The interface of the link name; while no start group is set, the start group and the
  // direction flag from the group symbols nearest the polyline's start.
  bool LinkObject() override;
  TInterface* LinkedInterface() const;
  // The linked interface's identification in the style; empty when unlinked.
  std::string whoAmI(int style, int width) const override;
  // The group symbol nearest the first vertex among those of the interface's area-area and
  // zone-zone elements becomes the start group; the flag is set when it is the element's
  // first group.
  void AnchorToInterfaceGroups();
  // The end of drawing: links to the first interface (in the case's order) with an element
  // joining the groups of the area or zone symbols under the first and last vertex, in
  // either order; the start group is the one under the first vertex. A pie is then pending.
  void EndEdit() override;
  // The case frees the interface (logged), which unlinks every display of it. True.
  bool DeleteLinkedRecord() override;
  // Linked, with an element in service.
  bool IsInService() const override;
  // A symbol a grid paste made with fewer than two vertices may not stay.
  bool ValidateNewObject();
  // At most three elements, one a line, then "\r\n..." when there are more; each the
  // element's pretty name, ": " and its group or end (by First and its direction).
  std::string GetEndBusText(bool first) const;
  // The go-to hint's text of an end: GetEndBusText of the first end (0) or the other.
  std::string GetEndDescription(int end) const override;
  bool HasHint() const override { return true; }
  std::string GetHintText() const override;
  // Run mode: a menu of the interface's information dialog; Edit mode: the object's own menu.
  void RightButtonDown(TKyMouseButton button, std::uint32_t shift, int px, int py) override;
  // A pie at the fraction of the polyline, sized by the window's default drawing value of
  // the pie size at the interface's highest branch kV; null when there is no such size.
  TInterfacePieObject* AddInterfacePie(double fraction);
  // The default fields of a new symbol, anchored to it and linked, in the text size of the
  // window (or the default drawing value of the font size at the interface's highest branch
  // kV, in points). Position codes 1 and 2 go beside the start of the polyline on one side,
  // 3 and 4 on the other, 5 and 6 on either side of its middle; any other code takes the
  // place of the field before it. None for an empty list or an unlinked symbol. With
  // DrawNow each field's screen rectangle is painted as it is added.
  std::vector<TInterfaceFieldObject*> AddInterfaceFields(const TDDAnaTypeList& list, bool drawNow);
  // The default fields by whoever adds a symbol's default fields.
  void AddFields(const TDDAnaTypeList& list, bool drawNow) override { AddInterfaceFields(list, drawNow); }

  int EnterAuthorityLevel(std::uint16_t fieldType, int location) const override;
  // The Java-compatible oneline's record: the body's, then the interface's MW flow as the
  // display shows it (a single, most significant byte first; 0 while unlinked). Nothing
  // without a body.
  void WriteJavaStream(TKyStream& stream) const;

  bool PiePending = false;
  // Set when the symbol is drawn; while set, the interface dialog opened from the symbol
  // hides "Add New Interface". The dialog's save clears it.
  bool FirstEdit = false;

 protected:
  TInterfaceObject(const TInterfaceObject&) = default;
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width, std::uint8_t decimals,
                             int reserved) const override;
  bool PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                   int location) override;
};

class TInterfaceFieldObject : public TInterfaceFieldGenericObject {
 public:
  TInterfaceFieldObject(TNWin* window, double x, double y, const std::string& name, std::int16_t code,
                        std::int16_t digits, std::int16_t decimals);
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  std::unique_ptr<TScreenObject> CreateCopy() const override;

  bool LinkObject() override;
  TInterface* LinkedInterface() const;
  void DecodeAnaType(int anaType, bool& flag, int& location, int& fieldType) const override;
  void UpdateUnitSuffix() override;
  // Codes 1-3: flow, limit or percent; the flow as an absolute value where the window shows
  // absolute interface flows.
  void UpdateValue() override;
  std::string FieldTextPlusSuffixText() const override;
  bool GetSGFieldTypeAndBusloc(std::uint16_t& fieldType, int& location) const override;
  void SetSGFieldTypeAndBusloc(std::uint16_t fieldType, int location) override;
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width, std::uint8_t decimals,
                             int reserved) const override;
  int EnterAuthorityLevel(std::uint16_t fieldType, int location) const override;
  // Run mode, highlighted fields: a flow at or above a positive limit takes the high-limit
  // colour.
  std::int32_t GetColor() const override;
  // Run mode: the field's options, then the interface's dialog.
  bool RunModeRightClick(std::uint32_t shift) override;

 protected:
  TInterfaceFieldObject(const TInterfaceFieldObject&) = default;
  bool PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                   int location) override;
};

class TInterfacePieObject : public TInterfacePieGenericObject {
 public:
  TInterfacePieObject(TNWin* window, double x, double y, double size, const std::string& name);
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  std::unique_ptr<TScreenObject> CreateCopy() const override;

  bool LinkObject() override;
  TInterface* LinkedInterface() const;
  // The own style, or the window's interface pie style for 255 (MW without options).
  std::uint8_t GetPieStyle() const;
  int GetPieSizeColorIndex() const override { return GetPieStyle(); }
  // SOStyle moves on MW, CTG, PTDF, Default, MW; a forced value is written as given.
  bool Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff, bool& ask,
              std::u16string& yesCaption, std::u16string& noCaption, const std::string& text) override;
  // On case diagrams: the rating letter above (none for CTG and PTDF), the unit below.
  std::string GetPieHeaderText() const override;
  std::string GetPieFooterText() const override;
  // Linked, the limit set enabled and the interface in an area or zone that reports limits.
  bool IsMonitoredElement() const override;
  bool HasHint() const override { return true; }
  std::string GetHintText() const override;
  // The options dialog's rating in display units: stored as value / display base in the
  // interface's limit of its rating set. False (nothing changed) unlinked.
  bool SetRatingFromDialog(double rating);
  // The dialog's rating: the limit of the rating set x display base (0 unlinked).
  double DialogRating() const;
  int EnterAuthorityLevel(std::uint16_t fieldType, int location) const override;
  // The Java-compatible oneline's record, only while linked: X, Y and the size (singles)
  // and a 32-bit 0, most significant byte first.
  void WriteJavaStream(TKyStream& stream) const;
  // Run mode: the pie's options, then the interface's dialog.
  bool RunModeRightClick(std::uint32_t shift) override;

 protected:
  TInterfacePieObject(const TInterfacePieObject&) = default;
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width, std::uint8_t decimals,
                             int reserved) const override;
  bool PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                   int location) override;
};

// Registers the three classes in the case diagram's file codes (10150, 10155, 10156).
void RegisterInterfaceObjectClasses();

}  // namespace ky
