// The formula library (muparser, through its C interface), loaded when a formula is first
// compiled rather than linked: with the OpenMP runtime it brings it is 0.7 MB of every
// process's resident memory, and most runs compile no formula.
#pragma once

#include <muParserDLL.h>

#include "foundation/OnDemandLibrary.h"

namespace ky {

#define KY_FORMULA_FUNCTIONS(X) \
  X(mupCreate)                  \
  X(mupRelease)                 \
  X(mupSetExpr)                 \
  X(mupEval)                    \
  X(mupDefineFun1)              \
  X(mupDefineFun2)              \
  X(mupDefineFunUserData0)      \
  X(mupDefineMultFunUserData)   \
  X(mupDefineVar)               \
  X(mupGetExprVarNum)           \
  X(mupError)

struct TFormulaFunctions {
  KY_FORMULA_FUNCTIONS(KY_ON_DEMAND_POINTER)
};

// The library's functions, loaded at the first call (once a process, from any thread); null
// when it cannot be loaded, and then formulas are evaluated without it.
const TFormulaFunctions* FormulaFunctions();

}  // namespace ky
