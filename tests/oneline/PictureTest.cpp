// Pictures: cropping draws only the kept source pixels, old records read without the
// adjustment block, embedded sizes are bounded, and auxiliary writes stay in their folder
// without replacing files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "OnelineTestSupport.h"
#include "oneline/OnelineFileCodes.h"
#include "oneline/OnelineWindow.h"
#include "oneline/Picture.h"
#include "oneline/PictureOptions.h"
#include "support/TestTempPath.h"

namespace ky::picture_test {

using namespace ky::oneline_test;

// Cropping is by fraction of the source picture: 0.25 of 200 columns cuts 50 of them, whatever
// size the object is shown at. Draw then hands the canvas a picture that holds just the kept
// columns, so its source rectangle starts at 0 again and not at 50.
TEST(PictureTest, ALeftCropDrawsTheKeptColumnsOnly) {
  auto window = NewWindow();
  TImageObject picture(window.get(), KyObjectModeIdle, 0, 100);
  picture.Pixels = TKyImage{200, 10, std::vector<std::int32_t>(2000, 0)};
  picture.Width = 100;
  picture.Height = 10;
  picture.CropLeft = 0.25f;
  EXPECT_EQ(picture.CropRectangle(200, 10).Left, 50);
  TKyRecordingCanvas canvas;
  picture.Draw(canvas, false);
  ASSERT_EQ(canvas.Calls.size(), 1u);
  // The cropped picture holds source columns 50 to 199 (150 columns), drawn whole.
  EXPECT_EQ(canvas.Calls[0].Source.Left, 0);
  EXPECT_EQ(canvas.Calls[0].Source.Right, 149);
  // The crop is cleared so that source pixel 0, changed below, is among the kept ones. Brightness
  // 50 leaves a channel as it is, and 60 lies ten steps above it: 0x10 + 0x33 = 0x43.
  picture.CropLeft = 0;
  picture.Brightness = 60;
  picture.Pixels.Pixels[0] = 0x101010;
  EXPECT_EQ(picture.Adjusted().At(0, 0), 0x434343);  // + round(10 x 5.1) = 51 a channel
}

TEST(PictureTest, RecordsCarryTheirBlocksByDateAndBoundThePicture) {
  auto window = NewWindow();
  TImageObject picture(window.get(), KyObjectModeIdle, 0, 100);
  picture.Encoded = {1, 2, 3};
  picture.Brightness = 70;
  picture.FileName = "map.bmp";
  // Starts as true so that the assertion below holds only if the reader itself reports success.
  bool failed = true;
  auto now = ReadObject(*window, KyOnelineCodePicture, RecordBytes(picture, KyOnelineCurrentFormatIndex), &failed);
  ASSERT_FALSE(failed);
  auto* back = dynamic_cast<TImageObject*>(now.get());
  EXPECT_EQ(back->Encoded, picture.Encoded);
  EXPECT_EQ(back->Brightness, 70);
  EXPECT_EQ(back->FileName, "map.bmp");

  // 38900: no adjustment block, so brightness and contrast read 50.
  std::vector<std::uint8_t> bytes = PokePartDated(*window, 38900);
  // Sizes as 32-bit reals, a 16-bit style, the stack level; format, flags, two bytes.
  const TBytes tail = TBytes().F32(10).F32(10).I16(6).I16(0).I16(0).I8(0).I8(0).I32(2).I8(7).I8(8);
  // The tail follows the part shared with other objects, so both must match the layout of format
  // 38900 byte for byte. Its last fields are the size 2 and the two picture bytes 7 and 8.
  bytes.insert(bytes.end(), tail.Data().begin(), tail.Data().end());
  auto old = ReadObject(*window, KyOnelineCodePicture, bytes, &failed);
  ASSERT_FALSE(failed);
  EXPECT_EQ(dynamic_cast<TImageObject*>(old.get())->Brightness, 50);
  EXPECT_EQ(dynamic_cast<TImageObject*>(old.get())->Encoded, (std::vector<std::uint8_t>{7, 8}));

  // A size beyond the bound fails without allocating it.
  bytes.resize(bytes.size() - 6);
  // The six bytes just cut off were the 32-bit size and the two picture bytes. The largest signed
  // 32-bit size takes their place with no data behind it.
  const TBytes huge = TBytes().I32(0x7FFFFFFF);
  bytes.insert(bytes.end(), huge.Data().begin(), huge.Data().end());
  ReadObject(*window, KyOnelineCodePicture, bytes, &failed);
  EXPECT_TRUE(failed);
}

TEST(PictureTest, AuxiliaryWritesStayInTheFolderAndReplaceNothing) {
  const std::filesystem::path folder = test::UniqueTempPath("pictures");
  std::filesystem::create_directories(folder);
  // The temporary stream closes at the end of this statement, so the text is on disk before a
  // picture is written.
  std::ofstream(folder / "Image_1.bmp") << "kept";
  auto window = NewWindow();
  std::vector<std::string> names;
  // Each picture is written before the next one is named. Image_1.bmp is taken from the start and
  // the first picture takes Image_2.bmp, so the second must go on to Image_3.bmp. The third keeps
  // only the last part of its path.
  for (const char* stored : {"", "", "../../outside.bmp"}) {
    TImageObject picture(window.get(), KyObjectModeIdle, 0, 100);
    picture.Encoded = {1, 2};
    picture.FileName = stored;
    std::string error;
    ASSERT_TRUE(picture.BeforeAuxWrite(folder, error)) << error;
    // BeforeAuxWrite stores the name it settled on back in the picture, so the names are collected
    // after the call.
    names.push_back(picture.FileName);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Image_2.bmp", "Image_3.bmp", "outside.bmp"}));
  std::ifstream kept(folder / "Image_1.bmp");
  std::string text;
  kept >> text;
  EXPECT_EQ(text, "kept");
  EXPECT_TRUE(std::filesystem::exists(folder / "outside.bmp"));
  std::filesystem::remove_all(folder);
}

TEST(PictureTest, OptionsShowTheUncroppedSizeAndApplyOnlyValidEntriesInOneUndoGroup) {
  auto window = NewWindow();
  TImageObject picture(window.get(), KyObjectModeIdle, 10, 90);
  picture.Pixels = TKyImage{200, 10, std::vector<std::int32_t>(2000, 0)};
  picture.Width = 75;  // a quarter cut off on the left
  picture.Height = 10;
  picture.CropLeft = 0.25f;
  // The object holds the width left after the crop, while the options show the width before it: 75
  // / (1 - 0.25) = 100.
  TImageObjectOptionValues values = LoadImageObjectOptions(picture);
  EXPECT_EQ(values.Width, "100");
  EXPECT_EQ(values.CropPercent[0], "25");
  EXPECT_EQ(values.ImageType, "Bitmap");
  EXPECT_TRUE(values.TransparentBackgroundEnabled);
  EXPECT_EQ(values.PixelWidth, 200);

  values.Left = "left";       // no number: the position stays
  values.Width = "200";
  values.CropPercent[0] = "50";
  values.TransparencyPercent = "50";
  values.Contrast = "high";   // no number: stays
  values.Brightness = "150";  // at most 100
  // Taken before the options are applied, so that the entries they add can be compared with the
  // size of the top undo group.
  const int before = window->UndoStack().EntryCount();
  ApplyImageObjectOptions(picture, values);
  EXPECT_EQ(picture.X, 10);
  EXPECT_FLOAT_EQ(picture.CropLeft, 0.5f);
  // 200 x (1 - 0.5) = 100: the new crop is applied to the entered width, not to the old one.
  EXPECT_DOUBLE_EQ(picture.GetScaledWidth(), 100);  // the entered width less the crop
  EXPECT_EQ(picture.Transparency, 127);  // 50 x 2.55 lies just below 127.5 in binary
  EXPECT_EQ(picture.Contrast, 50);
  EXPECT_EQ(picture.Brightness, 100);
  ASSERT_GT(window->UndoStack().EntryCount(), before);
  // If the group were smaller than the number of entries added, the single undo below would take
  // back only some of the changes.
  EXPECT_EQ(window->UndoStack().TopGroupSize(), window->UndoStack().EntryCount() - before);
  window->UndoLastGroup();
  EXPECT_FLOAT_EQ(picture.CropLeft, 0.25f);
  EXPECT_EQ(picture.Transparency, 0);
  EXPECT_EQ(picture.Brightness, 50);
  EXPECT_DOUBLE_EQ(picture.GetScaledWidth(), 75);
}

TEST(PictureTest, ConvertingKeepsTheAdjustedPixelsAndResetsTheAdjustments) {
  auto window = NewWindow();
  TImageObject picture(window.get(), KyObjectModeIdle, 0, 100);
  picture.Pixels = TKyImage{200, 10, std::vector<std::int32_t>(2000, 0x101010)};
  picture.Width = 75;
  picture.Height = 10;
  picture.CropLeft = 0.25f;
  picture.Brightness = 60;
  picture.Transparency = 40;
  // A failed conversion must leave the picture as it was, crop included.
  EXPECT_FALSE(picture.ConvertPicture(TImageObject::Jpeg, 40));  // no encoder
  EXPECT_FLOAT_EQ(picture.CropLeft, 0.25f);
  bool askedJpeg = false;
  int askedQuality = 0;
  SetKyImageEncoder([&](const TKyImage& image, bool jpeg, int quality, std::vector<std::uint8_t>& bytes) {
    askedJpeg = jpeg;
    askedQuality = quality;
    // One byte is written for each column, so the length of the result tells how wide the encoded
    // picture was: 200 - 50 = 150.
    bytes.assign(static_cast<std::size_t>(image.Width), 7);
    return true;
  });
  // The encoder is installed by now, so this refusal comes from the format asked for.
  EXPECT_FALSE(picture.ConvertPicture(TImageObject::Gif, 40));
  ASSERT_TRUE(picture.ConvertPicture(TImageObject::Jpeg, 40));
  // The encoder refers to locals of this test and must be removed before they go out of scope.
  SetKyImageEncoder(nullptr);
  EXPECT_TRUE(askedJpeg);
  EXPECT_EQ(askedQuality, 40);
  EXPECT_EQ(picture.Format, TImageObject::Jpeg);
  EXPECT_EQ(picture.Encoded.size(), 150u);  // the cropped picture was encoded
  EXPECT_FALSE(picture.IsCropped());
  EXPECT_EQ(picture.Brightness, 50);
  EXPECT_EQ(picture.Contrast, 50);
  // Unlike brightness and contrast, the transparency is not worked into the pixels, so it has to
  // survive as a setting.
  EXPECT_EQ(picture.Transparency, 40);
  EXPECT_EQ(picture.Pixels.At(0, 0), 0x434343);  // the brightness is in the pixels now
  // The shown width stays at 75 although the crop is gone, because the new pixels are already the
  // cropped ones.
  EXPECT_DOUBLE_EQ(picture.GetScaledWidth(), 75);
}

// A GIF with a transparent colour has a transparent background, found in its graphic control
// extension after any other blocks; a bitmap made of it stays transparent.
TEST(PictureTest, AGifWithATransparentColourStaysTransparentAsABitmap) {
  // The extension blocks go between a fixed beginning and a fixed end, so the files differ only in
  // these blocks.
  const auto gif = [](std::vector<std::uint8_t> extensions) {
    std::vector<std::uint8_t> b = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0, 0, 0, 255, 255, 255};
    b.insert(b.end(), extensions.begin(), extensions.end());
    for (std::uint8_t x : {0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 1, 0, 0x3B}) b.push_back(x);
    return b;
  };
  const std::vector<std::uint8_t> comment = {0x21, 0xFE, 3, 'a', 'b', 'c', 0};
  std::vector<std::uint8_t> behindComment = comment;
  for (std::uint8_t x : {0x21, 0xF9, 4, 1, 0, 0, 0, 0}) behindComment.push_back(x);
  std::vector<std::uint8_t> truncated = gif({0x21, 0xF9, 4, 1, 0, 0, 0, 0});
  // The fixed beginning alone is 19 bytes long, so 17 bytes end inside it, before the control
  // block. The search must stop at the end of the data and answer no.
  truncated.resize(17);
  const struct {
    const char* Name;
    std::vector<std::uint8_t> Bytes;
    bool Transparent;
  } cases[] = {
      {"transparent colour", gif({0x21, 0xF9, 4, 1, 0, 0, 0, 0}), true},
      {"after a comment", gif(behindComment), true},
      {"opaque", gif({0x21, 0xF9, 4, 0, 0, 0, 0, 0}), false},
      {"no control block", gif(comment), false},
      {"cut short", truncated, false},
  };
  auto window = NewWindow();
  // The result holds nothing of the GIF, so after the conversion the transparency can only come
  // from what the picture object itself kept.
  SetKyImageEncoder([](const TKyImage&, bool, int, std::vector<std::uint8_t>& bytes) {
    bytes = {'B', 'M'};
    return true;
  });
  for (const auto& c : cases) {
    TImageObject picture(window.get(), KyObjectModeIdle, 0, 100);
    picture.Encoded = c.Bytes;
    picture.Format = TImageObject::Gif;
    picture.Pixels = TKyImage{1, 1, std::vector<std::int32_t>(1, 0)};
    // Asked before the conversion, while the encoded bytes are still those of the GIF.
    EXPECT_EQ(picture.GetTransparentBackground(), c.Transparent) << c.Name;
    ASSERT_TRUE(picture.ConvertPicture(TImageObject::Bitmap, 100)) << c.Name;
    EXPECT_EQ(picture.TransparentBackground, c.Transparent) << c.Name;
  }
  SetKyImageEncoder(nullptr);
}

}  // namespace ky::picture_test
