// The bus number and bus name lists of the run-mode device dialogs (generator, load,
// switched shunt): editable lists whose typed text is the find's entry, filled with the case's
// buses on the first drop-down of either; choosing an item other than the one shown when the
// list dropped runs the find of that list, as Enter does.
#pragma once

#include <functional>

#include <QString>

class QComboBox;
class QLineEdit;
class QWidget;

namespace ky {

class TPowerSystem;

class TKyBusDropDowns {
 public:
  // Names: the object names of the two lists and of their edits.
  TKyBusDropDowns(QWidget* parent, const char* numberName, const char* nameName);
  QComboBox* Numbers() const { return numbers_; }
  QComboBox* Names() const { return names_; }
  QLineEdit* NumberEdit() const;
  QLineEdit* NameEdit() const;
  // The case whose buses fill the lists (read at the first drop-down).
  std::function<TPowerSystem*()> Case;
  std::function<void()> FindByNumber;
  std::function<void()> FindByName;
  // Both lists from the case once (the number list: every bus's number; the name list: the
  // names that are not blank, in bus-number order); the typed texts stay.
  void Fill();
  // The shown bus's number and name as the entries; in filled lists their items are selected.
  void Show(const QString& number, const QString& name);

 private:
  QComboBox* numbers_ = nullptr;
  QComboBox* names_ = nullptr;
  bool filled_ = false;
  int droppedItem_ = -1;
};

}  // namespace ky
