// The defaults a GE record's missing positions take, from a model's table: a row of the
// position sets its value on the record and answers the note the reader shows.
#pragma once

#include <string>

#include "stability/records/TSGenericObject.h"

namespace ky {

// Rows with a Position, a Value and a Note; empty when the table has no row of the position.
template <class Rows>
std::string SetMissingDefaultFromTable(TTSGenericObject& record, const Rows& rows, int geIndex) {
  for (const auto& row : rows)
    if (row.Position == geIndex) {
      record.SetParameterValueByGEIndex(geIndex, row.Value);
      return row.Note;
    }
  return {};
}

}  // namespace ky
