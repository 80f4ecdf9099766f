// The element field base: a value field with spin arrows that shows one field (field type
// and location, stored as ANATYPE and BUSLOC) of one record, with the step per mouse click
// in per unit of the system base, the three sizing options of its pie and the pie drawing
// shared by every pie chart on a diagram (geometry, look for a percent, the drawing itself).
//
// ANATYPE holds a field type of the field-type table plus 100; values below 100 are kind
// codes that a subclass defines for itself. Only field types the table has count as fields.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Geometry.h"
#include "oneline/ValueField.h"
#include "oneline/fields/FieldFieldTypes.h"
#include "oneline/fields/PieChartOptionsSource.h"

namespace ky {

class TKyCanvas;

// Field type ANATYPE - 100 when that is a field type of the table, else -1.
int AnaTypeToTableFieldType(int anaType);

class TKyAnalogGenericObject : public TSpinAnalogObject {
 public:
  TKyAnalogGenericObject(TNWin* window, double x, double y, const std::string& text, std::int16_t digits,
                         std::int16_t decimals, float step);
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  std::unique_ptr<TScreenObject> CreateCopy() const override;
  bool IsCaseBound() const override { return true; }
  bool HasValidLink() const override { return LinkedObject != nullptr; }
  TKyObject* GetLinkedObject() const override { return LinkedObject; }
  // Run-mode clicks step values and open the fields' menus, so the window hit-tests them.
  bool ClickableInRunMode() const override { return true; }

  bool ReadRecord(TOnelineReader& reader) override;
  void WriteToStream(TOnelineWriter& writer, int formatIndex) override;
  void WriteText(std::vector<std::string>& lines) const override;

  bool OffersFieldTypeBusLocs() const override { return true; }
  bool GetSGFieldTypeAndBusloc(std::uint16_t& fieldType, int& location) const override;
  void SetSGFieldTypeAndBusloc(std::uint16_t fieldType, int location) override;
  int CheckValidity(int mode, std::uint16_t fieldType, int location, std::string& reason) const override;

  // Updates the value, then the shown text.
  std::string WhoAmI();
  // False only on a case window whose selector mode is 1; the case-bound fields check their
  // overlaps only while it is true.
  bool IsOutsideSelectorMode() const;
  double GetNumericValue() const {
    bool valid = false;
    return GetFieldNumericValue(valid);
  }

  // ---- Hooks of the kinds and the case-bound fields ----
  virtual void ReadObsoleteLinkTexts(TOnelineReader& reader);
  // Empty link texts where records of those two format indices have them, so that such
  // records read back.
  virtual void WriteObsoleteLinkTexts(TOnelineWriter& writer) const;
  int GetHelpContext() const override { return 0; }
  // In Run mode a field of the case (its value beside or on its element) answers as the
  // case's symbols do there; the drawing pages are Edit mode's.
  int GetRunModeHelpContext() const override { return KyHelpContextRunModeSymbol; }
  virtual void DecodeAnaType(int anaType, bool& flag, int& location, int& fieldType) const;
  virtual void UpdateUnitSuffix();
  virtual void UpdateValue() { Value = 0; }
  virtual bool IsInService() const { return true; }
  virtual double GetFieldNumericValue(bool& valid) const {
    valid = false;
    return 0;
  }
  virtual bool AllowsIncrement() const { return false; }
  // The step of the field's code is kept as typed (a voltage setpoint in per unit), not in
  // per unit of the system base; IncrementValue then reads and writes it unscaled.
  virtual bool IncrementAsTyped() const { return false; }

  // ---- The look of the pie (the window's pie chart options; styles answer their own) ----
  const IKyPieChartOptions& PieOptions() const { return PieChartOptionsOf(Window); }
  virtual bool GetPieChartShow0() const { return PieOptions().Look().ShowInRunMode; }
  virtual bool GetPieChartShow1() const { return PieOptions().Look().ShowOnlyIfRelevant; }
  virtual int GetPieSizeColorIndex() const { return 0; }
  virtual double GetShowValuePercent() const { return 0; }
  virtual bool GetPieColorAsAnchor() const { return false; }
  virtual int GetMinWarningFontSize() const { return PieOptions().Look().MinWarningFontSize; }
  virtual bool GetShowHeader() const { return PieOptions().Look().ShowHeader; }
  virtual bool GetShowFooter() const { return PieOptions().Look().ShowFooter; }
  virtual std::int32_t GetPieBorderColor(std::int32_t fill) const { return fill; }
  virtual int GetPieBorderWidth() const { return 2; }
  virtual std::int32_t GetPieFontColor() const { return PieOptions().Look().FontColor; }
  virtual double GetPieRelativeFontSize() const { return PieOptions().Look().RelativeFontSize; }
  virtual double GetPieMaxZoom() const { return PieOptions().Look().MaxZoom; }
  // -1: no fill.
  virtual std::int32_t GetPieBackgroundColor() const;
  virtual bool GetPieOnlyMonitored() const { return false; }
  virtual double GetNormalSizeScalar() const { return 0; }
  virtual std::int32_t GetNormalColor() const { return 0; }
  virtual bool GetDoOpenFormatting() const { return PieOptions().Look().DoOpenFormatting; }
  virtual bool GetNoScaleNormallyOpen() const { return PieOptions().Look().NoScaleNormallyOpen; }
  virtual bool ScalesWhenOpen() const { return !GetNoScaleNormallyOpen(); }
  virtual bool GetOpenUseBackgroundColor() const { return PieOptions().Look().OpenUseBackgroundColor; }
  virtual int GetOpenSymbol() const { return PieOptions().Look().OpenDrawX ? 1 : 0; }
  virtual int GetOpenBorderWidth() const { return PieOptions().Look().OpenBorderWidth; }
  virtual std::int32_t GetOpenBackgroundColor() const { return PieOptions().Look().OpenBackgroundColor; }
  virtual std::int32_t GetOpenBorderColor() const { return PieOptions().Look().OpenBorderColor; }
  virtual std::int32_t GetOpenSymbolColor() const { return PieOptions().Look().OpenSymbolColor; }
  virtual double GetOpenSizeScalar() const { return PieOptions().Look().OpenSizeScalar; }
  // Percent in percent (100 = limit); a band of 0 leaves the answer's scalar and colour.
  virtual void GetColorAndScalarForPercent(double percent, TPieFieldBand& answer) const;
  virtual int GetBandForPercent(double percent) const;
  virtual std::string GetPieHeaderText() const { return {}; }
  virtual std::string GetPieFooterText() const { return {}; }

  // ---- Pie drawing ----
  struct TPieGeometry {
    double PixelRadius = 0;
    double HalfWidth = 0;
    double HalfHeight = 0;
    double Scale = 1;
  };
  struct TPieStyle {
    std::int32_t Fill = 0;
    std::int32_t Border = 0;
    int BorderWidth = 0;
    bool InWarning = false;
    double TextScale = 1;
    std::int32_t Background = 0;
  };
  // The pie's geometry at the effective zoom; sets no bounds.
  TPieGeometry PieGeometryFor(double size) const;
  // As PieGeometryFor; where the effective zoom differs from the window's, also sets the bounds
  // and refreshes the poke region.
  TPieGeometry ComputePieGeometry(double size);
  // Size comes in as the pie size and leaves as the size to draw at.
  TPieStyle GetPieDrawStyle(bool blinkOff, bool live, double& size, double percent, bool coloured);
  // The object's conditional formats over the look: outside a blink phase their line colour
  // fills the slice and their fill colour the circle behind it (-1 clear); while the object
  // blinks their blink colour takes both. An erasing draw takes none of them.
  void ApplyConditionalPieColors(bool blinking, TPieStyle& style) const;
  // Percent as a fraction (1.0 = 100 %). Size is the pie's own size, the one its radius comes
  // from: its texts are measured from it, so they keep their share of the circle whatever the
  // text size the object carries as a text.
  void DrawPie(TKyCanvas& canvas, bool erase, bool keepSign, std::int32_t fontColor, bool coloured, bool live,
               double scale, double pixelRadius, double percent, double size);

  // 0 normal, 1 warning or open, 2 limit.
  int DynamicSizingState = 0;
  TIntPoint PercentExtent;
  TIntPoint HeaderExtent;
  TIntPoint FooterExtent;
  double PieSize = 1.0;
  float IncrementValue = 0;
  std::int16_t ANATYPE = 0;
  std::int32_t BUSLOC = 0;
  bool NumericFieldIgnoreDynamicSizing = false;
  bool NumericFieldAlwaysShowValue = false;
  bool NumericFieldIgnoreDynamicOpenSizing = false;

 protected:
  TKyAnalogGenericObject(const TKyAnalogGenericObject&) = default;
  bool PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                   int location) override;
  // Reads ANATYPE and the step (the base part from 1996-09-04 on; older records carry them in
  // the kind's part) and turns the spin arrows on for a step.
  void ReadAnaTypeAndStep(TOnelineReader& reader, bool setsSpin);

 public:
  // Chooses the field of a variable name of the link class; false when it does not parse.
  bool ChooseField(const std::string& text);
  void SetStep(float step) {
    IncrementValue = step;
    ShowSpin = step != 0;
  }
};

}  // namespace ky
