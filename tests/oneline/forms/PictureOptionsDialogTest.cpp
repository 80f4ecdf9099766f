// The picture options dialog: it shows the picture's entries with the uncropped size,
// applies typed entries, replaces the picture by a JPEG after the question, and saves
// the adjusted picture to a file of the chosen type.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>

#include <cstdlib>
#include <filesystem>

#include "oneline/OnelineTestSupport.h"
#include "oneline/forms/PictureOptionsDialog.h"
#include "oneline/forms/QtCanvas.h"
#include "support/TestMessageSinks.h"
#include "support/TestTempPath.h"

namespace ky::picture_options_test {

using namespace ky::oneline_test;

TEST(PictureOptionsDialogTest, EntriesShowApplyReplaceAndSave) {
  InstallQtImageDecoder();
  InstallQtImageEncoder();
  test::TQueuedAnswerSink sink;
  IKyMessageSink* previous = SetKyMessageSink(&sink);
  auto window = NewWindow();
  auto* picture = window->AddObject(std::make_unique<TImageObject>(window.get(), KyObjectModeIdle, 10, 90));
  picture->Pixels = TKyImage{40, 20, std::vector<std::int32_t>(800, 0x2040C0)};
  picture->Width = 30;  // a quarter cut off on the right
  picture->Height = 20;
  picture->CropRight = 0.25f;

  TImageObjectDisplayOptions dialog(nullptr, *picture);
  EXPECT_EQ(dialog.eWidth->text(), "40");
  EXPECT_EQ(dialog.eCropRight->text(), "25");
  EXPECT_EQ(dialog.rdImageType->text(), "Bitmap");
  EXPECT_EQ(dialog.erWidth->text(), "   40");
  EXPECT_TRUE(dialog.chkHasTransparentBackground->isEnabled());
  EXPECT_TRUE(dialog.rbNewBitmap->isChecked());
  dialog.rbNewJpeg->setChecked(true);
  EXPECT_FALSE(dialog.grpJpegCompression->isHidden());
  if (const char* folder = std::getenv("KY_FORM_IMAGES"))
    dialog.grab().save(QString::fromUtf8(folder) + "/PictureOptionsDialog.png");

  dialog.eCropRight->setText("50");
  dialog.eBrightness->setText("bright");  // no number: stays
  dialog.Apply();
  EXPECT_FLOAT_EQ(picture->CropRight, 0.5f);
  EXPECT_DOUBLE_EQ(picture->GetScaledWidth(), 20);  // 40 wide uncropped, half kept
  EXPECT_EQ(picture->Brightness, 50);

  // Replacing asks first; No keeps the picture.
  sink.answers = {KyResultNo};
  EXPECT_FALSE(dialog.ReplaceWithModified());
  EXPECT_EQ(picture->Format, TImageObject::Bitmap);
  sink.answers = {KyResultYes};
  dialog.trkbarJPEGQuality->setValue(40);
  ASSERT_TRUE(dialog.ReplaceWithModified());
  EXPECT_EQ(sink.boxes.size(), 2u);
  EXPECT_EQ(picture->Format, TImageObject::Jpeg);
  EXPECT_EQ(picture->Pixels.Width, 21);  // the kept half, its right edge column included
  EXPECT_EQ(dialog.rdImageType->text(), "JPEG");
  EXPECT_EQ(dialog.eCropRight->text(), "0");
  EXPECT_FALSE(dialog.chkHasTransparentBackground->isEnabled());

  // Saving: a name without extension takes the chosen entry's; the file holds the picture.
  const std::filesystem::path folder = test::UniqueTempPath("picture_options");
  std::filesystem::create_directories(folder);
  ASSERT_TRUE(dialog.SaveToFile(QString::fromStdString((folder / "copy").string()), false));
  const QImage saved(QString::fromStdString((folder / "copy.bmp").string()));
  EXPECT_EQ(saved.width(), 21);
  EXPECT_EQ(saved.height(), 20);
  std::filesystem::remove_all(folder);

  // The picture's options command opens the installed dialog.
  TImageObject* opened = nullptr;
  SetKyImageOptionsOpener([&](TImageObject& p) {
    opened = &p;
    return true;
  });
  EXPECT_TRUE(picture->SetDisplayOptions(0));
  EXPECT_EQ(opened, picture);
  SetKyImageOptionsOpener(nullptr);
  EXPECT_FALSE(picture->SetDisplayOptions(0));
  SetKyImageEncoder(nullptr);
  SetKyMessageSink(previous);
}

}  // namespace ky::picture_options_test
