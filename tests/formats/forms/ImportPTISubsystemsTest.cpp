// The subsystem participation options dialog on the offscreen platform: its starting
// choices, its title for a subsystem, what OK hands over, and that anything else changes
// nothing.
#include "formats/forms/ImportPTISubsystems.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include "formats/pti/PTIAuxiliaryFiles.h"
#include "ui/forms/FormsTestSupport.h"

namespace ky {
namespace import_pti_subsystems_test {

class ImportPTISubsystemsTest : public ky::testing::FormsTest {};

TEST_F(ImportPTISubsystemsTest, StartsWithGenerationAndIgnoringAndHandsOverOK) {
  TImportPTISubsystemForm dialog(nullptr);
  EXPECT_EQ(dialog.windowTitle(), QString("Insert PTI Subsystems into Injection Groups"));
  EXPECT_TRUE(dialog.rbAssignToGen()->isChecked());
  EXPECT_TRUE(dialog.rbIgnorePartPoint()->isChecked());
  EXPECT_FALSE(dialog.chkDoForAllSubs()->isChecked());
  dialog.SetSubsystemName("North");
  EXPECT_EQ(dialog.windowTitle(), QString("Subsystem North Participation Point Options"));

  TSubsystemImportOptions options;
  ky::testing::WhenModal([](QWidget* modal) {
    auto* form = static_cast<TImportPTISubsystemForm*>(modal);
    form->rbAssignToLoad()->setChecked(true);
    form->rbAddEquivalentLoad()->setChecked(true);
    form->chkDoForAllSubs()->setChecked(true);
    form->btnOK()->click();
  });
  TImportPTISubsystemForm::Ask(nullptr, "North", options);
  EXPECT_FALSE(options.AssignToGeneration);
  EXPECT_TRUE(options.AddEquivalentLoad);
  EXPECT_TRUE(options.SameForAll);

  // Closed otherwise, the options stay.
  ky::testing::WhenModal([](QWidget* modal) {
    auto* form = static_cast<TImportPTISubsystemForm*>(modal);
    form->rbAssignToGen()->setChecked(true);
    form->reject();
  });
  TImportPTISubsystemForm::Ask(nullptr, "South", options);
  EXPECT_FALSE(options.AssignToGeneration);
}

}  // namespace import_pti_subsystems_test
}  // namespace ky
