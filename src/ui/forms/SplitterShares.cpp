#include "ui/forms/SplitterShares.h"

#include <QEvent>
#include <QPointer>
#include <QSplitter>
#include <QTimer>

#include <algorithm>
#include <numeric>
#include <utility>

namespace ky {

namespace {

class TSplitterShares : public QObject {
 public:
  TSplitterShares(QSplitter& splitter, std::vector<int> shares)
      : QObject(&splitter), splitter_(&splitter), given_(shares), shares_(std::move(shares)) {
    splitter.installEventFilter(this);
    connect(&splitter, &QSplitter::splitterMoved, this, [this] { Remember(); });
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The splitter lays its panes out by their stretch first; the shares follow at once.
    if (watched == splitter_ && event->type() == QEvent::Resize)
      QTimer::singleShot(0, this, [this] { Apply(); });
    return false;
  }

 private:
  void Remember() {
    const QList<int> sizes = splitter_->sizes();
    if (sizes.size() != static_cast<qsizetype>(given_.size())) return;
    const bool whole = std::all_of(sizes.begin(), sizes.end(), [](int size) { return size > 0; });
    shares_ = whole ? std::vector<int>(sizes.begin(), sizes.end()) : given_;
  }
  void Apply() {
    if (!splitter_) return;
    const QList<int> sizes = splitter_->sizes();
    if (sizes.size() != static_cast<qsizetype>(shares_.size())) return;
    // A hidden pane keeps no length: the shown ones share the whole.
    long long sum = 0;
    int total = 0;
    for (qsizetype i = 0; i < sizes.size(); ++i) {
      total += sizes[i];
      if (splitter_->widget(static_cast<int>(i))->isVisible()) sum += shares_[static_cast<std::size_t>(i)];
    }
    if (total <= 0 || sum <= 0) return;
    QList<int> fitted;
    int given = 0;
    for (qsizetype i = 0; i < sizes.size(); ++i) {
      const bool shown = splitter_->widget(static_cast<int>(i))->isVisible();
      const int size = shown ? static_cast<int>(static_cast<long long>(total) * shares_[static_cast<std::size_t>(i)] / sum) : 0;
      fitted.append(size);
      given += size;
    }
    // What the rounding left goes to the last shown pane.
    for (qsizetype i = fitted.size() - 1; i >= 0; --i)
      if (splitter_->widget(static_cast<int>(i))->isVisible()) {
        fitted[i] += total - given;
        break;
      }
    if (fitted != sizes) splitter_->setSizes(fitted);
  }

  QPointer<QSplitter> splitter_;
  const std::vector<int> given_;
  std::vector<int> shares_;
};

}  // namespace

void KeepSplitterShares(QSplitter& splitter, std::vector<int> shares) { new TSplitterShares(splitter, std::move(shares)); }

}  // namespace ky
