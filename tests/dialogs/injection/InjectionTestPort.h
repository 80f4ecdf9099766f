// The scripted port of the injection group dialogs' tests: the kit's scripted port, and the
// three-answer questions scripted the same way.
#pragma once

#include "dialogs/DialogTestSupport.h"
#include "dialogs/injection/InjectionGroupEditor.h"

namespace ky::test {

// The scripted port with the three-answer questions: Answer 1 Yes, 0 No, 2 Cancel or All.
class TGroupPort : public IInjectionGroupPort {
 public:
  void ShowMessage(const std::u16string& text) override { base.ShowMessage(text); }
  bool Confirm(const std::u16string& text) override { return base.Confirm(text); }
  TKeyChoice ChooseAddOrMove(const std::u16string& text, const std::u16string& a, const std::u16string& m) override {
    return base.ChooseAddOrMove(text, a, m);
  }
  TThreeAnswer AskYesNoCancel(const std::u16string& text) override { return Three(text); }
  TThreeAnswer AskYesNoAll(const std::u16string& text) override { return Three(text); }
  TScriptedPort base;

 private:
  TThreeAnswer Three(const std::u16string& text) {
    // The kit's port records and checks the question; its add/move answers map 0 Add, 1 Move.
    const TKeyChoice c = base.ChooseAddOrMove(text, u"", u"");
    return c == TKeyChoice::Move ? TThreeAnswer::Yes : c == TKeyChoice::Add ? TThreeAnswer::No : TThreeAnswer::Third;
  }
};

}  // namespace ky::test
