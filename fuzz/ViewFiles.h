// The files the program's views read, by kind, as fuzz_viewfiles reads them: the input's first
// byte picks the kind, the rest is the file. The replays of the target's findings read them
// through the same function, so that a finding replays as the target ran it.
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
#include "objects/FieldTypeTable.h"
#include "oneline/DisplayFieldTypes.h"
#include "oneline/Picture.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/io/DisplayAuxFile.h"
#include "plots/ChartTemplate.h"

namespace ky::fuzz {

// The kinds, by the first byte of the input (modulo their count); a picture file is named by
// a display file's picture record, as a diagram loads it.
inline constexpr std::array<const char*, 8> kViewFileKinds{
    "chart template", "help map",         "bitmap record",  "bitmap picture",
    "JPEG picture",   "GIF picture",      "icon picture",   "metafile picture"};

inline void WriteViewFile(const std::string& name, std::string_view bytes) {
  std::ofstream(name, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The display file that places the picture of the file at (10, 10), cropped and adjusted.
inline std::string PictureDisplayFile(const std::string& pictureFile) {
  const auto name = [](std::uint16_t field, int location) {
    std::string text(KyFieldCapTable[field].VariableName);
    return location ? text + ":" + std::to_string(location) : text;
  };
  return "DATA (Picture, [" + name(KyFieldTypeSOX, 0) + ", " + name(KyFieldTypeSOY, 0) + ", " +
         name(KyFieldTypeFileName, 0) + ", " + name(KyFieldTypeSOCrop, 0) + ", " + name(KyFieldTypeSOCrop, 3) + ", " +
         name(KyFieldTypeSOQuality, 0) + ", " + name(KyFieldTypeSOQuality, 1) + "], AUXDEF, CREATE)\n{\n10, 10, \"" +
         pictureFile + "\", 10, 20, 70, 30\n}\n";
}

// Reads File (the input after its first byte) as the kind; files go to Folder, pictures into
// a case oneline of the case.
inline void ReadViewFile(std::uint8_t pick, std::string_view file, TPowerSystem& ps, const std::string& folder,
                         IKyLogSink* log) {
  const std::size_t kind = pick % kViewFileKinds.size();
  std::string error;
  switch (kind) {
    case 0: {
      const std::string name = folder + "/input.kct";
      WriteViewFile(name, file);
      TKyChartTemplate look;
      KyReadChartTemplate(name, look, error);
      break;
    }
    case 1: {
      const std::string name = folder + "/KORVANTO.CHM";
      WriteViewFile(name, file);
      for (const int context : {0, 1, 2005, 2040, 2073, 65535, -1}) HelpPageOf(name, context);
      break;
    }
    case 2: {
      TKyMemoryViewStream stream(reinterpret_cast<const std::uint8_t*>(file.data()), file.size());
      ReadBitmapFromStream(stream, error);
      break;
    }
    default: {
      static constexpr std::array<const char*, 5> kExtensions{".bmp", ".jpg", ".gif", ".ico", ".emf"};
      const std::string picture = std::string("picture") + kExtensions[kind - 3];
      WriteViewFile(folder + "/" + picture, file);
      const std::string display = folder + "/pictures.axd";
      WriteViewFile(display, PictureDisplayFile(picture));
      TKyForm form(std::array<float, 4>{0, 100, 0, 100}, &ps);
      form.ClientWidth = 800;
      form.ClientHeight = 600;
      form.UpdateDrawingArea();
      LoadDisplayAuxFile(display, form, KyCreateWithoutAsking, log);
      form.Objects().ForEach([](TScreenObject* o) {
        auto* image = dynamic_cast<TImageObject*>(o);
        if (!image) return;
        image->GetTransparentBackground();
        image->Adjusted();
        image->ConvertPicture(TImageObject::Bitmap, 75);
      });
      break;
    }
  }
}

}  // namespace ky::fuzz
