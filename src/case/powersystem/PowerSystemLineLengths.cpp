// Branch lengths read from a file that did not say their unit: the case asks whether they
// are kilometres when lengths are shown in kilometres.
#include <string>

#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "network/branches/TRLine.h"
#include "options/EnvironmentOptions.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

constexpr double kKilometresPerMile = 1.609344;

}  // namespace

bool TPowerSystem::AskLineLengthUnits() {
  if (TTesEnvironmentOptions::getMeasurementUnits() != 1) return false;
  bool anyLength = false;
  for (const TTRLine* b = branchHead_; b && !anyLength; b = b->NextBranch()) anyLength = b->GetLength() != 0;
  if (!anyLength) return false;
  auto piece = [](int n) {
    return GetMsgText("PwrSys", "KYS_Msg_PreviousversionsofTessarinesKYBformatdidnotspecify:" + std::to_string(n));
  };
  const WideString lineBreak = u"\r\n";
  const WideString text = piece(1) + lineBreak + piece(2) + lineBreak + lineBreak + piece(3) + lineBreak +
                          piece(4) + lineBreak + lineBreak + piece(5) + lineBreak + piece(6) + lineBreak +
                          lineBreak + piece(7);
  if (KyMessageDlg(text, KyDlgConfirmation, KyBtnYes | KyBtnNo, 0, KyResultYes, false) != KyResultYes)
    return false;
  for (TTRLine* b = branchHead_; b; b = b->NextBranch()) b->SetLength(b->GetLength() / kKilometresPerMile);
  return true;
}

}  // namespace ky
