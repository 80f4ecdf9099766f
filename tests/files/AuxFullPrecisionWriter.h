// Writes the objects of a case's types as auxiliary data with every field of each type's
// file format, numbers with 15 decimals (the types' own widths and decimals dropped), so
// that no value is rounded on its way through the file.
#pragma once

#include <functional>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "files/CustomAuxFileData.h"

namespace ky::test {

// Extra adds fields of its own to a type's list (none when empty).
inline std::string WriteFullPrecisionSections(
    TKyGenericDataModel& model, int form, const TKyClassList& classes,
    const std::function<void(const TKyObjectClass&, TSGFieldList&)>& extra = {}) {
  std::ostringstream out;
  std::string error;
  TAuxWriteOptions options;
  options.Form = form;
  options.DefaultWidth = 24;
  options.DefaultDecimals = 15;
  TCustomAuxFileData::WriteBanner(out, "THE CASE");
  for (const TKyObjectClass* cls : classes) {
    TSGFieldList fields;
    cls->addFileFormatFields(fields);
    for (TSGFieldTypeBusLoc& f : fields) f.Width = f.Decimals = KyFieldFormatNotGiven;
    if (extra) extra(*cls, fields);
    const auto objects = model.GetObjectList(*cls);
    if (!objects || objects->empty()) continue;
    EXPECT_TRUE(TCustomAuxFileData::WriteDataSection(out, model, error, options, *objects, &fields, *cls))
        << error;
  }
  return out.str();
}

}  // namespace ky::test
