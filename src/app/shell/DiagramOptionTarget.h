// The display options of a diagram window as the ribbon's option controls change them. The
// options the window draws by (drawing grid, anchors, background, animated flows and the
// thumbnail view) are the window's own; the others are kept here for the window's life.
// A value a control changed goes to the window when it is stored; a value the window
// changed itself (a file, a script) comes back when the window is read again.
#pragma once

#include "app/shell/OptionControls.h"

namespace ky {

class TNWin;

class TKyNWinOptionTarget : public IKyOnelineOptionTarget {
 public:
  explicit TKyNWinOptionTarget(TNWin& window);

  // Takes the window's own options into the set the controls see (those a control changed
  // and that are not stored yet stay).
  void Load() { Exchange(false); }
  // Gives the window its own options that a control changed.
  void Store() { Exchange(true); }

  TKyOnelineDisplayOptions& DisplayOptions() override { return options_; }
  double ZoomPercent() const override;
  // Stores, then repaints the window.
  void Repaint() override;
  void ApplyDetailAndEmphasis() override { Repaint(); }
  TKyAnimationSuggestion SuggestAnimation() override { return {}; }
  bool HasCustomDetailFilter() const override { return false; }
  // The window has no filter pages: nothing is confirmed.
  bool EditCustomDetail() override { return false; }
  bool EditEmphasisFilter() override { return false; }
  bool RunMode() const override;
  void OptionsWritten() override { Store(); }

 private:
  void Exchange(bool store);

  TNWin& window_;
  TKyOnelineDisplayOptions options_;
  TKyOnelineDisplayOptions exchanged_;  // the values at the last exchange
};

}  // namespace ky
