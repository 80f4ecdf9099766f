// Window events on the program's Qt windows: an adapter that lets the window-event rules
// reach a widget (its place, state, closing) and, for a oneline, its diagram document. The
// identification name lives on the widget itself (a property), so the windows can be found
// again by name whenever an event comes.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "analysis/simulation/WindowEvents.h"
#include "ui/EventWindowName.h"

namespace ky {

class TEventWindowAdapter : public IKyEventWindow {
 public:
  // Diagram: the oneline's document, when the window shows one.
  TEventWindowAdapter(QWidget& window, TNWin* diagram);

  std::u16string IdentificationName() const override;
  void SetIdentificationName(const std::u16string& name) override;
  TWindowRect Placement() const override;
  void SetPlacement(const TWindowRect& rect, bool position, bool size) override;
  bool IsChildOfMainWindow() const override;
  void Show() override;
  void CloseAndFree() override;
  void SetState(TEventWindowState state) override;
  TNWin* Diagram() override { return window_ ? diagram_ : nullptr; }
  std::optional<TEventWindowView> FindSavedView(std::u16string_view name) const override;
  void Refresh() override;

  // The saved views of the window, by name (the oneline's view list).
  std::function<std::optional<TEventWindowView>(std::u16string_view)> SavedViews;

 private:
  QPointer<QWidget> window_;
  TNWin* diagram_;
};

// Adapters for the named windows: the top-level windows and the windows inside them when
// Parent is null (the main window's case), else Parent's named child windows, from the last
// to the first. Diagram
// gives a window's oneline document (none for other windows).
std::vector<std::unique_ptr<TEventWindowAdapter>> CollectEventWindows(QWidget* parent,
                                                                      const std::function<TNWin*(QWidget&)>& diagram);
std::vector<IKyEventWindow*> EventWindowPointers(const std::vector<std::unique_ptr<TEventWindowAdapter>>& windows);

}  // namespace ky
