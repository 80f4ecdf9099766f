// The column headers and field captions of every object type of a case, as the grids and
// the field chooser show them: none shows a caption store's stand-in key ("FLD::Gen_GenID",
// "HDR::Load_LoadID") or a secondary text's stand-in glued to it ("Own Percent 1Own
// Percent:1"). The test lists, per object type, the headers the caption files give no text
// for; KY_UNCAPTIONED_HEADERS names a file that takes the whole list.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyObject.h"
#include "support/TestCaptions.h"

namespace ky {
namespace element_headers_test {

bool HasStandIn(const std::u16string& text) {
  for (const char16_t* key : {u"FLD::", u"HDR::", u"DSC::"})
    if (text.find(key) != std::u16string::npos) return true;
  return false;
}

TEST(ElementHeadersTest, NoHeaderOrCaptionShowsAStandInAndTheUncaptionedOnesAreListed) {
  test::TProgramCaptions captions;
  TOPFSystem ps("headers");
  std::vector<std::string> bad, uncaptioned;
  std::map<std::string, int> perType;
  int fields = 0;
  for (const TKyObjectClass* cls : ps.RegisteredClasses()) {
    for (int ft = 1; ft <= KyMaxFieldType(); ++ft) {
      const auto type = static_cast<std::uint16_t>(ft);
      int highest = 0;
      for (int loc = 0; loc <= highest && loc < 4; ++loc) {
        const std::u16string caption = cls->SGGetFieldAvail(type, loc, highest, nullptr);
        if (caption.empty()) break;
        ++fields;
        const std::u16string header = cls->SGGetColHeader(type, loc, nullptr);
        const std::string var = KyObjectFieldVariableName(type, loc);
        const std::string where = cls->objectName() + " " + var + ": \"" + WideToUTF8(caption) + "\" / \"" +
                                  WideToUTF8(header) + "\"";
        if (HasStandIn(caption) || HasStandIn(header) || HasStandIn(cls->sgGetFieldDescription(type, loc)))
          bad.push_back(where);
        if (caption.find(FieldTypeCaption(type) + u":1") != std::u16string::npos && loc != 1) bad.push_back(where);
        const TKyObjectClass* declaring = cls->FieldDeclaringClass(type);
        if (!declaring || GetFieldHeader(declaring->objectName(), var).rfind(u"HDR::", 0) == 0) {
          uncaptioned.push_back(where);
          ++perType[cls->objectName()];
        }
      }
    }
  }
  EXPECT_GT(fields, 5000);
  EXPECT_TRUE(bad.empty()) << bad.size() << " texts, the first: " << bad.front();
  std::string summary;
  for (const auto& [name, count] : perType) summary += name + " " + std::to_string(count) + "; ";
  std::cout << uncaptioned.size() << " of " << fields << " headers have no text in the caption files: " << summary
            << '\n';
  if (const char* file = std::getenv("KY_UNCAPTIONED_HEADERS")) {
    std::ofstream out(file);
    for (const std::string& line : uncaptioned) out << line << '\n';
  }
}

}  // namespace element_headers_test
}  // namespace ky
