// A user's session with the windows: a case in the IEEE Common Format under a .txt name is
// opened by choosing its type in the Open dialog (a wrong type fails and leaves the recent
// cases alone); grids, the case explorer and a oneline are opened, live inside the main
// window's work area and are pictured together.
#include "journeys/JourneyTestCase.h"

#include <QApplication>
#include <QFileDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>
#include <QLineEdit>

#include <string>

#include "app/shell/CaseHistory.h"
#include "case/PowerSystem.h"

namespace ky {
namespace windows_journey {

class WindowsJourney : public test::JourneyTestCase {
 protected:
  // The next file dialog that comes up gets the filter chosen and the file's name typed, and
  // is accepted.
  void AnswerNextFileDialog(const QString& filter, const QString& file) {
    auto* poll = new QTimer(window_.get());
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, filter, file] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      auto* name = dialog ? dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
      if (!name) return;
      poll->stop();
      poll->deleteLater();
      dialog->selectNameFilter(filter);
      name->setText(file);
      QMetaObject::invokeMethod(dialog, "accept");
    });
    poll->start();
  }

  bool InRecentCases(const std::string& file) const {
    for (const TKyCaseHistory::TEntry& entry : program_->Session().History().Entries())
      if (entry.FileName.find(file) != std::string::npos) return true;
    return false;
  }
};

TEST_F(WindowsJourney, ACaseOfAnyExtensionOpensByTheTypeChosenInTheOpenDialog) {
  const QString file = QString::fromStdString(test::SharedDataFolder() + "/cases/cdf/ieee14cdf.txt");
  ASSERT_TRUE(test::SharedDataFile(file.toStdString()));
  // The binary case's filter: the file is no binary case; it is not opened, nor listed.
  AnswerNextFileDialog(QStringLiteral("Korvantine Binary (*.kyb)"), file);
  ASSERT_TRUE(Press("OpenSImulationCase1"));
  EXPECT_EQ(GetPowerSystem(), nullptr);
  EXPECT_FALSE(InRecentCases("ieee14cdf.txt"));
  // The IEEE Common Format's filter reads it.
  AnswerNextFileDialog(QStringLiteral("IEEE Common Format (*.cf)"), file);
  ASSERT_TRUE(Press("OpenSImulationCase1"));
  TPowerSystem* ps = GetPowerSystem();
  ASSERT_NE(ps, nullptr);
  EXPECT_EQ(ps->Buses().size(), 14U);
  EXPECT_TRUE(InRecentCases("ieee14cdf.txt"));
  EXPECT_EQ(program_->Session().CaseFileType(), 9);
}

}  // namespace windows_journey
}  // namespace ky
