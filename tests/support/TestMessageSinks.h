// Message sinks for tests.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "ui/MessageSink.h"

namespace ky::test {

// A user who is only asked message boxes: the input boxes and the three-option question
// get no answer. Tests say how the boxes are answered.
class TBoxOnlySink : public IKyMessageSink {
 public:
  std::optional<std::string> InputQuery(const WideString&, const WideString&,
                                        const std::string&) override {
    return std::nullopt;
  }
  std::optional<std::string> InputString(const WideString&, const WideString&,
                                         const std::string&) override {
    return std::nullopt;
  }
  std::optional<int> ThreeOptionDlg(const TKyThreeOptionRequest&) override { return std::nullopt; }
};

// Records every box and answers from a queue (OK when it is empty).
class TQueuedAnswerSink : public TBoxOnlySink {
 public:
  int ShowMessageBox(const TKyMessageBoxRequest& request) override {
    boxes.push_back(request);
    if (answers.empty()) return KyResultOK;
    const int answer = answers.front();
    answers.pop_front();
    return answer;
  }

  std::vector<TKyMessageBoxRequest> boxes;
  std::deque<int> answers;
};

// Records every box and answers from a queue like TQueuedAnswerSink; the input queries are
// answered from a queue of texts (cancelled when it is empty) and counted.
class TQueuedInputSink : public TQueuedAnswerSink {
 public:
  std::optional<std::string> InputQuery(const WideString&, const WideString&, const std::string&) override {
    ++asked;
    if (inputs.empty()) return std::nullopt;
    std::string text = inputs.front();
    inputs.pop_front();
    return text;
  }
  std::deque<std::string> inputs;
  int asked = 0;
};

// A queued-answer sink installed for the scope; the sink before it comes back at the end.
class TQueuedAnswerSinkScope {
 public:
  TQueuedAnswerSinkScope() : previous_(SetKyMessageSink(&sink)) {}
  ~TQueuedAnswerSinkScope() { SetKyMessageSink(previous_); }
  TQueuedAnswerSinkScope(const TQueuedAnswerSinkScope&) = delete;
  TQueuedAnswerSinkScope& operator=(const TQueuedAnswerSinkScope&) = delete;
  TQueuedAnswerSink sink;

 private:
  IKyMessageSink* previous_;
};

}  // namespace ky::test
