// A device the case deletes is never handed back by the sensitivity windows, even before
// the case's change event reaches them.
#include <QLineEdit>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "analysis/sensitivity/forms/LODFForm.h"
#include "analysis/sensitivity/forms/LineLoadingReplicatorForm.h"
#include "analysis/sensitivity/forms/LineSenseForm.h"
#include "analysis/sensitivity/forms/SensitivityFormTest.h"
#include "analysis/sensitivity/forms/TLRForm.h"
#include "network/branches/TRLine.h"

namespace ky {
namespace {

class DeletedDeviceTest : public sensitivity_form_test::SensitivityFormTest {};

// Each row opens its window on the case, chooses the branch at its to end, lets the case
// delete it and tells whether the window then answers that nothing is chosen. The window
// is asked twice: before the deletion (it holds the branch) and after.
struct TDeletedDeviceRow {
  const char* Window;
  std::function<void(TPowerSystem&, TTRLine*, const std::function<void()>&, bool&, bool&)> Run;
};

template <class Form>
TDeletedDeviceRow DeletedDeviceWindow(const char* window, std::function<TKyObject*(Form&, TTRLine*)> ask) {
  return {window, [ask](TPowerSystem& ps, TTRLine* branch, const std::function<void()>& erase, bool& before,
                        bool& after) {
            Form form(nullptr, ps);
            form.ChooseBranch(branch, true);
            before = ask(form, branch) == branch;
            erase();
            after = ask(form, branch) == nullptr;
          }};
}

TEST_F(DeletedDeviceTest, TheWindowsAnswerNoneForADeletedBranch) {
  const std::vector<TDeletedDeviceRow> rows = {
      DeletedDeviceWindow<TLODFForm>("LODF", [](TLODFForm& f, TTRLine*) -> TKyObject* { return f.ChosenBranch(); }),
      DeletedDeviceWindow<TKyTLRForm>("TLR", [](TKyTLRForm& f, TTRLine*) { return f.ChosenDevice(); }),
      DeletedDeviceWindow<TKyLineSenseForm>("flow and voltage sensitivity",
                                            [](TKyLineSenseForm& f, TTRLine*) { return f.ChosenDevice(); }),
      // Its choice is seen through the present flow it shows.
      DeletedDeviceWindow<TfrmLineLoadingReplicator>(
          "line loading replicator", [](TfrmLineLoadingReplicator& f, TTRLine* b) -> TKyObject* {
            f.ShowPresentFlow(false);
            return f.PresentFlowEdit()->text().isEmpty() ? nullptr : b;
          }),
  };
  int skip = 0;
  for (const TDeletedDeviceRow& row : rows) {
    SCOPED_TRACE(row.Window);
    TTRLine* branch = ps_->FirstBranch();
    for (int i = 0; i < skip && branch; ++i) branch = branch->NextBranch();
    ++skip;
    ASSERT_NE(branch, nullptr);
    bool before = false, after = false;
    row.Run(*ps_, branch, [&] { ASSERT_TRUE(ps_->DeleteBranch(branch)); }, before, after);
    EXPECT_TRUE(before);
    EXPECT_TRUE(after);
  }
  EXPECT_TRUE(sink_.boxes.empty());
}

}  // namespace
}  // namespace ky
