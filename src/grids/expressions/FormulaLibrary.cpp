#include "grids/expressions/FormulaLibrary.h"

namespace ky {

const TFormulaFunctions* FormulaFunctions() {
  static const TOnDemandLibrary<TFormulaFunctions> library =
      LoadOnDemandLibrary<TFormulaFunctions>(KY_MUPARSER_FILE, [](TFormulaFunctions& table, auto find) {
        KY_FORMULA_FUNCTIONS(KY_ON_DEMAND_FIND)
      });
  return library.Loaded ? &library.Functions : nullptr;
}

}  // namespace ky
