// The colour dialog with the program's custom colours.
#pragma once

#include <cstdint>
#include <optional>

class QWidget;

namespace ky {

// The colour dialog started on a colour (0x00BBGGRR; white when out of range) with the
// program's custom colours; a confirmed dialog's custom colours become the program's. The
// colour chosen, none when cancelled.
std::optional<std::int32_t> KyExecuteColorDialog(QWidget* parent, std::int32_t initial);

}  // namespace ky
