// The diagram windows of the main window's area as the keyboard shortcuts find, open and
// close them: a shortcut's window keeps its key (and shows it in its caption); a diagram file
// opens in a new window of the open case.
#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <vector>

#include "app/shell/ShortCuts.h"

class QMdiArea;

namespace ky {

class TOnelineWidget;
class TPowerSystem;

class TKyShortCutDiagrams : public QObject, public IKyShortCutDiagrams {
 public:
  // The case and the active diagram are asked for at each use.
  TKyShortCutDiagrams(QMdiArea& area, std::function<TPowerSystem*()> currentCase,
                      std::function<TOnelineWidget*()> activeDiagram, QObject* parent);

  int HostWindow(bool& generated) const override;
  int Find(const std::string& file, std::optional<std::uint16_t> key) const override;
  bool IsCaseOneline(int window) const override;
  void MarkShortCut(int window, std::uint16_t key) override;
  void Show(int window, const TKyShortCutPlacement& placement) override;
  void Close(int window) override;
  int Open(const std::string& file, bool newCopy, const TKyShortCutPlacement& placement) override;

 private:
  // Every diagram widget of the area gets a number the first time it is seen.
  int IdOf(TOnelineWidget* view) const;
  TOnelineWidget* View(int window) const;
  std::vector<TOnelineWidget*> Views() const;

  QMdiArea& area_;
  std::function<TPowerSystem*()> case_;
  std::function<TOnelineWidget*()> active_;
  mutable std::vector<QPointer<TOnelineWidget>> known_;
};

}  // namespace ky
