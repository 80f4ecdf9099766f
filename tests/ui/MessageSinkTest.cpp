/*
 * Checks the routes a message or prompt can take. In automation mode (RemotixServerMode), or with
 * no sink installed, a routine returns its default; otherwise the sink shows the request and its
 * answer is returned. Some routines also keep their text in GeneralMessageList on all of these
 * routes, while RemotixMessageList gets a copy only when one is asked for in automation mode.
 * Sink, mode and both lists are process-wide, so the fixture resets them around its tests; the
 * last tests use lists of their own.
 */
#include "ui/MessageSink.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace ky {
namespace message_sink_test {

// Records every call and answers with preset values.
class FakeSink : public IKyMessageSink {
 public:
  int ShowMessageBox(const TKyMessageBoxRequest& request) override {
    boxes.push_back(request);
    ++calls;
    return boxAnswer;
  }
  std::optional<std::string> InputQuery(const WideString& caption, const WideString& prompt,
                                        const std::string& text) override {
    ++calls;
    inputs.push_back({caption, prompt, text});
    return inputAnswer;
  }
  std::optional<std::string> InputString(const WideString& caption, const WideString& prompt,
                                         const std::string& initialText) override {
    ++calls;
    inputs.push_back({caption, prompt, initialText});
    return inputAnswer;
  }
  std::optional<int> ThreeOptionDlg(const TKyThreeOptionRequest& request) override {
    ++calls;
    threeOptions.push_back(request);
    return choiceAnswer;
  }

  struct Input {
    WideString caption, prompt;
    std::string start;
  };
  // Counts calls to all four methods, so one comparison with 0 shows that nothing at all reached
  // the front end.
  int calls = 0;
  std::vector<TKyMessageBoxRequest> boxes;
  std::vector<Input> inputs;
  std::vector<TKyThreeOptionRequest> threeOptions;
  int boxAnswer = KyResultOK;
  // Empty stands for a cancelled prompt, and so does an empty choiceAnswer; both start that way
  // until a test sets an answer.
  std::optional<std::string> inputAnswer;
  std::optional<int> choiceAnswer;
};

// Leaves the process-wide state as it found it: no automation mode, no sink, empty lists.
class MessageSinkTest : public ::testing::Test {
 protected:
  // Resetting before the test as well keeps out state left by tests that do not use this fixture.
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }
  static void Reset() {
    RemotixServerMode = false;
    SetKyMessageSink(nullptr);
    GeneralMessageList().Clear();
    RemotixMessageList().Clear();
  }
};

TEST_F(MessageSinkTest, AutomationModeAnswersEveryDefaultAndShowsNothing) {
  FakeSink sink;
  // The sink is installed on purpose: a count of 0 then proves that the mode takes precedence over
  // a front end that is present.
  SetKyMessageSink(&sink);
  RemotixServerMode = true;
  // Routines without a default parameter answer KyResultNone or an empty optional. InputStringBox
  // returns the text it was given, whereas InputStringBoxEx has a separate cancel value and
  // returns "none", not "start". Only the second case asks for a copy, so "b" is the one text
  // expected in the automation list.
  const struct {
    const char* name;
    std::function<void()> run;
  } cases[] = {
      {"KyMessageDlg", [] { EXPECT_EQ(KyMessageDlg(u"a", KyDlgConfirmation, 3, 0, KyResultNo, false), KyResultNo); }},
      {"KyMessageDlgOnTop", [] { EXPECT_EQ(KyMessageDlgOnTop(u"b", KyDlgWarning, 771, 5, KyResultYesToAll, true), KyResultYesToAll); }},
      {"KyShowMessage", [] { KyShowMessage(u"c", false); }},
      {"KyShowMessageOK", [] { KyShowMessageOK(u"d"); }},
      {"KyMessageBox", [] { EXPECT_EQ(KyMessageBox(u"e", u"cap"), KyResultNone); }},
      {"KyMessageBoxNormalized", [] { EXPECT_EQ(KyMessageBoxNormalized(u"e", u"cap"), KyResultNone); }},
      {"KyMessageBoxOfKind", [] { EXPECT_EQ(KyMessageBoxOfKind(u"e", u"cap", 3), KyResultNone); }},
      {"KyMessageDlgPos", [] { EXPECT_EQ(KyMessageDlgPos(u"e", KyDlgError, KyBtnOK, 0, 100, -1), KyResultNone); }},
      {"KyMessageDlgStayOnTop", [] { EXPECT_EQ(KyMessageDlgStayOnTop(u"e", KyDlgError, KyBtnOK, 0), KyResultNone); }},
      {"KyInputQuery", [] { EXPECT_EQ(KyInputQuery(u"cap", u"prompt", "start"), std::nullopt); }},
      {"InputStringBox", [] { EXPECT_EQ(InputStringBox(u"cap", u"prompt", "10"), "10"); }},
      {"InputStringBoxEx", [] { EXPECT_EQ(InputStringBoxEx(u"cap", u"prompt", "none", "start"), "none"); }},
      {"KyThreeOptionDlg", [] { EXPECT_EQ(KyThreeOptionDlg(TKyThreeOptionRequest{}), std::nullopt); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.run();
    // The count runs on over the cases, so the first trace that fails names the routine that
    // reached the sink.
    EXPECT_EQ(sink.calls, 0);
  }
  // Only the kept routines went to the general list, newest first.
  EXPECT_EQ(GeneralMessageList().Texts(), (std::vector<WideString>{u"d", u"c", u"b", u"a"}));
  EXPECT_EQ(RemotixMessageList().Texts(), (std::vector<WideString>{u"b"}));
}

TEST_F(MessageSinkTest, AutomationModeCopiesOnlyWhenAsked) {
  RemotixServerMode = true;
  // Each call has a text of its own, so the two lists below show exactly which calls were kept and
  // which were copied as well.
  KyMessageDlg(u"dlg no copy", KyDlgError, KyBtnOK, 0, KyResultOK, false);
  KyMessageDlg(u"dlg copy", KyDlgError, KyBtnOK, 0, KyResultOK, true);
  KyMessageDlgOnTop(u"top copy", KyDlgError, KyBtnOK, 0, KyResultOK, true);
  KyMessageDlgOnTop(u"top no copy", KyDlgError, KyBtnOK, 0, KyResultOK, false);
  KyShowMessage(u"show copy", true);
  KyShowMessage(u"show no copy", false);
  KyShowMessageOK(u"ok");  // never copied
  KyMessageBox(u"box", u"cap");  // kept nowhere
  EXPECT_EQ(RemotixMessageList().Texts(),
            (std::vector<WideString>{u"show copy", u"top copy", u"dlg copy"}));
  EXPECT_EQ(GeneralMessageList().Texts(),
            (std::vector<WideString>{u"ok", u"show no copy", u"show copy", u"top no copy",
                                     u"top copy", u"dlg copy", u"dlg no copy"}));
}

TEST_F(MessageSinkTest, WithoutFrontEndDefaultsReturnAndNothingIsCopied) {
  // The copy flag is true here and in the KyShowMessage call, yet the automation list stays empty:
  // copying depends on the mode, not on the lack of a front end.
  EXPECT_EQ(KyMessageDlg(u"q", KyDlgConfirmation, KyBtnYes | KyBtnNo, 0, KyResultYes, true),
            KyResultYes);
  KyShowMessage(u"n", true);
  EXPECT_EQ(InputStringBox(u"c", u"p", "cancel"), "cancel");
  EXPECT_EQ(KyThreeOptionDlg(TKyThreeOptionRequest{}), std::nullopt);
  EXPECT_EQ(RemotixMessageList().Count(), 0);
  EXPECT_EQ(GeneralMessageList().Texts(), (std::vector<WideString>{u"n", u"q"}));
}

TEST_F(MessageSinkTest, FrontEndShowsKeptMessagesAndAnswers) {
  FakeSink sink;
  // Differs from the KyResultYes passed as default below, so the returned value can only be the
  // sink's answer.
  sink.boxAnswer = KyResultCancel;
  SetKyMessageSink(&sink);
  EXPECT_EQ(KyMessageDlg(u"dlg", KyDlgWarning, 11, 42, KyResultYes, true), KyResultCancel);
  EXPECT_EQ(KyMessageDlgOnTop(u"top", KyDlgError, 3, 7, KyResultYes, true), KyResultCancel);
  KyShowMessage(u"show", true);
  KyShowMessageOK(u"ok");
  // The elements are used by index from here on, so a wrong count has to stop the test.
  ASSERT_EQ(sink.boxes.size(), 4u);

  // The reference points into the sink's vector. It stays valid only while no further box is
  // shown, as another push_back may move the elements.
  const TKyMessageBoxRequest& dlg = sink.boxes[0];
  EXPECT_EQ(dlg.Text, u"dlg");
  EXPECT_EQ(dlg.DialogType, KyDlgWarning);
  EXPECT_EQ(dlg.Buttons, 11);
  EXPECT_EQ(dlg.HelpContext, 42);
  EXPECT_TRUE(dlg.LowerTopMostWindows);
  EXPECT_FALSE(dlg.StayOnTop);
  // A routine that takes no position sends negative coordinates.
  EXPECT_LT(dlg.Left, 0);
  EXPECT_LT(dlg.Top, 0);

  const TKyMessageBoxRequest& top = sink.boxes[1];
  EXPECT_EQ(top.DialogType, KyDlgError);
  EXPECT_EQ(top.HelpContext, 7);
  // The two flags are opposites in these requests: a box that stays on top does not lower the
  // topmost windows, and the plain dialog above does the reverse.
  EXPECT_TRUE(top.StayOnTop);
  EXPECT_FALSE(top.LowerTopMostWindows);

  // Boxes 2 and 3 come from KyShowMessage and KyShowMessageOK, which take neither a type nor
  // buttons from the caller.
  for (int i : {2, 3}) {
    EXPECT_EQ(sink.boxes[i].DialogType, KyDlgCustom);
    EXPECT_EQ(sink.boxes[i].Buttons, KyBtnOK);
    EXPECT_TRUE(sink.boxes[i].LowerTopMostWindows);
  }
  // Shown texts are kept, but only suppressed ones go to the automation list.
  EXPECT_EQ(GeneralMessageList().Texts(), (std::vector<WideString>{u"ok", u"show", u"top", u"dlg"}));
  EXPECT_EQ(RemotixMessageList().Count(), 0);
}

TEST_F(MessageSinkTest, MessageBoxesOfKindAndPosition) {
  FakeSink sink;
  sink.boxAnswer = KyResultRetry;
  SetKyMessageSink(&sink);
  // Kinds 0 to 5 each select a button set; 9 lies outside them and falls back to OK alone.
  const struct {
    int kind;
    int buttons;
  } kinds[] = {{0, KyBtnOK},
               {1, KyBtnOK | KyBtnCancel},
               {2, KyBtnAbort | KyBtnRetry | KyBtnIgnore},
               {3, KyBtnYes | KyBtnNo | KyBtnCancel},
               {4, KyBtnYes | KyBtnNo},
               {5, KyBtnRetry | KyBtnCancel},
               {9, KyBtnOK}};
  for (const auto& k : kinds) {
    // The sink's answer comes back as it is, even for the kinds that have no Retry button.
    EXPECT_EQ(KyMessageBoxOfKind(u"text", u"caption", k.kind), KyResultRetry);
    const TKyMessageBoxRequest& r = sink.boxes.back();
    EXPECT_EQ(r.Buttons, k.buttons) << "kind " << k.kind;
    EXPECT_EQ(r.Caption, u"caption");
    EXPECT_EQ(r.DialogType, KyDlgCustom);
    EXPECT_TRUE(r.StayOnTop);
    EXPECT_FALSE(r.LowerTopMostWindows);
  }
  KyMessageBox(u"t", u"c");
  EXPECT_EQ(sink.boxes.back().Buttons, KyBtnOK);
  EXPECT_FALSE(sink.boxes.back().LowerTopMostWindows);
  // Differs from KyMessageBox in lowering the topmost windows first.
  KyMessageBoxNormalized(u"t", u"c");
  EXPECT_EQ(sink.boxes.back().Buttons, KyBtnOK);
  EXPECT_TRUE(sink.boxes.back().LowerTopMostWindows);

  // The position is passed on unchanged, including the -1 for Top.
  KyMessageDlgPos(u"t", KyDlgInformation, KyBtnOK, 3, 100, -1);
  EXPECT_EQ(sink.boxes.back().Left, 100);
  EXPECT_EQ(sink.boxes.back().Top, -1);
  EXPECT_TRUE(sink.boxes.back().StayOnTop);
  KyMessageDlgStayOnTop(u"t", KyDlgInformation, KyBtnOK, 3);
  EXPECT_LT(sink.boxes.back().Left, 0);
  EXPECT_LT(sink.boxes.back().Top, 0);
  EXPECT_TRUE(sink.boxes.back().StayOnTop);
  EXPECT_EQ(GeneralMessageList().Count(), 0);  // none of these is kept
}

TEST_F(MessageSinkTest, PromptsTakeTheFrontEndsAnswerOrTheirDefault) {
  FakeSink sink;
  SetKyMessageSink(&sink);

  sink.inputAnswer = std::nullopt;  // Cancel
  EXPECT_EQ(InputStringBox(u"cap", u"prompt", "5"), "5");
  // The cancel value and the initial text are separate here: the box opens with "typed", but
  // Cancel returns the empty text.
  EXPECT_EQ(InputStringBoxEx(u"cap", u"prompt", "", "typed"), "");
  // Returns no value on Cancel instead of the old text, so a caller can tell Cancel from an
  // unchanged OK.
  EXPECT_EQ(KyInputQuery(u"cap", u"prompt", "old"), std::nullopt);
  sink.inputAnswer = "12";  // OK
  EXPECT_EQ(InputStringBox(u"cap", u"prompt", "5"), "12");
  EXPECT_EQ(KyInputQuery(u"cap", u"prompt", "old"), "12");
  // Three cancelled prompts and two confirmed ones; each reaches the sink once.
  ASSERT_EQ(sink.inputs.size(), 5u);
  EXPECT_EQ(sink.inputs[0].start, "5");  // the cancel value is the initial text
  EXPECT_EQ(sink.inputs[1].start, "typed");
  EXPECT_EQ(sink.inputs[2].start, "old");
  EXPECT_EQ(sink.inputs[0].caption, u"cap");
  EXPECT_EQ(sink.inputs[0].prompt, u"prompt");

  TKyThreeOptionRequest request;
  request.Message = u"Which?";
  request.ShowButtonTwo = false;
  sink.choiceAnswer = 2;
  EXPECT_EQ(KyThreeOptionDlg(request), 2);
  sink.choiceAnswer = std::nullopt;  // closed by the title-bar button
  EXPECT_EQ(KyThreeOptionDlg(request), std::nullopt);
  ASSERT_EQ(sink.threeOptions.size(), 2u);
  EXPECT_EQ(sink.threeOptions[0].Message, u"Which?");
  EXPECT_FALSE(sink.threeOptions[0].ShowButtonTwo);
}

TEST_F(MessageSinkTest, ListsKeepTheNewestUpToTheirCapacity) {
  RemotixServerMode = true;
  // One message more than the general list holds: message 1 drops out, leaving 51 at index 0 down
  // to 2 at index 49. The automation list holds ten, so it ends with 51 down to 42.
  for (int i = 1; i <= 51; ++i) {
    KyMessageDlg(UTF8ToWide("message " + std::to_string(i)), KyDlgError, KyBtnOK, 0, 1, true);
  }
  EXPECT_EQ(GeneralMessageList().Capacity(), 50);
  EXPECT_EQ(GeneralMessageList().Count(), 50);
  EXPECT_EQ(GeneralMessageList().Strings(0), u"message 51");
  EXPECT_EQ(GeneralMessageList().Strings(49), u"message 2");
  // An index just past the end reads as an empty text.
  EXPECT_EQ(GeneralMessageList().Strings(50), u"");

  EXPECT_EQ(RemotixMessageList().Capacity(), 10);
  EXPECT_EQ(RemotixMessageList().Count(), 10);
  EXPECT_EQ(RemotixMessageList().Strings(0), u"message 51");
  EXPECT_EQ(RemotixMessageList().Strings(9), u"message 42");
}

TEST(GeneralMessageListTest, InsertDropsTheOldestFirst) {
  TKyGeneralMessageList list(3);
  // Add puts the text in front and returns its index, so the list reads c, b, a.
  for (const char16_t* text : {u"a", u"b", u"c"}) EXPECT_EQ(list.Add(text), 0);
  // Dropping "a" leaves c, b, and index 1 then falls between them.
  EXPECT_EQ(list.Insert(1, u"x"), 1);  // full: "a" goes first
  EXPECT_EQ(list.Texts(), (std::vector<WideString>{u"c", u"x", u"b"}));
  // Full again, so "b" goes and two texts remain. Index 3 is past the end and becomes 2, the index
  // returned.
  EXPECT_EQ(list.Insert(3, u"y"), 2);  // beyond the end after the drop: last
  EXPECT_EQ(list.Texts(), (std::vector<WideString>{u"c", u"x", u"y"}));
  // A negative index is refused with -1 and the count stays at 3.
  EXPECT_EQ(list.Insert(-1, u"z"), -1);
  EXPECT_EQ(list.Count(), 3);

  // A list of capacity 0 can hold nothing, so Add reports -1.
  TKyGeneralMessageList none(0);
  EXPECT_EQ(none.Add(u"a"), -1);
  EXPECT_EQ(none.Count(), 0);
}

TEST(GeneralMessageListTest, GetLastMessageGivesTheNewestAndClearsOnRequest) {
  TKyRemotixMessageList list(10);
  // Asking an empty list gives an empty text, and clearing it does no harm.
  EXPECT_EQ(list.GetLastMessage(true), "");
  EXPECT_EQ(list.Count(), 0);
  list.Add(u"older");
  list.Add(u"Gr\u00f6\u00dfe 5 \u2126");
  // The texts are stored as wide strings and returned as UTF-8. The literal is split after \x9f
  // because a hex escape takes in all hex digits that follow, and the "e" would become part of it.
  EXPECT_EQ(list.GetLastMessage(false), "Gr\xc3\xb6\xc3\x9f" "e 5 \xe2\x84\xa6");
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.GetLastMessage(true), "Gr\xc3\xb6\xc3\x9f" "e 5 \xe2\x84\xa6");
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.GetLastMessage(false), "");
}

TEST(GeneralMessageListTest, ConcurrentAddsStayWithinCapacity) {
  TKyGeneralMessageList list(50);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&list] {
      for (int i = 0; i < 2000; ++i) {
        list.Add(u"line");
        // Runs at every hundredth step, and clears the list at every second of these, so adding,
        // reading and clearing overlap between the threads.
        if (i % 100 == 0) list.GetLastMessage(i % 200 == 0);
      }
    });
  }
  // The threads hold a reference to list, so they must end before it is read for the result or
  // destroyed.
  for (auto& thread : threads) thread.join();
  // The exact count depends on when the last clear happened, so only the upper limit can be
  // checked.
  EXPECT_LE(list.Count(), 50);
  for (const WideString& text : list.Texts()) EXPECT_EQ(text, u"line");
}

}  // namespace message_sink_test
}  // namespace ky
