// The diagram symbol of a substation: a linked shape that draws itself through the case
// diagram's substation layout (the identifier in the middle, a field text in the bands
// above and below, device symbols or the bus count in the corners) and follows the
// substation's document link: a layout file, a web address or a program. Plain C++.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "oneline/DisplayFieldTypes.h"
#include "oneline/casegroups/LinkedShapeText.h"
#include "oneline/casesymbols/CaseFieldSupport.h"

namespace ky {

class TSubstation;

inline constexpr int KyHelpContextSubstationObject = 125;

// The layout of substation symbols on a case diagram (shares of the height and width).
struct TSubstationLayout {
  double Upper = 0.26;
  double UpperBuffer = 0.06;
  double IdentifierHeight = 0.36;
  double LowerBuffer = 0.06;
  double Lower() const { return 1 - Upper - UpperBuffer - IdentifierHeight - LowerBuffer; }
  double Left = 0;
  double LeftBuffer = 0;
  double IdentifierWidth = 1;
  double RightBuffer = 0;
  double Right() const { return 1 - Left - LeftBuffer - IdentifierWidth - RightBuffer; }
  // 0 name, 1 number, 2 name(number), 3 number(name).
  int Identifier = 0;
  struct TBand {
    std::uint16_t FieldType = 0;
    int Location = 0;
    int Digits = 6;
    int Decimals = 2;
    bool Units = true;
  };
  // Upper, lower, left, right.
  std::array<TBand, 4> Bands{TBand{34, 0, 0, 0, true}, TBand{1277, 0, 6, 2, true}, TBand{}, TBand{}};
  int FitMode = 0;
  // Corners upper left, upper right, lower left, lower right: 0 nothing, 1 generator,
  // 2 load, 3 switched shunt, 4 bus count.
  std::array<int, 4> Corners{1, 2, 4, 3};
  // 0 rectangle, 4 rounded rectangle.
  int Shape = 0;
};
// The layout every case diagram uses.
TSubstationLayout& CaseSubstationLayout();

// What a document link is: a program when it holds ".EXE" (followed by a blank, '/', a quote
// or the end) before any "://", or when its first word names an executable file; a web
// address when it holds "://"; else a layout file.
enum class TSubstationLinkKind : std::uint8_t { Layout, WebAddress, Program };
TSubstationLinkKind ClassifySubstationLink(const std::string& link);
// A program link's file and parameters: a quoted name holding ".EXE" is the text between
// the quotes, the parameters follow the closing quote; otherwise the file is the text up
// to and including ".EXE" and the parameters are the rest; without ".EXE" the file is the
// first word (quoted or up to the first blank).
void SplitCommandLine(const std::string& text, std::string& program, std::string& arguments);

class TSubstationGenericObject : public TLinkedShapeTextObject {
 public:
  TSubstationGenericObject(TNWin* window, std::int32_t number, double x, double y, double height, double width);
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  std::unique_ptr<TScreenObject> CreateCopy() const override;

  int GetSymbolHelpContext() const override { return KyHelpContextSubstationObject; }
  bool DrawCollapsedAsLine() const override { return true; }
  double GetTextHeightFraction() const override;
  double GetTextVerticalOffset() const override;
  double GetTextWidthFraction() const override;
  double GetTextHorizontalOffset() const override;
  int GetTextFitMode() const override;
  bool SubstationLayoutRounded() const override;
  bool DrawsShapeText() const override { return Style == KyShapeSubstationLayout; }
  bool OnCaseDiagram() const;
  // The layout's P of a band: half the band's height, at most the width over 4.2 (so that
  // the two corner symbols fit).
  double BandUnit(double bandShare) const;

  // Texts of the bands (right, left, lower, upper) and the facts of the corners.
  struct TDisplayInfo {
    std::array<std::string, 4> Texts;
    bool HasGen = false;
    bool HasLoad = false;
    bool HasShunt = false;
    double ShuntMvar = 0;
    int BusCount = 0;
  };
  virtual TDisplayInfo GetSubstationDisplayInfo(int valueKind) const;

  // Shape 3: the frame and identifier, the band texts and the corner symbols; other
  // shapes only the shape.
  void Draw(TKyCanvas& canvas, bool erase) override;

  bool ReadRecord(TOnelineReader& reader) override;
  // At index 42 or lower the shape is stored as 0 (the symbol keeps its own).
  void WriteToStream(TOnelineWriter& writer, int formatIndex) override;

  std::string DocumentLink;

 protected:
  TSubstationGenericObject(const TSubstationGenericObject&) = default;
};

class TSubstationObject : public TSubstationGenericObject {
 public:
  using TSubstationGenericObject::TSubstationGenericObject;
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  std::unique_ptr<TScreenObject> CreateCopy() const override;

  bool LinkObject() override;
  TSubstation* LinkedSubstation() const;
  // "????" unlinked; else the identifier the layout asks for.
  std::string GetShapeText() const override;
  bool ContainsBus(std::int32_t busNumber) const override;
  bool MayContainBuses() const override { return true; }
  TDisplayInfo GetSubstationDisplayInfo(int valueKind) const override;

  // The link trimmed; without one, the area's and the substation's names joined by "_"
  // as a file name.
  std::string GetDocumentLink() const;
  // Follows the link: a web address (http and https only) or a document through the
  // desktop's opener, a program started without a shell after the user agreed to a
  // question naming it and its arguments; a layout found through the browsing path goes to
  // the layout opener. Nothing opens without a user. False when nothing was opened.
  bool FollowDocumentLink();
  void MouseDown(TKyMouseButton button, std::uint32_t shift, int px, int py) override;
  // Its information dialog, its substation view and the bus views of its buses, then the
  // window's common items.
  std::vector<TKyCaseMenuItem> MenuItems();
  void RightButtonDown(TKyMouseButton button, std::uint32_t shift, int px, int py) override;
  // Substation fields keyed by its number around it, placed as a group symbol's
  // (PlaceGroupFields) at the substation's highest nominal kV.
  void AddFields(const TDDAnaTypeList& list, bool drawNow) override;

  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width, std::uint8_t decimals,
                             int reserved) const override;
  bool PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                   int location) override;
  int EnterAuthorityLevel(std::uint16_t fieldType, int location) const override;

 protected:
  TSubstationObject(const TSubstationObject&) = default;
};

// Where a substation's layout file (.kyd or .axd) is opened (the main window installs it;
// without one layouts are not opened). False when nothing was opened.
using TSubstationLayoutOpener = std::function<bool(const std::string& fileName)>;
TSubstationLayoutOpener SetSubstationLayoutOpener(TSubstationLayoutOpener opener);

// Registers the symbol under its file code (10210).
void RegisterSubstationSymbolClasses();

}  // namespace ky
