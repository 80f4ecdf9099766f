// "Renumber Multi-Section Line Dummy Buses": a text file chosen by the user and handed to a
// renumbering routine the caller passes, which does and reports all its work itself; the
// status line then says whether it ran without errors. The dialog stays open after a run.
#pragma once

#include <QDialog>

#include <functional>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

namespace ky {

class TPowerSystem;

// Renumbers from the file; true when it ran without errors.
using TRenumberRoutine = std::function<bool(const std::string& fileName)>;

// The dummy-bus renumbering of the case's multi-section lines: problems go to the program
// log, a file that cannot be read is also shown as a message.
TRenumberRoutine MSLineDummyBusRenumbering(TPowerSystem& ps);
// The same for the star buses of the case's three-winding transformers.
TRenumberRoutine StarBusRenumbering(TPowerSystem& ps);

class TRenumberDummyBusDialog : public QDialog {
 public:
  TRenumberDummyBusDialog(QWidget* owner, const QString& fileTitle, const QString& caption, TRenumberRoutine routine);

  void BrowseClick();
  void RenumberClick();

  QLineEdit* FileName() const { return fileName_; }
  QLabel* Status() const { return status_; }

 private:
  QString fileTitle_;
  TRenumberRoutine routine_;
  QLineEdit* fileName_ = nullptr;
  QLabel* status_ = nullptr;
  QPushButton* browse_ = nullptr;
  QPushButton* close_ = nullptr;
};

// The dialog over the case, titled and captioned by the unit's button texts, shown modally.
void RunRenumberingDialog(QWidget* owner, TPowerSystem& ps, const char* unit, const char* captionKey,
                          const char* titleKey, TRenumberRoutine (*routine)(TPowerSystem&));

}  // namespace ky
