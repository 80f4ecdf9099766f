/*
 * Tells a picture from another program apart from this program's own diagram copy by a MIME mark,
 * and turns such a picture into BMP bytes for pasting.
 */
#include "oneline/insert/forms/ClipboardPicture.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

namespace ky {

bool ClipboardPictureBytes(std::vector<std::uint8_t>& bitmap) {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  if (!data || data->hasFormat(KyDiagramCopyMimeType) || !data->hasImage()) return false;
  const QImage image = qvariant_cast<QImage>(data->imageData());
  // Widened before multiplying, so a huge picture cannot overflow int; 8192 by 8192 is exactly the
  // limit and still passes.
  if (image.isNull() || static_cast<long long>(image.width()) * image.height() > KyMaxClipboardPicturePixels)
    return false;
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!image.convertToFormat(QImage::Format_RGB888).save(&buffer, "BMP")) return false;
  bitmap.assign(bytes.begin(), bytes.end());
  return true;
}

bool ClipboardHoldsForeignPicture() {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  return data && !data->hasFormat(KyDiagramCopyMimeType) && data->hasImage();
}

void MarkClipboardAsDiagramCopy() {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (const QMimeData* held = clipboard->mimeData(); held && held->hasFormat(KyDiagramCopyMimeType)) return;
  auto* data = new QMimeData;
  AddDiagramCopyMark(*data);
  // The clipboard takes ownership of the data and replaces all it held.
  clipboard->setMimeData(data);
}

}  // namespace ky
