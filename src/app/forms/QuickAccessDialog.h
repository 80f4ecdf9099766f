// "Customize Quick Access Toolbar": the commands the edition offers, by category, on the left;
// the quick-access bar's commands in their order on the right. Add puts the chosen command at
// the bar's end (once), Remove takes the chosen one off, Move Up and Move Down move it; the
// bar may stand above or below the ribbon.
#pragma once

#include <QDialog>

#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QListWidget;
class QPushButton;

namespace ky {

class TKyRibbonModel;

class TKyQuickAccessDialog : public QDialog {
  Q_OBJECT

 public:
  TKyQuickAccessDialog(const TKyRibbonModel& model, const std::vector<std::string>& commands, bool below,
                       QWidget* parent);

  // The bar's commands as the dialog holds them, and whether it goes below the ribbon.
  std::vector<std::string> Commands() const { return commands_; }
  bool Below() const;

  QComboBox* Categories() const { return categories_; }
  QListWidget* Offered() const { return offered_; }
  QListWidget* OnBar() const { return onBar_; }
  QPushButton* AddButton() const { return add_; }
  QPushButton* RemoveButton() const { return remove_; }
  QPushButton* UpButton() const { return up_; }
  QPushButton* DownButton() const { return down_; }
  QCheckBox* BelowBox() const { return below_; }
  // Chooses the offered command of the name (its category shown first); false when none.
  bool ChooseOffered(const std::string& name);

 private:
  void FillOffered();
  void FillBar(int current);
  void UpdateButtons();
  void Move(int by);

  const TKyRibbonModel& model_;
  std::vector<std::string> offered_names_;
  std::vector<std::string> commands_;
  QComboBox* categories_ = nullptr;
  QListWidget* offered_ = nullptr;
  QListWidget* onBar_ = nullptr;
  QPushButton* add_ = nullptr;
  QPushButton* remove_ = nullptr;
  QPushButton* up_ = nullptr;
  QPushButton* down_ = nullptr;
  QCheckBox* below_ = nullptr;
};

}  // namespace ky
