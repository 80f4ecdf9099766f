// The units of the sensitivity fields: every field of every object type whose variable name
// names a sensitivity (dV/dQ included) says in its description what changes per what, with
// the unit in parentheses, as the listing of SaveObjectFields gives it to users.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "objects/ObjectFieldDescriptions.h"
#include "support/ScriptTestServices.h"
#include "support/TestCaptions.h"

namespace ky {
namespace sensitivity_field_units_test {

std::vector<std::string> Columns(const std::string& line) {
  std::vector<std::string> columns;
  std::size_t start = 0;
  for (std::size_t tab = line.find('\t'); tab != std::string::npos; tab = line.find('\t', start)) {
    columns.push_back(line.substr(start, tab - start));
    start = tab + 1;
  }
  columns.push_back(line.substr(start));
  return columns;
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

TEST(SensitivityFieldUnitsTest, EverySensitivityFieldOfEveryTypeStatesItsUnit) {
  test::RegisterScriptServices();
  const test::TProgramCaptions captions;
  TOPFSystem ps("units");
  std::string type;
  int checked = 0;
  std::set<std::string> types;
  std::set<std::string> fields;
  const std::vector<std::string> lines = KyListObjectFieldDescriptions(ps);
  for (std::size_t k = 1; k < lines.size(); ++k) {
    const std::vector<std::string> c = Columns(lines[k]);
    if (!c[0].empty()) type = c[0];
    if (c.size() < 6 || c[4] != "Real") continue;
    const std::string name = Lower(c[3]);
    if (name.find("sens") == std::string::npos && name.find("dvd") == std::string::npos) continue;
    SCOPED_TRACE(type + " " + c[3]);
    // The description as listed, in single quotes.
    ASSERT_GE(c[5].size(), 2u);
    const std::string description = c[5].substr(1, c[5].size() - 2);
    // The unit in parentheses (a device's bus field adds where the value comes from after it).
    std::size_t unitAt = std::string::npos;
    for (std::size_t open = description.find(" ("); open != std::string::npos; open = description.find(" (", open + 1)) {
      const std::size_t close = description.find(')', open);
      const std::string inside = description.substr(open + 2, close == std::string::npos ? 0 : close - open - 2);
      if (inside.find(" per ") != std::string::npos || inside.find("no unit") != std::string::npos) unitAt = open;
    }
    ASSERT_NE(unitAt, std::string::npos) << description;
    // A description that says more than the unit.
    EXPECT_GT(unitAt, 20u) << description;
    ++checked;
    types.insert(type);
    fields.insert(c[3].substr(0, c[3].find(':')));
  }
  // The listing reached the family: the bus, branch, group and option fields on their types.
  EXPECT_GE(checked, 100);
  EXPECT_GE(fields.size(), 25u);
  EXPECT_GE(types.size(), 25u);
}

}  // namespace sensitivity_field_units_test
}  // namespace ky
