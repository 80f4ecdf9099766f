// The save confirmation of a case whose power flow holds a run's transferred values: when
// the option asks (Always, on Save but not Save As, Never), what Cancel and the two save
// buttons store, and the restore button with and without a power flow saved before the run.
#include "stability/forms/TSSaveNagDialog.h"

#include <QButtonGroup>
#include <QPushButton>

#include <gtest/gtest.h>

#include "dialogs/forms/ModalRunner.h"
#include "stability/records/TSSolution.h"
#include "stability/run/Case9RunFixture.h"

namespace ky {
namespace ts_save_nag_dialog_test {

struct TFakeHolder : ITSPowerFlowHolder {
  bool Transferred = true;
  bool Saved = true;
  int Restores = 0;
  bool PowerFlowHoldsTransferredValues() const override { return Transferred; }
  bool HasSavedPowerFlow() const override { return Saved; }
  bool RestoreSavedPowerFlow() override {
    ++Restores;
    Transferred = false;
    return true;
  }
};

class TSSaveNagDialogTest : public test::Case9RunFixture {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(Case9RunFixture::SetUp());
    Ps.TSSolution().SetPowerFlowHolder(&holder_);
  }
  void TearDown() override {
    Ps.TSSolution().SetPowerFlowHolder(nullptr);
    Case9RunFixture::TearDown();
  }
  // Asks as the main window does; Answer drives the dialog. The number of dialogs shown.
  int Ask(bool isSaveAs, const std::function<void(TTSSaveNagDialog&)>& answer, bool& goesOn, bool& restored) {
    int shown = 0;
    const TModalRunner former = SetModalRunner([&](QDialog& dialog) {
      auto* nag = qobject_cast<TTSSaveNagDialog*>(&dialog);
      if (nag == nullptr) return static_cast<int>(QDialog::Rejected);
      ++shown;
      answer(*nag);
      return nag->result();
    });
    goesOn = KyConfirmTSCaseSave(nullptr, Ps, isSaveAs, restored);
    SetModalRunner(former);
    return shown;
  }
  TFakeHolder holder_;
};

TEST_F(TSSaveNagDialogTest, TheOptionDecidesWhenTheDialogAsks) {
  const struct {
    std::uint8_t Option;
    bool SaveAs;
    bool Asks;
  } cases[] = {{0, false, true}, {0, true, true}, {1, false, true}, {1, true, false}, {2, false, false}, {2, true, false}};
  for (const auto& c : cases) {
    Ps.TSSolution().Options().SaveConfirmation = c.Option;
    bool goesOn = false, restored = true;
    const int shown = Ask(c.SaveAs, [](TTSSaveNagDialog& d) { d.SaveTSClick(); }, goesOn, restored);
    EXPECT_EQ(shown, c.Asks ? 1 : 0) << int(c.Option) << " " << c.SaveAs;
    EXPECT_TRUE(goesOn);
    EXPECT_FALSE(restored);
  }
  // Without transferred values nothing is asked.
  Ps.TSSolution().Options().SaveConfirmation = 0;
  holder_.Transferred = false;
  bool goesOn = false, restored = false;
  EXPECT_EQ(Ask(false, [](TTSSaveNagDialog& d) { d.SaveTSClick(); }, goesOn, restored), 0);
  EXPECT_TRUE(goesOn);
}

TEST_F(TSSaveNagDialogTest, CancelStoresNothingAndTheSaveButtonsStoreTheChoice) {
  TTSOptionValues& o = Ps.TSSolution().Options();
  o.SaveConfirmation = 0;
  const auto never = [](TTSSaveNagDialog& d) { d.Confirm()->button(2)->click(); };
  bool goesOn = true, restored = true;
  // "Never" chosen, then Cancel: the save stops and the option stays.
  EXPECT_EQ(Ask(false, [&](TTSSaveNagDialog& d) {
              EXPECT_EQ(d.windowTitle().toStdString(), "Transient Stability Case Save Confirmation Dialog");
              EXPECT_EQ(d.Confirm()->checkedId(), 0);
              never(d);
              d.findChild<QPushButton*>(QStringLiteral("btnCancel"))->click();
            }, goesOn, restored),
            1);
  EXPECT_FALSE(goesOn);
  EXPECT_EQ(o.SaveConfirmation, 0);
  EXPECT_EQ(holder_.Restores, 0);

  // "First Restore Power Flow Model then Save" restores, stores the choice and saves.
  EXPECT_EQ(Ask(false, [&](TTSSaveNagDialog& d) {
              EXPECT_TRUE(d.RestoreAndSaveButton()->isEnabled());
              d.Confirm()->button(1)->click();
              d.RestoreAndSaveButton()->click();
            }, goesOn, restored),
            1);
  EXPECT_TRUE(goesOn);
  EXPECT_TRUE(restored);
  EXPECT_EQ(holder_.Restores, 1);
  EXPECT_EQ(o.SaveConfirmation, 1);

  // A power flow never captured before the run: the restore button is disabled.
  holder_.Transferred = true;
  holder_.Saved = false;
  o.SaveConfirmation = 0;
  EXPECT_EQ(Ask(true, [&](TTSSaveNagDialog& d) {
              EXPECT_FALSE(d.RestoreAndSaveButton()->isEnabled());
              never(d);
              d.findChild<QPushButton*>(QStringLiteral("btnSaveTS"))->click();
            }, goesOn, restored),
            1);
  EXPECT_TRUE(goesOn);
  EXPECT_FALSE(restored);
  EXPECT_EQ(o.SaveConfirmation, 2);
}

}  // namespace ts_save_nag_dialog_test
}  // namespace ky
