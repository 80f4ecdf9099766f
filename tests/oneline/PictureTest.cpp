// Pictures: cropping draws only the kept source pixels, old records read without the
// adjustment block, embedded sizes are bounded, and auxiliary writes stay in their folder
// without replacing files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "OnelineTestSupport.h"
#include "oneline/OnelineFileCodes.h"
#include "oneline/Picture.h"
#include "support/TestTempPath.h"

namespace ky::picture_test {

using namespace ky::oneline_test;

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
  bytes.insert(bytes.end(), tail.Data().begin(), tail.Data().end());
  auto old = ReadObject(*window, KyOnelineCodePicture, bytes, &failed);
  ASSERT_FALSE(failed);
  EXPECT_EQ(dynamic_cast<TImageObject*>(old.get())->Brightness, 50);
  EXPECT_EQ(dynamic_cast<TImageObject*>(old.get())->Encoded, (std::vector<std::uint8_t>{7, 8}));

  // A size beyond the bound fails without allocating it.
  bytes.resize(bytes.size() - 6);
  const TBytes huge = TBytes().I32(0x7FFFFFFF);
  bytes.insert(bytes.end(), huge.Data().begin(), huge.Data().end());
  ReadObject(*window, KyOnelineCodePicture, bytes, &failed);
  EXPECT_TRUE(failed);
}

TEST(PictureTest, AuxiliaryWritesStayInTheFolderAndReplaceNothing) {
  const std::filesystem::path folder = test::UniqueTempPath("pictures");
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "Image_1.bmp") << "kept";
  auto window = NewWindow();
  std::vector<std::string> names;
  for (const char* stored : {"", "", "../../outside.bmp"}) {
    TImageObject picture(window.get(), KyObjectModeIdle, 0, 100);
    picture.Encoded = {1, 2};
    picture.FileName = stored;
    std::string error;
    ASSERT_TRUE(picture.BeforeAuxWrite(folder, error)) << error;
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

}  // namespace ky::picture_test
