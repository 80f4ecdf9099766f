// The files the program's views read, by kind, as fuzz_viewfiles reads them: the input's first
// byte picks the kind, the rest is the file. The replays of the target's findings read them
// through the same function, so that a finding replays as the target ran it. Pictures are
// decoded by the decoder the program's window start-up installs (fuzz/PictureCodecs.h).
#pragma once

#include <array>
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/shell/Help.h"
#include "case/PowerSystem.h"
#include "foundation/BitmapFile.h"
#include "foundation/KyStream.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyGenericDataModel.h"
#include "oneline/DisplayFieldTypes.h"
#include "oneline/Picture.h"
#include "oneline/busview/BusViewOptionSets.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/fieldoptions/BusViewCustomization.h"
#include "oneline/insert/InsertTools.h"
#include "oneline/io/DisplayAuxFile.h"
#include "plots/ChartTemplate.h"

namespace ky::fuzz {

// The kinds, by the first byte of the input (modulo their count). A picture file of kinds 3
// to 7 is named by a display file's picture record, as a diagram loads it; an inserted
// picture is placed by the Insert Picture tool, the file's first byte picking its extension
// and the file dialog's filter; bus view sets are the customisation file of the bus views.
inline constexpr std::array<const char*, 10> kViewFileKinds{
    "chart template", "help map",    "bitmap record", "bitmap picture",   "JPEG picture",
    "GIF picture",    "icon picture", "metafile picture", "inserted picture", "bus view sets"};

// The extensions of the picture kinds 3 to 7, then those the Insert Picture tool also knows
// and one it does not.
inline constexpr std::array<const char*, 8> kViewPictureExtensions{".bmp", ".jpg", ".gif", ".ico",
                                                                   ".emf", ".wmf", ".JPG", ".png"};

inline void WriteViewFile(const std::string& name, std::string_view bytes) {
  std::ofstream(name, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The display file that places the picture of the file at (10, 10), cropped and adjusted. Its
// values are blank-separated, as a display file's records are.
inline std::string PictureDisplayFile(const std::string& pictureFile) {
  const auto name = [](std::uint16_t field, int location) {
    std::string text(KyFieldCapTable[field].VariableName);
    return location ? text + ":" + std::to_string(location) : text;
  };
  return "DATA (Picture, [" + name(KyFieldTypeSOX, 0) + ", " + name(KyFieldTypeSOY, 0) + ", " +
         name(KyFieldTypeFileName, 0) + ", " + name(KyFieldTypeSOCrop, 0) + ", " + name(KyFieldTypeSOCrop, 3) + ", " +
         name(KyFieldTypeSOQuality, 0) + ", " + name(KyFieldTypeSOQuality, 1) + "], AUXDEF, CREATE)\n{\n10 10 \"" +
         pictureFile + "\" 10 20 70 30\n}\n";
}

// Whether the picture was taken: its bytes held and, but for a metafile (which no installed
// decoder reads), decoded.
inline bool PictureTaken(const TImageObject& image) {
  return !image.Encoded.empty() && (image.Format == TImageObject::Metafile || image.Pixels.Width > 0);
}

// Reads File (the input after its first byte) as the kind; files go to Folder, pictures into
// a case oneline of the case. The kind is reported reached (fuzz::Reached) when its reader
// took the file.
inline void ReadViewFile(std::uint8_t pick, std::string_view file, TPowerSystem& ps, const std::string& folder,
                         IKyLogSink* log) {
  const std::size_t kind = pick % kViewFileKinds.size();
  std::string error;
  bool took = false;
  const auto window = [&ps] {
    auto form = std::make_unique<TKyForm>(std::array<float, 4>{0, 100, 0, 100}, &ps);
    form->ClientWidth = 800;
    form->ClientHeight = 600;
    form->UpdateDrawingArea();
    return form;
  };
  const auto usePicture = [&took](TImageObject& image) {
    took = took || PictureTaken(image);
    image.GetTransparentBackground();
    image.Adjusted();
    image.ConvertPicture(TImageObject::Bitmap, 75);
  };
  switch (kind) {
    case 0: {
      const std::string name = folder + "/input.kct";
      WriteViewFile(name, file);
      TKyChartTemplate look;
      took = KyReadChartTemplate(name, look, error);
      break;
    }
    case 1: {
      const std::string name = folder + "/KORVANTO.CHM";
      WriteViewFile(name, file);
      for (const int context : {0, 1, 2005, 2040, 2073, 65535, -1}) took = HelpPageOf(name, context).has_value() || took;
      break;
    }
    case 2: {
      TKyMemoryViewStream stream(reinterpret_cast<const std::uint8_t*>(file.data()), file.size());
      took = ReadBitmapFromStream(stream, error) != nullptr;
      break;
    }
    case 8: {
      const std::uint8_t choice = file.empty() ? 0 : static_cast<std::uint8_t>(file[0]);
      const std::string picture = folder + "/inserted" + kViewPictureExtensions[choice % kViewPictureExtensions.size()];
      WriteViewFile(picture, file.substr(std::min<std::size_t>(1, file.size())));
      const std::unique_ptr<TKyForm> form = window();
      if (auto* image = dynamic_cast<TImageObject*>(InsertPictureFile(*form, picture, choice / 8 % 8)))
        usePicture(*image);
      break;
    }
    case 9: {
      // Its script sections run: confined to the scratch folder.
      const std::string name = folder + "/busviews.aux";
      WriteViewFile(name, ConfinedText(file));
      ResetBusViewOptionSets();
      TKyGenericDataModel* model = &ps;
      took = LoadBusViewSetsAuxFile(model, name, error) && KyBusViewOptionSets().Count() > 0;
      ResetBusViewOptionSets();
      break;
    }
    default: {
      const std::string picture = std::string("picture") + kViewPictureExtensions[kind - 3];
      WriteViewFile(folder + "/" + picture, file);
      const std::string display = folder + "/pictures.axd";
      WriteViewFile(display, PictureDisplayFile(picture));
      const std::unique_ptr<TKyForm> form = window();
      LoadDisplayAuxFile(display, *form, KyCreateWithoutAsking, log);
      form->Objects().ForEach([&usePicture](TScreenObject* o) {
        if (auto* image = dynamic_cast<TImageObject*>(o)) usePicture(*image);
      });
      break;
    }
  }
  if (took) Reached(kViewFileKinds[kind]);
}

}  // namespace ky::fuzz
