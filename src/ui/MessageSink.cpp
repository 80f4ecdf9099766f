#include "ui/MessageSink.h"

#include <algorithm>

namespace ky {

std::atomic<bool> RemotixServerMode{false};

namespace {

std::atomic<IKyMessageSink*> g_messageSink{nullptr};

// The sink that may be asked now: none in automation mode or before the front end is up.
IKyMessageSink* ActiveSink() {
  if (RemotixServerMode.load()) return nullptr;
  return g_messageSink.load();
}

// The common path of KyMessageDlg, KyMessageDlgOnTop and KyShowMessage.
int RunKeptMessage(const TKyMessageBoxRequest& request, int defaultResult, bool copyToRemotix) {
  int result = defaultResult;
  if (IKyMessageSink* sink = ActiveSink()) {
    result = sink->ShowMessageBox(request);
  } else if (RemotixServerMode.load() && copyToRemotix) {
    RemotixMessageList().Add(request.Text);
  }
  GeneralMessageList().Add(request.Text);
  return result;
}

}  // namespace

// ---- TKyGeneralMessageList ----

TKyGeneralMessageList::TKyGeneralMessageList(int capacity) : capacity_(std::max(capacity, 0)) {}

int TKyGeneralMessageList::Count() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<int>(entries_.size());
}

WideString TKyGeneralMessageList::Strings(int index) const {
  std::lock_guard<std::mutex> lock(mutex_);
  if (index < 0 || index >= static_cast<int>(entries_.size())) return {};
  return entries_[static_cast<std::size_t>(index)];
}

std::vector<WideString> TKyGeneralMessageList::Texts() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return entries_;
}

int TKyGeneralMessageList::Add(const WideString& text) { return Insert(0, text); }

int TKyGeneralMessageList::Insert(int index, const WideString& text) {
  if (index < 0 || capacity_ == 0) return -1;
  std::lock_guard<std::mutex> lock(mutex_);
  if (static_cast<int>(entries_.size()) >= capacity_) entries_.pop_back();
  const int at = std::min(index, static_cast<int>(entries_.size()));
  entries_.insert(entries_.begin() + at, text);
  return at;
}

void TKyGeneralMessageList::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  entries_.clear();
}

std::string TKyGeneralMessageList::GetLastMessage(bool clear) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (entries_.empty()) return {};
  std::string text = WideToUTF8(entries_.front());
  if (clear) entries_.clear();
  return text;
}

TKyGeneralMessageList& GeneralMessageList() {
  static TKyGeneralMessageList list(50);
  return list;
}

TKyRemotixMessageList& RemotixMessageList() {
  static TKyRemotixMessageList list(10);
  return list;
}

// ---- Sink ----

IKyMessageSink* SetKyMessageSink(IKyMessageSink* sink) { return g_messageSink.exchange(sink); }

IKyMessageSink* GetKyMessageSink() { return g_messageSink.load(); }

// ---- Routines ----

int KyMessageDlg(const WideString& text, int dialogType, int buttons, int helpContext,
                 int defaultResult, bool copyToRemotix) {
  TKyMessageBoxRequest request;
  request.Text = text;
  request.DialogType = dialogType;
  request.Buttons = buttons;
  request.HelpContext = helpContext;
  request.LowerTopMostWindows = true;
  return RunKeptMessage(request, defaultResult, copyToRemotix);
}

int KyMessageDlgOnTop(const WideString& text, int dialogType, int buttons, int helpContext,
                      int defaultResult, bool copyToRemotix) {
  TKyMessageBoxRequest request;
  request.Text = text;
  request.DialogType = dialogType;
  request.Buttons = buttons;
  request.HelpContext = helpContext;
  request.StayOnTop = true;
  return RunKeptMessage(request, defaultResult, copyToRemotix);
}

void KyShowMessage(const WideString& text, bool copyToRemotix) {
  TKyMessageBoxRequest request;
  request.Text = text;
  request.DialogType = KyDlgCustom;
  request.Buttons = KyBtnOK;
  request.LowerTopMostWindows = true;
  RunKeptMessage(request, KyResultOK, copyToRemotix);
}

void KyShowMessageOK(const WideString& text) {
  KyMessageDlg(text, KyDlgCustom, KyBtnOK, 0, KyResultOK, false);
}

namespace {

int ButtonsOfKind(int kind) {
  switch (kind) {
    case 1: return KyBtnOK | KyBtnCancel;
    case 2: return KyBtnAbort | KyBtnRetry | KyBtnIgnore;
    case 3: return KyBtnYes | KyBtnNo | KyBtnCancel;
    case 4: return KyBtnYes | KyBtnNo;
    case 5: return KyBtnRetry | KyBtnCancel;
    default: return KyBtnOK;
  }
}

int ShowUnkept(const TKyMessageBoxRequest& request) {
  IKyMessageSink* sink = ActiveSink();
  return sink ? sink->ShowMessageBox(request) : KyResultNone;
}

int MessageBoxOfKind(const WideString& text, const WideString& caption, int kind,
                     bool lowerTopMost) {
  TKyMessageBoxRequest request;
  request.Text = text;
  request.Caption = caption;
  request.DialogType = KyDlgCustom;
  request.Buttons = ButtonsOfKind(kind);
  request.StayOnTop = true;
  request.LowerTopMostWindows = lowerTopMost;
  return ShowUnkept(request);
}

}  // namespace

int KyMessageBoxOfKind(const WideString& text, const WideString& caption, int kind) {
  return MessageBoxOfKind(text, caption, kind, false);
}

int KyMessageBox(const WideString& text, const WideString& caption) {
  return MessageBoxOfKind(text, caption, 0, false);
}

int KyMessageBoxNormalized(const WideString& text, const WideString& caption) {
  return MessageBoxOfKind(text, caption, 0, true);
}

int KyMessageDlgPos(const WideString& text, int dialogType, int buttons, int helpContext,
                    int left, int top) {
  TKyMessageBoxRequest request;
  request.Text = text;
  request.DialogType = dialogType;
  request.Buttons = buttons;
  request.HelpContext = helpContext;
  request.Left = left;
  request.Top = top;
  request.StayOnTop = true;
  return ShowUnkept(request);
}

int KyMessageDlgStayOnTop(const WideString& text, int dialogType, int buttons, int helpContext) {
  return KyMessageDlgPos(text, dialogType, buttons, helpContext, -1, -1);
}

std::optional<std::string> KyInputQuery(const WideString& caption, const WideString& prompt,
                                        const std::string& text) {
  IKyMessageSink* sink = ActiveSink();
  if (sink == nullptr) return std::nullopt;
  return sink->InputQuery(caption, prompt, text);
}

std::string InputStringBoxEx(const WideString& caption, const WideString& prompt,
                             const std::string& cancelValue, const std::string& initialText) {
  IKyMessageSink* sink = ActiveSink();
  if (sink == nullptr) return cancelValue;
  std::optional<std::string> answer = sink->InputString(caption, prompt, initialText);
  return answer ? *answer : cancelValue;
}

std::string InputStringBox(const WideString& caption, const WideString& prompt,
                           const std::string& cancelValue) {
  return InputStringBoxEx(caption, prompt, cancelValue, cancelValue);
}

std::optional<int> KyThreeOptionDlg(const TKyThreeOptionRequest& request) {
  IKyMessageSink* sink = ActiveSink();
  if (sink == nullptr) return std::nullopt;
  return sink->ThreeOptionDlg(request);
}

}  // namespace ky
