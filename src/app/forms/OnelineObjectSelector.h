// What the case onelines ask of the window and the user: the choice among several entries
// (which circuit a newly drawn line stands for), and the window over a oneline's list of
// found objects (after an equipment move, the objects moved) whose entries select and centre
// their symbols. Installed with the main window; the equipment mover's recent transfers use
// the same lists.
#pragma once

#include <QDialog>

#include <string>

class QListWidget;

namespace ky {

class TKyForm;
class TKyMainWindow;

// The window over a oneline's found objects: one entry each, by description; choosing one
// selects the symbols linked to its object on the oneline and centres the view on the first.
class TfrmFoundObjects : public QDialog {
  Q_OBJECT

 public:
  TfrmFoundObjects(QWidget* owner, TKyForm& oneline);

  // The entries from the oneline's list.
  void Refresh();
  // Selects and centres the entry's symbols; answers how many were selected.
  int ChooseEntry(int row);
  QListWidget* Entries() const { return entries_; }
  TKyForm& Oneline() const { return oneline_; }

 private:
  TKyForm& oneline_;
  QListWidget* entries_ = nullptr;
};

// The shown window of the oneline, null when it shows none.
TfrmFoundObjects* FoundObjectsWindowOf(const TKyForm& oneline);

// Installs the onelines' choices and found-object windows, and the mover's recent transfers.
void InstallOnelineObjectSelector(TKyMainWindow& window);

}  // namespace ky
