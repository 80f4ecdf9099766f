// The case information object: the holder of the case description (free text lines kept
// with the case) and an object type of its own whose fields are the case's counts and
// totals, read by grids, auxiliary files, scripts and the SQL script export like any other
// object. The case owns one (TPowerSystem::CaseInformation).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "objects/KyObject.h"

namespace ky {

class IKyLogSink;
class TPowerSystem;
class TSubDataLineSource;

// The case description lines, in order.
class TKyCaseHeader : public TKyObject {
 public:
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override { return StaticClass(); }
  std::vector<std::string> Lines;
};

class TKyCaseInformation : public TKyObject {
 public:
  explicit TKyCaseInformation(TPowerSystem* ps);
  ~TKyCaseInformation() override;
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override { return StaticClass(); }

  // The description lines; null without a header.
  std::vector<std::string>* GetCaseDescription() { return header_ ? &header_->Lines : nullptr; }
  // The lines joined with the separator (nothing before the first); empty without lines.
  std::string GetCaseDescriptionText(const std::string& separator) const;

  // The numeric value of a field (counts as reals; powers in the display unit and the case's
  // display mode); Valid false for fields it does not offer.
  long double SGGetValue(std::uint16_t fieldType, int location, int mode, bool& valid) const override;

  // The "KyCaseHeader" SUBDATA block: the description lines after a comment line. Reading
  // takes the trimmed lines up to the closing line (blank and comment lines are passed over
  // by the source, so they do not come back); false for another block.
  std::vector<std::string> WriteSubData(const TKyObjectClass& cls, char delimiter, int indent) const;
  bool ReadSubData(const TKyObjectClass& cls, TSubDataLineSource& source, char delimiter, IKyLogSink* log);

  // The SQL script export: one INSERT of the case's counts and totals into KyCaseInformation
  // (the model name first), then one INSERT per description line into KyCaseHeader (model
  // name, line number from 0, text). Texts are SQL string literals (single quotes, inner
  // quotes doubled); every statement ends with a semicolon.
  std::vector<std::string> GetSQLInsert(const std::string& modelName) const override;

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width, std::uint8_t decimals,
                             int reserved) const override;

 private:
  TPowerSystem* case_;
  std::unique_ptr<TKyCaseHeader> header_;
};

// The caption of the case's display mode (Present, Base, Difference) for window titles.
std::u16string GetModeCaption(const TPowerSystem& ps);

// The title of a window of the case's records: "<case file> <mode caption> <records>", the
// records' name a word of its own.
std::u16string CaseRecordsCaption(const TPowerSystem& ps, std::u16string_view records);

}  // namespace ky
