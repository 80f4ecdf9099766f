// The column headers and field captions of every object type of a case, as the grids and
// the field chooser show them: none shows a caption store's stand-in key ("FLD::Gen_GenID",
// "HDR::Load_LoadID") or a secondary text's stand-in glued to it ("Own Percent 1Own
// Percent:1"). The test lists, per object type, the headers the caption files give no text
// for; KY_UNCAPTIONED_HEADERS names a file that takes the whole list.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "case/OPFSystem.h"
#include "support/FieldHeaderAudit.h"
#include "support/TestCaptions.h"

namespace ky {
namespace element_headers_test {

TEST(ElementHeadersTest, NoHeaderOrCaptionShowsAStandInAndTheUncaptionedOnesAreListed) {
  test::TProgramCaptions captions;
  TOPFSystem ps("headers");
  test::TFieldHeaderAudit audit;
  audit.Walk(ps.RegisteredClasses(), nullptr);
  EXPECT_GT(audit.Fields, 5000);
  EXPECT_TRUE(audit.Bad.empty()) << audit.Bad.size() << " texts, the first: " << audit.Bad.front();
  std::cout << audit.Uncaptioned.size() << " of " << audit.Fields
            << " headers have no text in the caption files: " << audit.Summary() << '\n';
  if (const char* file = std::getenv("KY_UNCAPTIONED_HEADERS")) {
    std::ofstream out(file);
    for (const std::string& line : audit.Uncaptioned) out << line << '\n';
  }
}

}  // namespace element_headers_test
}  // namespace ky
