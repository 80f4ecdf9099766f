// The front end of the program's questions and notices: message boxes, the input query, the
// input string box and the three-option question, shown as modal Qt dialogs.
//
// The program calls InstallKyUiFrontEnd() once after creating its QApplication (and not at
// all when it runs as automation server); from then on KyMessageDlg and its kin of
// ui/MessageSink.h show real dialogs. In automation mode the core never reaches the sink, and
// the sink itself refuses to show anything as well.
#pragma once

#include <optional>
#include <string>

#include "ui/MessageSink.h"

class QMessageBox;
class QWidget;

namespace ky {

class TKyWidgetMessageSink : public IKyMessageSink {
 public:
  int ShowMessageBox(const TKyMessageBoxRequest& request) override;
  std::optional<std::string> InputQuery(const WideString& caption, const WideString& prompt,
                                        const std::string& text) override;
  std::optional<std::string> InputString(const WideString& caption, const WideString& prompt,
                                         const std::string& initialText) override;
  std::optional<int> ThreeOptionDlg(const TKyThreeOptionRequest& request) override;
};

// The caption of a box of a dialog type: "Warning", "Error", "Information", "Confirm"; the
// application's name for the custom type.
std::u16string MessageBoxCaption(int dialogType);

// Installs the widget sink as the program's message sink.
void InstallKyUiFrontEnd();
// Removes it again (nothing is shown from then on).
void RemoveKyUiFrontEnd();

}  // namespace ky
