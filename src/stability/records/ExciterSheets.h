// The sheets of the exciter models: what a model is (name, id, engine class, foreign
// support, its parameters with their defaults and checks, its GE record order and the
// defaults of the GE positions a record may leave out). The record classes read their
// model's sheet; the sheets of one family of models stand together in one file.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "stability/records/TSGenericObject.h"

namespace ky::exciter_sheets {

// The kinds of parameter check of the family: the step check (2 time steps, zero allowed or
// not), the positive check, and a range of "usually" bounds with its own time-step factor.
enum class TCheckKind : std::uint8_t { None, Step, StepZero, Positive, Range };

struct TCheck {
  TCheckKind Kind = TCheckKind::None;
  bool HasLower = false;
  double Lower = 0;
  bool HasUpper = false;
  double Upper = 0;
  bool ZeroAllowed = false;
  std::uint8_t Steps = 0;
};

constexpr TCheck kNo{};
constexpr TCheck kStep{TCheckKind::Step};
constexpr TCheck kStepZ{TCheckKind::StepZero};
constexpr TCheck kPos{TCheckKind::Positive};

constexpr TCheck Range(bool hasLower, double lower, bool hasUpper, double upper, bool zero, std::uint8_t steps = 0) {
  return {TCheckKind::Range, hasLower, lower, hasUpper, upper, zero, steps};
}

// No bound of its own, zero allowed, 2 time steps (a hard lower bound of 2 dt with a time
// step); the filter check warns above 0.5 besides.
constexpr TCheck kBareStep = Range(false, 0, false, 0, true, 2);
constexpr TCheck kFilter = Range(false, 0, true, 0.5, true, 2);
// The bare step check with zero refused.
constexpr TCheck kBareStepNZ = Range(false, 0, false, 0, false, 2);

// One parameter: field variable name, sub-index, default, check.
struct TParam {
  const char* Field;
  int Sub;
  double Default;
  TCheck Check = kNo;
};

// A GE position a record may leave out: the value it takes (or the value found at another
// GE position) and the note the GE reader reports ("" none; with a copied value the note
// is its start, followed by the value and "]").
struct TGEMissing {
  int Position;
  double Value;
  int CopyFrom;  // 0: Value
  const char* Note;
};

struct TExciterSheet {
  const char* Type;
  const char* Foreign;  // "": the model type
  int Id;
  unsigned Support;
  bool Fully;
  const char* Engine;
  int MinSingles;  // below 0: every parameter
  // The integer parameters first, then the floating-point ones.
  std::vector<TParam> Params;
  std::vector<int> GEPositions = {};
  bool GEDifferent = false;
  std::vector<TGEMissing> Missing = {};
  int Integers = 0;
  // The parameters listed in grids and files; the record holds every parameter of the
  // sheet, and those past the first Listed have no field (below 0: every one listed).
  int Listed = -1;
  // The number of parameters listed as the model gives it, when it differs from the
  // parameters it holds (below 0: as Listed says).
  int ListedCount = -1;
  int GEMin = -1;  // below 0: MinSingles and the integers
  // Field types found at an index besides their own parameter.
  std::vector<std::pair<const char*, int>> Aliases = {};
  // Field types held at one sub-index that report no highest sub-index.
  std::vector<const char*> WithoutHighest = {};
  // The BPA cards: 'E' the E card, 'A' and 'B' the two layouts of the F and FZ cards, 0 none;
  // the card field of each parameter (n on the first card, 100 + n on the FZ card).
  char CardLayout = 0;
  std::vector<int> CardFields = {};
};

constexpr unsigned kPTI = KyTSSupportOwn | KyTSSupportPTI;
constexpr unsigned kGE = KyTSSupportOwn | KyTSSupportGE;
constexpr unsigned kBoth = KyTSSupportOwn | KyTSSupportPTI | KyTSSupportGE;
constexpr unsigned kGEBPA = KyTSSupportOwn | KyTSSupportGE | KyTSSupportBPA;
constexpr unsigned kPTIBPA = KyTSSupportOwn | KyTSSupportPTI | KyTSSupportBPA;

// The sheets of each family: the simplified and SCRX exciters with the IEEE, ESDC, EXDC and
// rotating-rectifier types; the AC exciters; the static exciters with the further models.
void AddDCExciterSheets(std::vector<TExciterSheet>& sheets);
void AddACExciterSheets(std::vector<TExciterSheet>& sheets);
void AddStaticExciterSheets(std::vector<TExciterSheet>& sheets);
// The BPA card records: the E-card types and the F-card types of both layouts.
void AddBPAExciterSheets(std::vector<TExciterSheet>& sheets);

// The sheet of an exciter record's model; null for a record of no sheet.
const TExciterSheet* SheetOfRecord(const TTSGenericObject& record);

}  // namespace ky::exciter_sheets
