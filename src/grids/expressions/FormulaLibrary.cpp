/*
 * Loads the muparser and PCRE2 function tables on demand: each accessor keeps its library in a
 * function-local static, so loading is tried once and the outcome serves all later calls.
 */
#include "grids/expressions/FormulaLibrary.h"

namespace ky {

const TFormulaFunctions* FormulaFunctions() {
  static const TOnDemandLibrary<TFormulaFunctions> library =
      LoadOnDemandLibrary<TFormulaFunctions>(KY_MUPARSER_FILE, [](TFormulaFunctions& table, auto find) {
        KY_FORMULA_FUNCTIONS(KY_ON_DEMAND_FIND)
      });
  return library.Loaded ? &library.Functions : nullptr;
}

const TPatternFunctions* PatternFunctions(std::string& problem) {
  static const TOnDemandLibrary<TPatternFunctions> library =
      LoadOnDemandLibrary<TPatternFunctions>(KY_PCRE2_FILE, [](TPatternFunctions& table, auto find) {
        KY_PATTERN_FUNCTIONS(KY_ON_DEMAND_FIND)
      });
  // Copied at every call, so later callers get the reason too.
  problem = library.Problem;
  return library.Loaded ? &library.Functions : nullptr;
}

}  // namespace ky
