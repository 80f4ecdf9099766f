// The formula library (muparser, through its C interface) and the pattern library (PCRE2)
// of the value mappings, each loaded when first used rather than linked: with the OpenMP
// runtime muparser brings they are 0.8 MB of every process's resident memory, and most runs
// compile no formula and match no pattern.
#pragma once

#define PCRE2_CODE_UNIT_WIDTH 8
#include <muParserDLL.h>
#include <pcre2.h>

#include <string>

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

// The 8-bit functions of PCRE2 under their own names.
#define KY_PATTERN_FUNCTIONS(X)              \
  X(pcre2_compile_8)                         \
  X(pcre2_code_free_8)                       \
  X(pcre2_get_error_message_8)               \
  X(pcre2_match_data_create_from_pattern_8)  \
  X(pcre2_match_data_free_8)                 \
  X(pcre2_match_8)

struct TPatternFunctions {
  KY_PATTERN_FUNCTIONS(KY_ON_DEMAND_POINTER)
};

// The same for the pattern library; null with the reason in problem when it cannot be loaded.
const TPatternFunctions* PatternFunctions(std::string& problem);

}  // namespace ky
