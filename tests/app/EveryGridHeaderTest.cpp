// The headers and captions of every object type a grid of the program can list once the
// program has started: the case's registered types with the stability engine's model types,
// the types its filters and field lists reach through the related types, and the display
// objects of a case diagram. None shows a caption store's stand-in or a glued secondary text;
// the count of headers without a text in the caption files is reported per type.
#include <gtest/gtest.h>

#include <array>
#include <iostream>

#include "app/shell/AppStartup.h"
#include "case/OPFSystem.h"
#include "oneline/NWinDataModel.h"
#include "oneline/caseview/KyForm.h"
#include "support/FieldHeaderAudit.h"
#include "support/TestCaptions.h"

namespace ky {
namespace every_grid_header_test {

TEST(EveryGridHeaderTest, NoTypeAGridListsShowsAStandInOrAGluedSuffix) {
  RunProgramStartup();
  test::TProgramCaptions captions;
  TOPFSystem ps("headers");
  TKyForm diagram(std::array<float, 4>{0, 400, 0, 300}, &ps);
  ASSERT_NE(diagram.GetDisplayModel(), nullptr);
  test::TFieldHeaderAudit caseTypes;
  caseTypes.Walk(ps.RegisteredClasses(), &ps);
  test::TFieldHeaderAudit audit;
  audit.Walk(ps.RegisteredClasses(), &ps);
  audit.Walk(ps.GetAllRelatedClasses(), &ps);
  audit.Walk(diagram.GetDisplayModel()->RegisteredClasses(), diagram.GetDisplayModel());
  EXPECT_GT(audit.Fields, caseTypes.Fields);  // the diagram's types add their own
  EXPECT_TRUE(audit.Bad.empty()) << audit.Bad.size() << " texts, the first: " << audit.Bad.front();
  std::cout << audit.Uncaptioned.size() << " of " << audit.Fields
            << " headers have no text in the caption files: " << audit.Summary() << '\n';
}

}  // namespace every_grid_header_test
}  // namespace ky
