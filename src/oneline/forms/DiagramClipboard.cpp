#include "oneline/forms/DiagramClipboard.h"

#include <QMimeData>
#include <QString>

namespace ky {

QByteArray DiagramCopyMark() {
  QByteArray mark(KyDiagramCopyMarkSize, '\0');
  mark[0] = 1;
  return mark;
}

void AddDiagramCopyMark(QMimeData& data) { data.setData(QString::fromLatin1(KyDiagramCopyMimeType), DiagramCopyMark()); }

}  // namespace ky
