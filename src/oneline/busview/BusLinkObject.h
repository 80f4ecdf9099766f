// The clickable boxes of the generated views. TBusLinkObject shows the name of one bus of
// the case in a bevelled box with small marks at its right end for the bus's generators,
// loads and switched shunts; TSubstationLinkObject is the far-substation symbol of the
// substation view. Both answer clicks in Run mode: a left click moves the view to the box's
// bus or substation (posted, so it runs once the click is over and the view records it), a
// right click on a bus box opens the bus's dialog.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "oneline/TextObject.h"
#include "oneline/casegroups/SubstationSymbol.h"

namespace ky {

class TBus;
class TPowerSystem;

class TBusLinkObject : public TTextObject {
 public:
  // A box of the width with its upper left corner at (x, y) for the bus of the number in
  // the window's case: the text " " + name + " ", the bus colour rule as colour, the
  // window's font colour, text size 20, thickness 1; the fill is the background, or in a
  // bus view the bus colour pulled 245/256 of the way to the background. Not yet in the
  // window's list.
  TBusLinkObject(TNWin* window, double boxWidth, double y, double x, const std::string& text, std::int32_t busNumber);

  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  std::int64_t GetInstanceSize() const override { return sizeof(TBusLinkObject); }
  std::unique_ptr<TScreenObject> CreateCopy() const override;
  bool KeptInFiles() const override { return false; }

  TOnelineCursor GetRunModeCursor() const override { return TOnelineCursor::HandPoint; }
  bool ClickableInRunMode() const override { return true; }
  void SetBoxWidth(double width) { BoxWidth = width; }
  // The box from (X, Y) to (X + BoxWidth, Y - text height): its poke region.
  void SetPokeRegion() override;
  void Draw(TKyCanvas& canvas, bool erase) override;
  void MouseDown(TKyMouseButton button, std::uint32_t shift, int px, int py) override;
  void RightButtonDown(TKyMouseButton button, std::uint32_t shift, int px, int py) override;

  // A name wider than the box, less its device marks, takes a smaller text size (the views
  // call it once a drawing is complete).
  void FitTextToBox();
  // The window's case; null after the message that the box is linked to no valid case (the
  // caller fails its operation).
  TPowerSystem* GetCase() const;

  // The box's bus: the record link, so a bus taken from the case leaves the box without
  // one (drawn without marks, clicks still go by the bus number).
  TBus* Bus() const;
  // Links the bus of the box's number again.
  bool LinkObject() override;

  bool ShowDeviceMarks = true;
  double BoxWidth = 0;

  // The widths the marks of the last drawing took from the right edge (world units):
  // generator, load and shunt mark (0 for a mark not drawn), and the half width hw they
  // were laid out with.
  struct TMarks {
    double Gen = 0;
    double Load = 0;
    double Shunt = 0;
    double HalfWidth = 0;
    double LoadRight = 0;
  };
  TMarks LastMarks;

 protected:
  TBusLinkObject(const TBusLinkObject&) = default;

 private:
  void DrawDeviceMarks(TKyCanvas& canvas, double top, double bottom);
};

class TSubstationLinkObject : public TSubstationObject {
 public:
  TSubstationLinkObject(TNWin* window, std::int32_t number, double x, double y, double height, double width);
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  std::unique_ptr<TScreenObject> CreateCopy() const override;
  bool KeptInFiles() const override { return false; }
  TOnelineCursor GetRunModeCursor() const override { return TOnelineCursor::HandPoint; }
  bool ClickableInRunMode() const override { return true; }
  // In a substation view: the view moves to the substation (posted).
  void MouseDown(TKyMouseButton button, std::uint32_t shift, int px, int py) override;

 protected:
  TSubstationLinkObject(const TSubstationLinkObject&) = default;
};

}  // namespace ky
