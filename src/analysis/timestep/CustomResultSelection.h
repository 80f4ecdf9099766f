// Storing a custom result choice made in the selection dialog: per kind the chosen objects
// and the field list (field ids and locations). A kind whose objects or fields differ from
// the list's definition is changed; its stored values are cleared in every point, since they
// no longer match the columns.
#pragma once

#include <array>
#include <vector>

#include "analysis/timestep/TimePointList.h"

namespace ky {

class TPowerSystem;

using TKyCustomResultChoice = std::array<TKyCustomResultDefinition, KyCustomResultKinds>;
using TKyCustomResultChanges = std::array<bool, KyCustomResultKinds>;

// The list's present choice.
TKyCustomResultChoice PresentCustomResultChoice(const TKyOPFTimePointList& list);

// Stores Choice into the list and clears the stored results of the kinds that changed;
// answers which kinds changed.
TKyCustomResultChanges StoreCustomResultChoice(TKyOPFTimePointList& list, const TKyCustomResultChoice& choice);

// The memory estimate of a choice over the list's points (TimeStepResultsSummary.h).
long long CustomResultChoiceMemoryMB(const TKyCustomResultChoice& choice, int points);

// The pages of the selection dialog and of the form's result pages, in their order, each
// with its kind, caption, selection group caption and field list label.
struct TKyCustomResultPage {
  TKyCustomResultKind Kind;
  const char* Caption;
  const char* SelectCaption;
  const char* FieldsCaption;
};
const std::vector<TKyCustomResultPage>& CustomResultPages();
// The case's objects a kind chooses from (lines without, transformers only the
// transformer branches).
std::vector<TKyObject*> CustomResultCandidates(const TPowerSystem& ps, TKyCustomResultKind kind);

}  // namespace ky
