// The progress window of long operations: a message above an optional progress bar, on top
// of every window. Closing the window frees it.
#pragma once

#include <QString>

#include <cstdint>

#include "ui/forms/RootDialogNonKyForm.h"

class QLabel;
class QProgressBar;

namespace ky {

class TfrmShowProgress : public TRootDialogNonKyForm {
  Q_OBJECT

 public:
  // Without the bar the message takes the whole window. The bar gets minimum, maximum, step
  // and position in that order.
  TfrmShowProgress(QWidget* owner, bool showBar, const QString& caption, const QString& message,
                   std::int32_t minimum, std::int32_t maximum, std::int32_t step,
                   std::int32_t position);

  // Moves the bar on by `amount` (back to the minimum first when the maximum would be passed)
  // and repaints at once: callers step inside long loops on the GUI thread.
  void StepBy(std::int32_t amount);
  void SetMessage(const QString& text);

  QLabel* panTop() const { return panTop_; }
  QProgressBar* ProgressBar1() const { return progressBar_; }
  std::int32_t Step() const { return step_; }
  std::int32_t Position() const;

 private:
  QLabel* panTop_ = nullptr;
  QProgressBar* progressBar_ = nullptr;
  std::int32_t step_ = 1;
};

// Installs the hook through which core operations show their progress (ui/ProgressWindow.h)
// in a progress window owned by the active window. Unlike the window above it does not stay
// on top of every window, so that a question the operation asks is never hidden behind it.
void InstallProgressWindows();

}  // namespace ky
