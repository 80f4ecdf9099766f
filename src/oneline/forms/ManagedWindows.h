// Forms shown inside a diagram window that stay over a world rectangle of the diagram: the
// managed window keeps the form, what it was before it was taken in (parent, window flags)
// and its world box; the list repositions them after every zoom and pan.
#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>
#include <vector>

#include "oneline/WindowServices.h"

namespace ky {

class TNWin;

// One form taken into a diagram window. The base places the form at nothing (zero bounds).
class TManagedWindow {
 public:
  TManagedWindow(TNWin* window, QWidget* form, QWidget* previousParent);
  virtual ~TManagedWindow() = default;
  virtual void Reposition();
  TNWin* Window() const { return window_; }
  QWidget* Form() const { return form_; }
  QWidget* PreviousParent() const { return previousParent_; }
  Qt::WindowFlags PreviousFlags() const { return previousFlags_; }

 private:
  TNWin* window_;
  QPointer<QWidget> form_;
  QPointer<QWidget> previousParent_;
  Qt::WindowFlags previousFlags_;
};

// A managed form over its world box.
class TKyManagedWindow : public TManagedWindow {
 public:
  // Left, top, width and height in client pixels of the diagram window.
  TKyManagedWindow(TNWin* window, QWidget* form, QWidget* previousParent, int left, int top, int width,
                   int height);
  void Reposition() override;
  TOnelineWorldBox Box;
};

class TManagedWindowList {
 public:
  TManagedWindowList() = default;
  TManagedWindowList(const TManagedWindowList&) = delete;
  TManagedWindowList& operator=(const TManagedWindowList&) = delete;
  // Releases every form as it is.
  ~TManagedWindowList();
  void Add(std::unique_ptr<TManagedWindow> entry) { entries_.push_back(std::move(entry)); }
  // Drops the form's entry; unless KeepAsIs the form gets back its parent and window flags
  // (keeping its present geometry).
  void Release(QWidget* form, bool keepAsIs);
  void RepositionAll();
  int Count() const { return static_cast<int>(entries_.size()); }
  // None outside the list.
  TManagedWindow* At(int index) const;
  TManagedWindow* Find(const QWidget* form) const;

 private:
  std::vector<std::unique_ptr<TManagedWindow>> entries_;
};

// Takes the form (placed in screen coordinates) into the diagram widget: frameless, a child
// of the widget, kept over the world box under it.
void AttachManagedForm(QWidget& diagramWidget, TNWin& window, TManagedWindowList& list, QWidget* form);
void DetachManagedForm(TManagedWindowList& list, QWidget* form);

}  // namespace ky
