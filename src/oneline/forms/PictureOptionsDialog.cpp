/*
 * Builds the options dialog of a diagram picture and moves values between its controls and the
 * picture. LoadControls fills the controls from a set of option values, and Apply collects the
 * entries into such a set and hands it to ApplyImageObjectOptions. Replacing the image and saving
 * it to a file work on the picture at once, without waiting for OK. EditImageObjectOptions runs
 * the dialog modally, and InstallImageObjectOptionsDialog registers it as the program's opener.
 */
#include "oneline/forms/PictureOptionsDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "oneline/OnelineWindow.h"
#include "ui/MessageSink.h"
#include "ui/forms/QtText.h"

namespace ky {

namespace {

// Blanks around an entry are dropped here, so the code that applies the entries gets the bare text
// as UTF-8.
std::string S(const QLineEdit* edit) { return edit->text().trimmed().toStdString(); }

QLineEdit* ReadOnly(QWidget* parent, int characters) {
  auto* edit = new QLineEdit(parent);
  edit->setReadOnly(true);
  // The width leaves room for two more digits than asked plus 8 pixels of frame: for 5 characters
  // it is the width of seven zeros plus 8.
  edit->setMaximumWidth(edit->fontMetrics().horizontalAdvance(QString(characters + 2, '0')) + 8);
  return edit;
}

// A group of labelled edits, one a row.
QFormLayout* EditGroup(QWidget* parent, const QString& title, std::initializer_list<std::pair<const char*, QLineEdit**>> rows,
                       QBoxLayout* into) {
  auto* group = new QGroupBox(title, parent);
  auto* form = new QFormLayout(group);
  // Each pair carries the address of a dialog field, so the new edit is stored in that field as
  // its row is made. The group box is the parent and deletes the edits.
  for (const auto& [label, edit] : rows) {
    *edit = new QLineEdit(group);
    form->addRow(label, *edit);
  }
  into->addWidget(group);
  return form;
}

}  // namespace

TImageObjectDisplayOptions::TImageObjectDisplayOptions(QWidget* owner, TImageObject& picture)
    : TRootDialogNonKyForm(owner), picture_(picture) {
  setWindowTitle("Image Object Options");
  auto* layout = new QVBoxLayout(this);
  auto* columns = new QHBoxLayout;
  layout->addLayout(columns);

  QFormLayout* place = EditGroup(this, "Position and Size",
                                 {{"Left", &eLeft}, {"Top", &eTop}, {"Width", &eWidth}, {"Height", &eHeight}}, columns);
  // The layout's parent widget is the group box that EditGroup made, so the check box belongs to
  // the same group as the edits.
  chkImmobile = new QCheckBox("Immobile", place->parentWidget());
  place->addRow(chkImmobile);
  EditGroup(this, "Crop Percentage (0 to 99%)",
            {{"Left", &eCropLeft}, {"Right", &eCropRight}, {"Top", &eCropTop}, {"Bottom", &eCropBottom}}, columns);
  QFormLayout* look = EditGroup(this, "Appearance",
                                {{"Transparency (%)", &eTransparent}, {"Contrast", &eContrast}, {"Brightness", &eBrightness}},
                                columns);
  chkHasTransparentBackground = new QCheckBox("Use Fully Transparent Background", look->parentWidget());
  // Row 0 puts the box above the transparency edit, which EditGroup has already added.
  look->insertRow(0, chkHasTransparentBackground);

  auto* image = new QGroupBox("Image", this);
  auto* imageGrid = new QGridLayout(image);
  rdImageType = ReadOnly(image, 6);
  erWidth = ReadOnly(image, 5);
  erHeight = ReadOnly(image, 5);
  imageGrid->addWidget(new QLabel("Image Type", image), 0, 0);
  imageGrid->addWidget(rdImageType, 0, 1);
  imageGrid->addWidget(new QLabel("Width (pixels)", image), 0, 2);
  imageGrid->addWidget(erWidth, 0, 3);
  imageGrid->addWidget(new QLabel("Height (pixels)", image), 0, 4);
  imageGrid->addWidget(erHeight, 0, 5);
  auto* newType = new QGroupBox("New Image Type", image);
  auto* newTypeRow = new QHBoxLayout(newType);
  rbNewBitmap = new QRadioButton("Bitmap", newType);
  rbNewJpeg = new QRadioButton("JPEG", newType);
  newTypeRow->addWidget(rbNewBitmap);
  newTypeRow->addWidget(rbNewJpeg);
  imageGrid->addWidget(newType, 1, 0, 1, 2);
  grpJpegCompression = new QGroupBox("JPEG Compression", image);
  auto* jpegRow = new QHBoxLayout(grpJpegCompression);
  trkbarJPEGQuality = new QSlider(Qt::Horizontal, grpJpegCompression);
  trkbarJPEGQuality->setRange(1, 100);
  jpegRow->addWidget(trkbarJPEGQuality);
  imageGrid->addWidget(grpJpegCompression, 1, 2, 1, 4);
  auto* replace = new QPushButton("Replace Image with Modified Image", image);
  auto* save = new QPushButton("Save Image in File", image);
  imageGrid->addWidget(replace, 2, 0, 1, 3);
  imageGrid->addWidget(save, 2, 3, 1, 3);
  layout->addWidget(image);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  // A button with the apply role sends neither accepted nor rejected, so it needs its own
  // connection below and leaves the dialog open.
  auto* update = buttons->addButton("Update Image on Screen", QDialogButtonBox::ApplyRole);
  layout->addWidget(buttons);

  connect(rbNewJpeg, &QRadioButton::toggled, this, [this](bool on) { grpJpegCompression->setVisible(on); });
  // OK does not repaint here; EditImageObjectOptions does so once the dialog has closed.
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    Apply();
    accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(update, &QPushButton::clicked, this, [this] {
    Apply();
    Repaint();
  });
  connect(replace, &QPushButton::clicked, this, [this] { ReplaceWithModified(); });
  connect(save, &QPushButton::clicked, this, [this] {
    const QString bitmapFilter = "Bitmap (*.bmp)", jpegFilter = "Jpeg (*.jpg)";
    // The filter goes in as the preselected type and comes back as the one the user picked, which
    // decides the jpegEntry argument. An empty file name means the save dialog was cancelled.
    QString chosen = picture_.Format == TImageObject::Jpeg ? jpegFilter : bitmapFilter;
    const QString file =
        QFileDialog::getSaveFileName(this, windowTitle(), QString(), bitmapFilter + ";;" + jpegFilter, &chosen);
    if (!file.isEmpty()) SaveToFile(file, chosen == jpegFilter);
  });
  LoadControls();
}

void TImageObjectDisplayOptions::LoadControls() {
  const TImageObjectOptionValues v = LoadImageObjectOptions(picture_);
  eLeft->setText(Q(v.Left));
  eTop->setText(Q(v.Top));
  eWidth->setText(Q(v.Width));
  eHeight->setText(Q(v.Height));
  chkImmobile->setChecked(v.Immobile);
  // The crops run left, right, top, bottom, not in the order of the position edits; Entries writes
  // them back in the same order.
  eCropLeft->setText(Q(v.CropPercent[0]));
  eCropRight->setText(Q(v.CropPercent[1]));
  eCropTop->setText(Q(v.CropPercent[2]));
  eCropBottom->setText(Q(v.CropPercent[3]));
  chkHasTransparentBackground->setChecked(v.TransparentBackground);
  chkHasTransparentBackground->setEnabled(v.TransparentBackgroundEnabled);
  eTransparent->setText(Q(v.TransparencyPercent));
  eContrast->setText(Q(v.Contrast));
  eBrightness->setText(Q(v.Brightness));
  rdImageType->setText(Q(v.ImageType));
  // Numbers are padded on the left to five places, so 640 gets two leading blanks.
  erWidth->setText(QString::number(v.PixelWidth).rightJustified(5));
  erHeight->setText(QString::number(v.PixelHeight).rightJustified(5));
  // Both radio buttons are set because Qt does not let the checked one of an exclusive pair be
  // switched off directly; checking the other one does it.
  rbNewJpeg->setChecked(v.NewTypeJpeg);
  rbNewBitmap->setChecked(!v.NewTypeJpeg);
  trkbarJPEGQuality->setValue(v.JpegQuality);
  // The toggled signal comes only on a change, so a first load with the bitmap type would leave
  // the compression group showing without this line.
  grpJpegCompression->setVisible(v.NewTypeJpeg);
}

// Gathers only what Apply writes back. Image type and pixel size are display only, and the new
// type and JPEG quality count only in ReplaceWithModified, so they keep their defaults here.
TImageObjectOptionValues TImageObjectDisplayOptions::Entries() const {
  TImageObjectOptionValues v;
  v.Left = S(eLeft);
  v.Top = S(eTop);
  v.Width = S(eWidth);
  v.Height = S(eHeight);
  v.Immobile = chkImmobile->isChecked();
  v.CropPercent = {S(eCropLeft), S(eCropRight), S(eCropTop), S(eCropBottom)};
  v.TransparentBackground = chkHasTransparentBackground->isChecked();
  v.TransparencyPercent = S(eTransparent);
  v.Contrast = S(eContrast);
  v.Brightness = S(eBrightness);
  return v;
}

void TImageObjectDisplayOptions::Apply() { ApplyImageObjectOptions(picture_, Entries()); }

void TImageObjectDisplayOptions::Repaint() {
  if (picture_.Window) picture_.Window->RequestRepaint();
}

bool TImageObjectDisplayOptions::ReplaceWithModified() {
  if (KyMessageDlg(GetMsgText("ImageObjectDlg", "KYS_Msg_Permanentlychangeimageintonewformat"), KyDlgConfirmation,
                   KyBtnYes | KyBtnNo, 0, KyResultYes, false) != KyResultYes)
    return false;
  const bool jpeg = rbNewJpeg->isChecked();
  // Converts with the type and quality the controls show now. A conversion that fails returns
  // before the controls or the window are touched.
  if (!picture_.ConvertPicture(jpeg ? TImageObject::Jpeg : TImageObject::Bitmap, trkbarJPEGQuality->value()))
    return false;
  // Type and pixel size are read again from the converted picture. This refills every control, so
  // entries not yet applied give way to the picture's values.
  LoadControls();
  Repaint();
  return true;
}

bool TImageObjectDisplayOptions::SaveToFile(const QString& fileName, bool jpegEntry) {
  std::string error;
  // An empty result means that nothing was saved, and the error text then holds the reason to
  // show.
  if (SaveImageObjectPicture(picture_, fileName.toStdString(), jpegEntry, error).empty()) {
    KyMessageDlg(UTF8ToWide(error), KyDlgError, KyBtnOK, 0, KyResultOK, false);
    return false;
  }
  return true;
}

bool EditImageObjectOptions(QWidget* owner, TImageObject& picture) {
  TImageObjectDisplayOptions dialog(owner, picture);
  // Cancel skips only the apply that OK makes; changes already applied with "Update Image on
  // Screen" remain.
  if (dialog.exec() != QDialog::Accepted) return false;
  if (picture.Window) picture.Window->RequestRepaint();
  return true;
}

void InstallImageObjectOptionsDialog() {
  // The active window is asked for at each opening, so the dialog gets the owner that is current
  // then.
  SetKyImageOptionsOpener([](TImageObject& picture) { return EditImageObjectOptions(QApplication::activeWindow(), picture); });
}

}  // namespace ky
