// The mark a copy of diagram objects leaves on the system clipboard beside its picture: a
// block under the program's own MIME type, so that a paste after a copy here takes the
// copied objects (kept in the process) and not the picture, and another program that reads
// the type knows a diagram copy is held.
#pragma once

#include <QByteArray>

class QMimeData;

namespace ky {

// The MIME type of the mark.
inline constexpr const char* KyDiagramCopyMimeType = "application/x-korvantine-graphic";
// The mark's block: 40 bytes, a little-endian 32-bit 1 first, the rest zero.
inline constexpr int KyDiagramCopyMarkSize = 40;
QByteArray DiagramCopyMark();
void AddDiagramCopyMark(QMimeData& data);

}  // namespace ky
