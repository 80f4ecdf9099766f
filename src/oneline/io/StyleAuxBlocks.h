// The SUBDATA blocks of the styles in auxiliary files: a screen object style's "ColorMap" and
// a geographic data view style's value maps.
#pragma once

namespace ky {

// Registers the blocks' handlers (start-up; repeated calls change nothing).
void RegisterStyleAuxSubDataHandlers();

}  // namespace ky
