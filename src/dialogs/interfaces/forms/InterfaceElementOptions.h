// "Interface Element Dialog": inserts, replaces or deletes one element of an interface. The
// element type picks the class of the objects the embedded chooser offers; the writing is
// the editor's (dialogs/interfaces/InterfaceElementEditor.h).
#pragma once

#include <QDialog>

#include "dialogs/ObjectDialogKit.h"
#include "dialogs/interfaces/InterfaceElementEditor.h"

class QButtonGroup;
class QCheckBox;
class QPushButton;

namespace ky {

class TInterface;
class TInterfaceElement;
class TPowerSystem;
class TfrmReturnObject;

class TInterfaceElementOptions : public QDialog {
  Q_OBJECT

 public:
  TInterfaceElementOptions(QWidget* owner, TPowerSystem& ps);
  void SetPort(IObjectDialogPort* port) { port_ = port ? port : &sinkPort_; }

  // The interface edited and its element (null: a new one); shows the element, or the type
  // last chosen for a new one.
  void SetTarget(TInterface* interface, TInterfaceElement* element);
  TInterfaceElement* Element() const { return element_; }

  // The commands.
  void TypeClicked(int type);
  void InsertClick();
  void ReplaceClick();
  void DeleteClick();

  QButtonGroup* Types() const { return types_; }
  QCheckBox* FarEnd() const { return farEnd_; }
  TfrmReturnObject* Chooser() const { return chooser_; }
  QPushButton* Button(const char* name) const;

 private:
  void LoadElement();
  TInterfaceElementChoice ReadChoice() const;

  TPowerSystem& ps_;
  TInterface* interface_ = nullptr;
  TInterfaceElement* element_ = nullptr;
  TMessageSinkDialogPort sinkPort_;
  IObjectDialogPort* port_ = &sinkPort_;
  QButtonGroup* types_ = nullptr;
  QCheckBox* farEnd_ = nullptr;
  TfrmReturnObject* chooser_ = nullptr;
  QPushButton *insert_ = nullptr, *replace_ = nullptr, *delete_ = nullptr;
};

// The dialog on the element (null: a new one; then only Insert shows, else Replace and
// Delete), run modally; true when it closed with OK.
bool RunInterfaceElementDialog(TInterfaceElementOptions& dialog, TInterface& interface, TInterfaceElement* element);

}  // namespace ky
