// The building blocks of the engine's control models: a linear transfer function N(s)/D(s)
// whose states live in the integrator's state vector (observable canonical form), and the
// discrete blocks that keep their own memory: time-point histories, a pure delay, a
// one-shot event time, a sample-and-hold and a backlash.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "stability/engine/EngineHelpers.h"
#include "stability/engine/Integrator.h"

namespace ky {

class TTxPolyIntegrationObject {
 public:
  // Numerator K (1 + s Tn1)(1 + s Tn2)(1 + s Tn3), denominator (1 + s Td1)...(1 + s Td4).
  static TTxPolyIntegrationObject CreateProduct(const std::string& name, const TTxIObject* owner, int order, double k,
                                                double tn1, double tn2, double tn3, double td1, double td2,
                                                double td3, double td4, bool& ok);
  static TTxPolyIntegrationObject CreatePoly2(const std::string& name, const TTxIObject* owner, int order, double n0,
                                              double n1, double n2, double d0, double d1, double d2, bool& ok);
  static TTxPolyIntegrationObject CreatePoly3(const std::string& name, const TTxIObject* owner, int order,
                                              const double (&n)[4], const double (&d)[4], bool& ok);
  static TTxPolyIntegrationObject CreatePoly4(const std::string& name, const TTxIObject* owner, int order,
                                              const double (&n)[5], const double (&d)[5], bool& ok);
  // (K N0 + K N1 s) / (D0 + D1 s), one state.
  static TTxPolyIntegrationObject CreateFirstOrder(const std::string& name, const TTxIObject* owner, double k,
                                                   double n0, double n1, double d0, double d1, bool& ok);
  // (1 + s Tn)^N / (1 + s Td)^(N M).
  static TTxPolyIntegrationObject CreateBinomial(const std::string& name, const TTxIObject* owner, int order,
                                                 double tn, double td, std::int32_t m, std::int32_t n, bool& ok);

  // Removes common powers of s, scales a_n to 1; an improper function is refused and left as
  // a gain of its numerator constant (degree 0).
  bool NormalizeBlock();
  // Steady state for the output y; with deriveInput the input follows from the gain.
  void InitializeBlock(double& u, TKyDVector& x, bool deriveInput, double y) const;
  double BlockState(int k) const;
  double BlockOutput() const {
    // A dynamic block with its states in place: N(n) u + x_n, without the checks of each access.
    const int n = DenDegree;
    if (n >= 1 && FirstBlockState > 0 && BlockIntegrator != nullptr) {
      const int i = FirstBlockState + n - 1;
      const TKyDVector& x = BlockIntegrator->States;
      if (i <= x.Count()) return outputNum_ * BlockInput + x.Data()[i - 1];
    }
    return CheckedBlockOutput();
  }
  // Writes the block's state derivatives (observable canonical form) into dx.
  void WriteDerivatives(TKyDVector& dx) const {
    // A first-order block (a lag, a lead-lag, a washout) with its state in place:
    // dx = N0 u - D0 (N1 u + x), as the general form gives.
    if (BlockOrder == 1 && DenDegree == 1 && FirstBlockState > 0 && BlockIntegrator != nullptr) {
      const int i = FirstBlockState;
      const TKyDVector& x = BlockIntegrator->States;
      if (i <= x.Count() && i <= dx.Count()) {
        dx.Data()[i - 1] = FirstOrderDerivative(firstN0_, firstN1_, firstD0_, BlockInput, x.Data()[i - 1]);
        return;
      }
    }
    WriteAllDerivatives(dx);
  }

  // The derivative of a first-order block's state x for the input u: N0 u - D0 (N1 u + x).
  static double FirstOrderDerivative(double n0, double n1, double d0, double u, double x) {
    const double y = n1 * u + x;
    return n0 * u - d0 * y;
  }

  // Coefficient of s^i, i = 0..BlockOrder (0 outside).
  double Num(int i) const;
  double Den(int i) const;

  std::string BlockName;
  const TTxIObject* BlockOwner = nullptr;
  int FirstBlockState = 0;
  TTxIntegrationObject* BlockIntegrator = nullptr;
  int BlockOrder = 0;
  int DenDegree = 0;
  int NumDegree = 0;
  std::vector<double> NumCoefs;  // index i: coefficient of s^i
  std::vector<double> DenCoefs;
  double BlockInput = 0.0;
  double BlockMin = 0.0;
  double BlockMax = 0.0;
  bool BlockLimited = false;

 private:
  // N(DenDegree) and a first-order block's N0, N1 and D0, kept beside the block whenever its
  // coefficients are set or normalised: its output and derivatives read them without a look
  // into the coefficient vectors, which lie apart from the block.
  double outputNum_ = 0.0, firstN0_ = 0.0, firstN1_ = 0.0, firstD0_ = 0.0;
  void KeepCoefficients();
  bool NormalizeCoefficients();
  double CheckedBlockOutput() const;
  void WriteAllDerivatives(TKyDVector& dx) const;
  TTxPolyIntegrationObject(const std::string& name, const TTxIObject* owner, int order);
  void SetCoefficients(const std::vector<double>& num, const std::vector<double>& den);
  static TTxPolyIntegrationObject CreateFromArrays(const std::string& name, const TTxIObject* owner, int order,
                                                   const double* n, const double* d, int count, bool& ok);
};

// The non-windup limit of a block output y with input u: 1 at the maximum (within 1e-9)
// unless the input turns back below it, 2 at the minimum likewise, else 0; target is the
// limit the output is held at.
std::uint8_t BlockLimitStatus(double u, double y, double max, double min, double& target);

struct TTxTimePoint {
  TTxTime Time;
  double Value = 0.0;
};

// Time points in non-decreasing time order.
class TTxTimePointLL {
 public:
  // Appends unless the time is earlier than the last point's.
  void AddTimePoint(const TTxTime& time, double value);
  void ClearTimePoints() { points_.clear(); }
  bool IsEmpty() const { return points_.empty(); }
  int PointCount() const { return static_cast<int>(points_.size()); }
  // Removes points earlier than the time from the front, never the last one.
  int PurgeBefore(const TTxTime& time);
  bool ValueAtTime(const TTxTime& time, bool purge, double& value);
  const std::deque<TTxTimePoint>& Points() const { return points_; }

 protected:
  // Index of the last point at or before the time (-1 when none).
  int LastAtOrBefore(const TTxTime& time) const;
  std::deque<TTxTimePoint> points_;
};

class TTxDelayBlock : public TTxTimePointLL {
 public:
  explicit TTxDelayBlock(std::int32_t delayMicros) : DelayMicros(delayMicros) {}
  void InitializeDelay(TTxIntegrationObject& integrator, double value);
  double DelayedValue(const TTxTime& now, std::int32_t keepMicros);

  std::int32_t DelayMicros = 0;
  double DelayInput = 0.0;
};

struct TTxEventTimeObject {
  void SetEventTime(const TTxTime& time, bool force);
  bool EventTimeSet = false;
  TTxTime EventTime;
};

class TTxSampleHold {
 public:
  explicit TTxSampleHold(double periodSeconds);
  void StartSampling(double value);
  // Starts at the time: the first sample is due one period later.
  void StartSampling(const TTxTime& start, double value);
  void Sample(const TTxTime& time, double value);
  double HeldValue() const { return held_; }
  const TTxTime& NextSampleTime() const { return next_; }

 private:
  TTxTime period_;
  TTxTime start_;
  std::int32_t counter_ = 0;
  TTxTime next_;
  double held_ = 0.0;
};

class TTxBackLash {
 public:
  TTxBackLash(double initialOutput, double width);
  double ApplyBacklash(double x);
  double Output() const { return output_; }

 private:
  double halfWidth_ = 0.0;
  double output_ = 0.0;
};

}  // namespace ky
