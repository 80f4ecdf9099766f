// Flow estimators and the extra monitors of a transfer study.
//
// An estimator gives a monitored element's MW flow at a transfer level from the flow where
// the estimate starts and the flow's sensitivity to the transfer, refined by (flow, level)
// points recorded while the transfer was raised. An extra monitor is an estimator on a
// branch or an interface, with an optional threshold that keeps limiters whose relative
// sensitivity is too small out of the limiter lists. The program holds one list of extra
// monitors (GetATCExtraMonitors); transfer runs refresh it and record points on it.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/Persistent.h"

namespace ky {

class IKyLogSink;
class TKyObject;

struct TATCFlowValue {
  float MWFlow = 0;
  float TransferLevel = 0;
};

class TATCFlowEstimator {
 public:
  TATCFlowEstimator() = default;
  TATCFlowEstimator(double initValue, double sens) { SetValues(initValue, sens); }
  virtual ~TATCFlowEstimator() = default;

  // MW, and MW of flow per MW of transfer.
  double GetInitValue() const { return initValue_; }
  double GetSens() const { return sens_; }
  void SetInitValue(double value) { initValue_ = static_cast<float>(value); }
  void SetSens(double value) { sens_ = static_cast<float>(value); }
  void SetValues(double initValue, double sens) {
    SetInitValue(initValue);
    SetSens(sens);
  }

  // The estimated MW flow: without points InitValue + Sens x Increment; with points the
  // flow interpolated between the points around Level, or extended from the nearest end
  // point by Sens outside them.
  double Estimate(double increment, double level) const;
  // Records the present InitValue as the flow at Level, before any point of an equal or
  // higher level.
  void AddPoint(double level);
  const std::vector<TATCFlowValue>& Points() const { return points_; }
  void FreePoints() { points_.clear(); }
  // Replaces the points by those read from SUBDATA lines (flow, level; the delimiter of the
  // file): comment lines are skipped, the block ends at "</SUBDATA>"; a line with fewer than
  // two values is skipped with a warning; a value that is no number reads as 0.
  void ReadPoints(const std::vector<std::string>& lines, char delimiter, IKyLogSink* log);
  // The SUBDATA block of the points (nothing without points).
  std::vector<std::string> WritePoints(char delimiter, int indent) const;

  std::unique_ptr<TATCFlowEstimator> Copy() const;

 private:
  float initValue_ = 0;
  float sens_ = 0;
  std::vector<TATCFlowValue> points_;
};

// Estimate and Sens of the estimator at Index of a captured list; 0 past its end.
double EstimateAt(const std::vector<std::unique_ptr<TATCFlowEstimator>>& list, int index,
                  double increment, double level);
double SensAt(const std::vector<std::unique_ptr<TATCFlowEstimator>>& list, int index);

inline constexpr std::string_view KyATCFlowMonitorDescription = "MW flow";

class TATCExtraMonitor : public TATCFlowEstimator {
 public:
  TATCExtraMonitor(TKyObject* element, std::string_view description)
      : element_(element), description_(description) {}

  TKyObject* GetElement() const { return element_; }
  const std::string& GetDescriptionText() const { return description_; }
  void SetElement(TKyObject* element, std::string_view description) {
    element_ = element;
    description_ = std::string(description);
  }
  void SetFlowElement(TKyObject* element) { SetElement(element, KyATCFlowMonitorDescription); }
  // -1 none.
  double GetThreshold() const { return threshold_; }
  void SetThreshold(double value) { threshold_ = static_cast<float>(value); }
  // The threshold as text: "none" when negative.
  std::string GetThresholdText() const;
  // A text beginning with N or n sets -1; a number sets it; anything else keeps it.
  void SetThresholdFromText(std::string_view text);

  // The element's present MW limit (a branch's MVA rating or an interface's limit at its
  // limit group's rating), 0 for other elements.
  double GetLimit() const;
  // Whether a candidate limiter with its OTDF and limit (MW) passes the threshold: always
  // without a threshold, a sensitivity, a candidate limit or an own limit; else when the
  // candidate's OTDF per MW of its limit is at least Threshold times this monitor's
  // sensitivity per MW of its limit.
  bool PassesThreshold(double otdf, double limitMW) const;
  // The description, a blank and the element's description.
  std::string GetMonitorText() const;

 private:
  TKyObject* element_ = nullptr;
  std::string description_;
  float threshold_ = -1;
};

// A monitor whose element is destroyed goes with it.
class TATCExtraMonitorList : private IReferenceNotificationSubscriber {
 public:
  TATCExtraMonitorList() = default;
  ~TATCExtraMonitorList() override;
  TATCExtraMonitorList(const TATCExtraMonitorList&) = delete;
  TATCExtraMonitorList& operator=(const TATCExtraMonitorList&) = delete;

  int Count() const { return static_cast<int>(monitors_.size()); }
  TATCExtraMonitor* Items(int index) const;
  std::string GetMonitorText(int index) const;
  double EstimateAt(int index, double increment, double level) const;
  double SensAt(int index) const;

  void Clear();
  void Delete(int index);
  int Remove(const TATCExtraMonitor* monitor);
  TATCExtraMonitor* Find(const TKyObject* element, std::string_view description) const;
  TATCExtraMonitor* FindFlowMonitor(const TKyObject* element) const {
    return Find(element, KyATCFlowMonitorDescription);
  }
  TATCExtraMonitor* FindOrAdd(TKyObject* element, std::string_view description);
  TATCExtraMonitor* FindOrAddFlowMonitor(TKyObject* element) {
    return FindOrAdd(element, KyATCFlowMonitorDescription);
  }

  // While off, AllPass passes every candidate.
  bool GetFilter() const { return filter_; }
  void SetFilter(bool value) { filter_ = value; }
  bool AllPass(double otdf, double limitMW) const;

  // Every branch and interface monitor takes its element's present MW flow, and with
  // Sensitivities its present transfer distribution factor (else 0).
  void Refresh(bool sensitivities);
  void AddPointAll(double level);
  void FreeAllPoints();
  // The copies of every monitor's estimator, in order.
  std::vector<std::unique_ptr<TATCFlowEstimator>> CopyEstimators() const;
  // A monitor of an element that goes away goes with it.
  void ObjectDeleted(const TKyObject* object);

 private:
  void ElementFreed(TKyPersistentObject* controller) override;
  // Stops following the element when no monitor holds it any more.
  void Release(TKyObject* element);

  std::vector<std::unique_ptr<TATCExtraMonitor>> monitors_;
  bool filter_ = true;
};

// The program's list of extra monitors.
TATCExtraMonitorList& GetATCExtraMonitors();

}  // namespace ky
