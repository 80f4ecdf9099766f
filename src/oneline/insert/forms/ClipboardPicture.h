// The system clipboard as the diagram's paste reads it: a picture another program left
// there, and the mark of this program's own copy of diagram objects (its own MIME type), so
// that a paste after a copy here takes the copied objects, not an older picture.
#pragma once

#include <cstdint>
#include <vector>

#include "oneline/forms/DiagramClipboard.h"

namespace ky {

// At most this many pixels are taken from the clipboard.
inline constexpr long long KyMaxClipboardPicturePixels = 64ll * 1024 * 1024;

// The clipboard's picture as bitmap bytes; false without a picture, with the mark, or with
// a picture larger than the limit.
bool ClipboardPictureBytes(std::vector<std::uint8_t>& bitmap);
// Leaves the mark on the clipboard: a clipboard that holds it already (a diagram window put
// the copy's picture there with it) stays as it is, any other is cleared to the mark alone.
void MarkClipboardAsDiagramCopy();
// Whether the clipboard holds a picture of another program (without converting it).
bool ClipboardHoldsForeignPicture();

}  // namespace ky
