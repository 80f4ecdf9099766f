// The message log's settings as option fields ("MessLog_Options", sub-mode 19), so that
// auxiliary files, scripts and grids read and change them. The option object keeps nothing
// itself: its fields read and change the message log it is linked to. Without a log the
// fields give the log's defaults and refuse every change (the file name excepted).
#pragma once

#include <string>
#include <vector>

#include "options/ApplicationOptions.h"

namespace ky {

class TCircularListBoxGeneric;

class TMessLogOptions : public TApplicationOptions {
 public:
  static constexpr int SubMode = 19;

  TMessLogOptions();
  ~TMessLogOptions() override;
  static const TApplicationOptionsClass& ClassInfo();

  // Links the message log of the program when one is installed as the log sink.
  void InitInstance() override;

  // The log the fields change (not owned); null when there is none.
  TCircularListBoxGeneric* LinkedLog() const { return linkedLog_; }
  void SetLinkedLog(TCircularListBoxGeneric* log) { linkedLog_ = log; }

  // The refusal of a change while no log is linked.
  static const char* NoLogText();

 protected:
  const TOptionFieldDef* FindRow(std::uint16_t fieldType, int location) const override;

 private:
  TCircularListBoxGeneric* linkedLog_ = nullptr;
  std::vector<TOptionFieldDef> rows_;
};

}  // namespace ky
