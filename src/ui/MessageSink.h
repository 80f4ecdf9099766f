// The one way through which the program asks its user a question or shows a notice.
//
// Core code calls the routines below; the front end installs an IKyMessageSink that shows
// real boxes. Until a sink is installed, and always while the process serves an automation
// client (RemotixServerMode), nothing is shown and every routine returns at once with the
// caller's default answer (or the neutral answer of a routine that takes none). The texts of
// KyMessageDlg, KyMessageDlgOnTop and KyShowMessage are kept, newest first, in
// GeneralMessageList; in automation mode they also go to RemotixMessageList when the caller
// asks for it, from where the automation server hands them to its client.
#pragma once

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "foundation/StringClass.h"

namespace ky {

// ---- Numbering shared by every caller ----

// Dialog types.
inline constexpr int KyDlgWarning = 0;
inline constexpr int KyDlgError = 1;
inline constexpr int KyDlgInformation = 2;
inline constexpr int KyDlgConfirmation = 3;
inline constexpr int KyDlgCustom = 4;  // no icon; the caption is the application title

// Button sets: one bit per button (3 = Yes+No, 4 = OK, 11 = Yes+No+Cancel ...).
inline constexpr int KyBtnYes = 1 << 0;
inline constexpr int KyBtnNo = 1 << 1;
inline constexpr int KyBtnOK = 1 << 2;
inline constexpr int KyBtnCancel = 1 << 3;
inline constexpr int KyBtnAbort = 1 << 4;
inline constexpr int KyBtnRetry = 1 << 5;
inline constexpr int KyBtnIgnore = 1 << 6;
inline constexpr int KyBtnAll = 1 << 7;
inline constexpr int KyBtnNoToAll = 1 << 8;
inline constexpr int KyBtnYesToAll = 1 << 9;
inline constexpr int KyBtnHelp = 1 << 10;

// Modal results.
inline constexpr int KyResultNone = 0;
inline constexpr int KyResultOK = 1;
inline constexpr int KyResultCancel = 2;
inline constexpr int KyResultAbort = 3;
inline constexpr int KyResultRetry = 4;
inline constexpr int KyResultIgnore = 5;
inline constexpr int KyResultYes = 6;
inline constexpr int KyResultNo = 7;
inline constexpr int KyResultAll = 8;
inline constexpr int KyResultNoToAll = 9;
inline constexpr int KyResultYesToAll = 10;

// Kinds of the buttons of the three-option question (a kind gives the button its glyph;
// Help and unknown kinds give a plain button).
inline constexpr int KyBtnKindCustom = 0;
inline constexpr int KyBtnKindOK = 1;
inline constexpr int KyBtnKindCancel = 2;
inline constexpr int KyBtnKindHelp = 3;
inline constexpr int KyBtnKindYes = 4;
inline constexpr int KyBtnKindNo = 5;
inline constexpr int KyBtnKindClose = 6;
inline constexpr int KyBtnKindAbort = 7;
inline constexpr int KyBtnKindRetry = 8;
inline constexpr int KyBtnKindIgnore = 9;
inline constexpr int KyBtnKindAll = 10;

// ---- Process-wide state ----

// True while the process serves an automation client: no code may wait for a user. The
// application shell sets it once at start-up and never clears it.
extern std::atomic<bool> RemotixServerMode;

// A bounded list of message texts, newest first (entry 0). When the list is full, adding a
// text drops the oldest one. Safe to use from any thread.
class TKyGeneralMessageList {
 public:
  explicit TKyGeneralMessageList(int capacity);
  virtual ~TKyGeneralMessageList() = default;

  TKyGeneralMessageList(const TKyGeneralMessageList&) = delete;
  TKyGeneralMessageList& operator=(const TKyGeneralMessageList&) = delete;

  int Capacity() const noexcept { return capacity_; }
  int Count() const;
  // Entry `index` (0 = newest); empty outside 0 to Count-1.
  WideString Strings(int index) const;
  // All entries, newest first.
  std::vector<WideString> Texts() const;

  // Puts the text in front (index 0) and answers 0; -1 when the capacity is 0.
  int Add(const WideString& text);
  // Puts the text at `index`, dropping the oldest entry first when the list is full; an
  // index beyond the end (after the drop) puts it last. Answers the index used, or -1
  // (nothing changed) when the index is negative or the capacity is 0.
  int Insert(int index, const WideString& text);
  void Clear();

  // The newest entry as 8-bit (UTF-8) text, empty when the list is empty. With `clear` the
  // whole list is emptied afterwards (an empty list stays as it is).
  std::string GetLastMessage(bool clear);

 private:
  const int capacity_;
  mutable std::mutex mutex_;
  std::vector<WideString> entries_;  // newest first
};

// The texts kept for the automation client.
class TKyRemotixMessageList : public TKyGeneralMessageList {
 public:
  using TKyGeneralMessageList::TKyGeneralMessageList;
};

// Every text of KyMessageDlg, KyMessageDlgOnTop and KyShowMessage, shown or not (50 newest).
TKyGeneralMessageList& GeneralMessageList();
// The texts of suppressed boxes whose callers asked for a copy in automation mode (10 newest).
TKyRemotixMessageList& RemotixMessageList();

// ---- The front end's side ----

// One message box as the front end is to show it.
struct TKyMessageBoxRequest {
  WideString Text;
  WideString Caption;  // empty: the standard caption of the dialog type
  int DialogType = KyDlgCustom;
  int Buttons = KyBtnOK;
  int HelpContext = 0;
  int Left = -1;  // left edge on the screen; negative: the box's own (centred when both are)
  int Top = -1;   // top edge on the screen; negative: the box's own
  bool StayOnTop = false;            // the box itself stays on top of all windows
  bool LowerTopMostWindows = false;  // stay-on-top windows are lowered while the box is up
};

// A question with three buttons; the answer is the index (0, 1, 2) of the button pressed.
struct TKyThreeOptionRequest {
  WideString Caption;
  WideString Message;
  WideString ButtonCaptions[3];
  int ButtonKinds[3] = {KyBtnKindCustom, KyBtnKindCustom, KyBtnKindCustom};
  bool ShowButtonTwo = true;  // False: button two (index 1) is hidden
};

// Implemented by the front end. Every operation is modal and is called on the main thread.
class IKyMessageSink {
 public:
  virtual ~IKyMessageSink() = default;

  // Shows the box and answers the modal result (KyResult...).
  virtual int ShowMessageBox(const TKyMessageBoxRequest& request) = 0;
  // The input query: a one-line edit of at most 255 characters holding `text`, with OK and
  // Cancel. The edited text on OK, none on Cancel.
  virtual std::optional<std::string> InputQuery(const WideString& caption,
                                                const WideString& prompt,
                                                const std::string& text) = 0;
  // The one-line text box with a multi-line prompt. The edited text on OK, none on Cancel.
  virtual std::optional<std::string> InputString(const WideString& caption,
                                                 const WideString& prompt,
                                                 const std::string& initialText) = 0;
  // The three-option question. The index of the button pressed, none when the window was
  // closed another way.
  virtual std::optional<int> ThreeOptionDlg(const TKyThreeOptionRequest& request) = 0;
};

// Installs the sink (not owned; null removes it) and answers the one installed before.
// Install it before the first question and remove it only after the last.
IKyMessageSink* SetKyMessageSink(IKyMessageSink* sink);
IKyMessageSink* GetKyMessageSink();

// ---- Routines for every caller ----

// A message box centred on the screen, with stay-on-top windows lowered while it is up.
// Without a user (automation mode or no front end) the answer is `defaultResult`; in
// automation mode the text also goes to RemotixMessageList when `copyToRemotix` is set. The
// text always goes to GeneralMessageList.
int KyMessageDlg(const WideString& text, int dialogType, int buttons, int helpContext,
                 int defaultResult, bool copyToRemotix);
// The same with a box that stays on top itself (other windows are not lowered).
int KyMessageDlgOnTop(const WideString& text, int dialogType, int buttons, int helpContext,
                      int defaultResult, bool copyToRemotix);
// A notice with an OK button; otherwise as KyMessageDlg.
void KyShowMessage(const WideString& text, bool copyToRemotix);
// KyMessageDlg(text, custom, OK, help 0, default OK, no copy).
void KyShowMessageOK(const WideString& text);

// A stay-on-top box with a caption and the buttons of `kind`: 0 OK; 1 OK+Cancel;
// 2 Abort+Retry+Ignore; 3 Yes+No+Cancel; 4 Yes+No; 5 Retry+Cancel (another kind: OK).
// Without a user the answer is KyResultNone. The text is not kept in any list.
int KyMessageBoxOfKind(const WideString& text, const WideString& caption, int kind);
// KyMessageBoxOfKind with kind 0.
int KyMessageBox(const WideString& text, const WideString& caption);
// KyMessageBox with stay-on-top windows lowered while it is up.
int KyMessageBoxNormalized(const WideString& text, const WideString& caption);
// A stay-on-top box whose left and top edges are put at `left` and `top` when they are 0 or
// more; centred when both are negative. Without a user the answer is KyResultNone.
int KyMessageDlgPos(const WideString& text, int dialogType, int buttons, int helpContext,
                    int left, int top);
// KyMessageDlgPos centred on the screen.
int KyMessageDlgStayOnTop(const WideString& text, int dialogType, int buttons, int helpContext);

// Asks for a one-line text (at most 255 characters) starting from `text`. The text entered on
// OK; none on Cancel and without a user.
std::optional<std::string> KyInputQuery(const WideString& caption, const WideString& prompt,
                                        const std::string& text);
// Asks for a one-line text starting from `initialText`. The text entered on OK; the cancel
// value on Cancel and without a user.
std::string InputStringBoxEx(const WideString& caption, const WideString& prompt,
                             const std::string& cancelValue, const std::string& initialText);
// InputStringBoxEx with the cancel value as the initial text.
std::string InputStringBox(const WideString& caption, const WideString& prompt,
                           const std::string& cancelValue);

// Asks the three-option question. The index (0, 1, 2) of the button pressed; none when the
// user closed the window another way, and without a user: callers then take their path for
// no choice.
std::optional<int> KyThreeOptionDlg(const TKyThreeOptionRequest& request);

}  // namespace ky
