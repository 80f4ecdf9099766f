// Fast limit monitoring: the short lists of buses, AC branches and interfaces whose limits
// are checked after each solution, with their limits and values already looked up, so that
// contingency, PV and transfer analyses and the limit displays count violations quickly.
//
//   - TFastMonitoring works on solved AC values; the case owns one (made on first use).
//   - TDCFastMonitoring derives from it the branches and interfaces that the linear
//     (outage distribution factor) screening watches, and numbers those branches.
//   - TLODFMonitoredLineObject records which branches the linear screening monitors and why.
//
// Every entry carries two monitor flags: the initial status decided when the lists are
// built, and the run status, which a contingency's special monitoring list may change for
// that contingency and which is restored afterwards.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ky {

class TBus;
class TBusGroup;
class TInterface;
class TKyObject;
class TPowerSystem;
class TTRLine;
class TFastMonObject;
class TDCFastMonLine;
class TDCFastMonInterface;

// The special limit-monitoring list of a contingency (its owner is the contingency
// analysis): which elements to monitor (action 0) or not (action 1) while the contingency
// is applied; action 2 entries are skipped.
struct TSpecialMonitoringList {
  struct TEntry {
    TKyObject* Object = nullptr;
    int Action = 0;
    // Filled when the lists are built with pointers.
    TFastMonObject* FastEntry = nullptr;
    TDCFastMonLine* DCLine = nullptr;
    TDCFastMonInterface* DCInterface = nullptr;
  };
  std::vector<TEntry> Entries;
  // The list only names exceptions (its elements are not added to the monitored lists).
  bool ExceptionsOnly = false;
  // The listed branches that are open or have a de-energized terminal (made when needed).
  std::unique_ptr<std::vector<TTRLine*>> OutOfService;
};

class TFastMonObject {
 public:
  virtual ~TFastMonObject() = default;
  bool Violating = false;
  bool InitialMonitorStatus = true;
  bool RunMonitorStatus = true;
};

class TFastMonBus : public TFastMonObject {
 public:
  explicit TFastMonBus(TBus* bus) : Bus(bus) {}
  TBus* Bus;
  float LowLimit = 0;
  float HighLimit = 0;
  float LowCutoff = 0;
  bool LowVoltIncludesDisconnected = false;
  float Voltage = 0;
};

class TFastMonLine : public TFastMonObject {
 public:
  explicit TFastMonLine(TTRLine* branch) : Branch(branch) {}
  TTRLine* Branch;
  TBus* MonitoredEnd = nullptr;
  bool AmpsFlag = false;
  // Display MVA, or amps divided by the display base with the amps flag.
  float Limit = 0;
  float Rating = 0;
  float LimitPercent = 0;
  float RatingPercent = 0;
  float MWFrom = 0;
  float MWTo = 0;
  float FlowFrom = 0;
  float FlowTo = 0;
  float Flow = 0;
};

class TFastMonInterface : public TFastMonObject {
 public:
  explicit TFastMonInterface(TInterface* interface) : Interface(interface) {}
  TInterface* Interface;
  // Per unit.
  float Limit = 0;
  float LimitPercent = 0;
  float Flow = 0;
};

class TFastMonitoring {
 public:
  explicit TFastMonitoring(TPowerSystem* ownerCase) : case_(ownerCase) {}

  // Frees every entry; a rebuild is then needed.
  void Clear();
  bool NeedsRebuild() const { return needsRebuild_; }
  void SetNeedsRebuild(bool value) { needsRebuild_ = value; }

  // The kinds of entries and how they are chosen.
  struct TBuildOptions {
    // The application asking (1 power flow ..., 4 contingency analysis).
    int Application = 1;
    bool Buses = true;
    bool MergedAwayBuses = true;
    bool Branches = true;
    bool Interfaces = true;
    int Mode = 1;
    TSpecialMonitoringList* Special = nullptr;
    bool StorePointers = false;
    // The special lists of every contingency, used when given.
    const std::vector<TSpecialMonitoringList*>* AllContingencyLists = nullptr;
  };
  void Build(const TBuildOptions& options);
  // Builds when a rebuild is needed, updates the values of the chosen kinds, then (with
  // Check) checks them.
  void Evaluate(const TBuildOptions& options, bool check);
  // Marks the entries of the chosen kinds whose run flag is on as violating or not.
  void Check(bool buses, bool branches, bool interfaces);

  // The entries of the last check that violate and belong to the group (all without one);
  // with a rebuild pending everything is evaluated and checked first.
  int CountViolatingBuses(const TBusGroup* group);
  int CountViolatingLines(const TBusGroup* group);
  int CountViolatingInterfaces(const TBusGroup* group);
  // Counts of the last check.
  int LowVoltageCount() const { return lowCount_; }
  int HighVoltageCount() const { return highCount_; }
  int LineViolationCount() const { return lineCount_; }
  int InterfaceViolationCount() const { return interfaceCount_; }
  int CutoffCount() const { return cutoffCount_; }
  // The time of the last check (seconds).
  double LastCheckTime() const { return lastCheckTime_; }

  TFastMonLine* FindLine(const TTRLine* branch) const;
  TFastMonBus* FindBus(const TBus* bus) const;
  TFastMonInterface* FindInterface(const TInterface* interface) const;
  const std::vector<std::unique_ptr<TFastMonBus>>& Buses() const { return buses_; }
  const std::vector<std::unique_ptr<TFastMonLine>>& Lines() const { return lines_; }
  const std::vector<std::unique_ptr<TFastMonInterface>>& Interfaces() const { return interfaces_; }

  // Run flags from a list's actions (0 on, 1 off), optionally every flag off first.
  void ApplySpecialMonitoring(const TSpecialMonitoringList& list, bool switchAllOffFirst);
  void SwitchAllRunFlagsOff();
  // Run flag := initial flag for the entries the list points to, or every entry.
  void RestoreRunFlags(const TSpecialMonitoringList* list);
  // With Reset every chosen element's limit group becomes 0; otherwise a positive group
  // becomes negative.
  void ExcludeAllFromMonitoring(bool buses, bool branches, bool reset, bool interfaces);
  // Every bus, branch and interface unmonitored, each keeping its limit group.
  void ClearMonitorFlags() { ExcludeAllFromMonitoring(true, true, false, true); }

  // One branch entry updated for the application and mode (the DC monitoring's temporary
  // entries use it).
  void UpdateLine(TFastMonLine& entry, int application) const;

 private:
  void UpdateBus(TFastMonBus& entry) const;
  void UpdateInterface(TFastMonInterface& entry, int application) const;
  void AddSpecial(TSpecialMonitoringList& list, const TBuildOptions& options, bool setFlags);
  template <class F>
  void ForEachEntry(F f);

  TPowerSystem* case_;
  bool needsRebuild_ = true;
  std::vector<std::unique_ptr<TFastMonBus>> buses_;
  std::vector<std::unique_ptr<TFastMonLine>> lines_;
  std::vector<std::unique_ptr<TFastMonInterface>> interfaces_;
  int lowCount_ = 0;
  int highCount_ = 0;
  int lineCount_ = 0;
  int interfaceCount_ = 0;
  int cutoffCount_ = 0;
  double lastCheckTime_ = 0;
};

// Flag bits of the linear screening.
inline constexpr std::uint8_t KyDCMonDirect = 1;
inline constexpr std::uint8_t KyDCMonInterface = 2;
inline constexpr std::uint8_t KyDCMonContingency = 4;

class TDCFastMonLine {
 public:
  explicit TDCFastMonLine(TTRLine* branch) : Branch(branch) {}
  TTRLine* Branch;
  double BaseFlow = 0;
  double Limit = 0;
  bool MonitoredDirectly = false;
  std::uint8_t InitialFlags = 0;
  std::uint8_t RunFlags = 0;
};

class TDCFastMonInterface {
 public:
  explicit TDCFastMonInterface(TInterface* interface) : Interface(interface) {}
  TInterface* Interface;
  double BaseFlow = 0;
  double LimitPercent = 0;
  // The interface's measured branches and their signed weights.
  std::vector<TTRLine*> Branches;
  std::vector<float> Weights;
  std::uint8_t InitialFlags = 0;
  std::uint8_t RunFlags = 0;
};

class TDCFastMonitoring {
 public:
  // From a fast monitoring of branches and interfaces (none: empty); ContingencyBranches
  // are the branches the contingencies act on. Every branch's LODF index is set (-1 for the
  // branches it does not monitor).
  TDCFastMonitoring(TPowerSystem* ownerCase, int application, int mode,
                    const std::vector<TTRLine*>& contingencyBranches, TFastMonitoring* source);

  void Clear();
  // Every branch in the list gets its position as its LODF index.
  void SetTTRLineLODFIndex();
  // A signature of the monitored branch set.
  double DCMonLinesCode() const;
  // Every list entry gets a pointer to the monitored item it names.
  void SetSpecMonPointers(const std::vector<TSpecialMonitoringList*>& lists);
  void SetRunMonitorStatus(const TSpecialMonitoringList& list, bool excludeFirst);
  void ExcludeEverythingBeingMonitored();
  void RestoreRunMonitorStatusToInitialStatus(const TSpecialMonitoringList* list);

  const std::vector<std::unique_ptr<TDCFastMonLine>>& DCMonLines() const { return lines_; }
  const std::vector<std::unique_ptr<TDCFastMonInterface>>& DCMonInterfaces() const {
    return interfaces_;
  }

 private:
  TDCFastMonLine* LineOf(const TTRLine* branch) const;
  TDCFastMonLine* AddLine(TTRLine* branch, std::uint8_t flags, int application);

  TPowerSystem* case_;
  std::vector<std::unique_ptr<TDCFastMonLine>> lines_;
  std::vector<std::unique_ptr<TDCFastMonInterface>> interfaces_;
};

// A branch the linearized screening gives factors for, with its roles (KyDCMonDirect monitored,
// KyDCMonInterface element of a monitored interface, KyDCMonContingency switched by a
// contingency).
class TLODFMonitoredLineObject {
 public:
  TLODFMonitoredLineObject(TTRLine* branch, std::uint8_t bit)
      : Branch(branch), InitialFlags(bit), RunFlags(bit) {}
  TTRLine* Branch;
  std::uint8_t InitialFlags;
  std::uint8_t RunFlags;
};

}  // namespace ky
