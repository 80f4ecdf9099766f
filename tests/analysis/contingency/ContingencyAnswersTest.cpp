// The answers of the N-1 runs that users script on the large public cases stay what they were
// when the answers were recorded (tests/data/contingency/answers_*.txt): for every
// contingency CTGAutoInsert lists on ACTIVSg2000, and for the first 200 on ACTIVSg10k, with
// the options of a new case, the run's solved flag and violations (element, kind and
// direction) are the recorded ones and its Newton iterations within one of them; the
// contingency solved alone leaves the buses the outage moves most within 1e-9 pu and
// 1e-7 degrees of the recorded ones, and the sums of every bus's magnitude and angle within
// as much per bus.
//
// With KY_RECORD_ANSWERS set to a folder, the test writes the files there instead.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/contingency/ContingencyEngine.h"
#include "analysis/contingency/ContingencyRun.h"
#include "case/CTGSet.h"
#include "case/PowerSystem.h"
#include "case/contingency/CTGRecords.h"
#include "case/contingency/LimitViol.h"
#include "files/AuxFileLoader.h"
#include "network/buses/Bus.h"
#include "objects/KyDataModelHolder.h"
#include "objects/ModeFlags.h"
#include "options/SolutionOptions.h"
#include "support/ScriptTestServices.h"
#include "support/SharedData.h"
#include "support/TestCaptions.h"
#include "support/TestLogSinks.h"
#include "support/TestTempPath.h"
#include "ui/LogSink.h"

namespace ky {
namespace contingency_answers_test {

namespace fs = std::filesystem;

constexpr double kVoltTolerance = 1e-9;
constexpr double kAngleTolerance = 1e-7;
// The buses kept per contingency: those whose magnitude the outage moves most.
constexpr std::size_t kSampledBuses = 2;

struct TAnswer {
  int Solved = 0;
  int Iterations = 0;
  int Violations = 0;
  std::uint64_t ViolationHash = 0;
  double SumVm = 0;
  double SumVaDeg = 0;
  std::vector<int> Bus;
  std::vector<double> Vm;
  std::vector<double> VaDeg;
};

// FNV-1a over the run's violations as sorted "element:kind:direction" texts.
std::uint64_t HashViolations(const TCtgRec& r, int& count) {
  std::set<std::string> entries;
  for (const TLimitViol* v = r.ViolationChain.Head(); v; v = v->Next)
    entries.insert((v->Element ? v->Element->whoAmI(0, 0) : std::string()) + ":" + std::to_string(v->Kind) + ":" +
                   std::to_string(v->Kind <= 1 ? v->Direction : 1));
  count = static_cast<int>(entries.size());
  // The low 32 bits are what the answers keep.
  std::uint64_t h = 14695981039346656037ULL;
  for (const std::string& e : entries)
    for (const char c : e + "\n") {
      h ^= static_cast<unsigned char>(c);
      h *= 1099511628211ULL;
    }
  return h & 0xffffffffULL;
}

double AngleDeg(const TBus& bus) { return bus.GetAngleRad() * 180.0 / std::numbers::pi; }

std::string Line(const TAnswer& a) {
  char head[160];
  std::snprintf(head, sizeof head, "%d %d %d %08llx %.10f %.8f", a.Solved, a.Iterations, a.Violations,
                static_cast<unsigned long long>(a.ViolationHash & 0xffffffffULL), a.SumVm, a.SumVaDeg);
  std::string s = head;
  for (std::size_t k = 0; k < a.Bus.size(); ++k) {
    char part[80];
    std::snprintf(part, sizeof part, " %d %.11f %.9f", a.Bus[k], a.Vm[k], a.VaDeg[k]);
    s += part;
  }
  return s;
}

bool Parse(const std::string& text, TAnswer& a) {
  std::istringstream in(text);
  std::string hash;
  if (!(in >> a.Solved >> a.Iterations >> a.Violations >> hash >> a.SumVm >> a.SumVaDeg)) return false;
  a.ViolationHash = std::stoull(hash, nullptr, 16);
  int bus = 0;
  double vm = 0;
  double va = 0;
  while (in >> bus >> vm >> va) {
    a.Bus.push_back(bus);
    a.Vm.push_back(vm);
    a.VaDeg.push_back(va);
  }
  return in.eof();
}

struct TCaseRow {
  const char* Name;
  std::string File;
  int Limit;  // the first contingencies kept; 0 all
  const char* Answers;
};

class ContingencyAnswersTest : public ::testing::TestWithParam<int> {
 protected:
  static void SetUpTestSuite() {
    test::RegisterScriptServices();
    RegisterContingencyEngine();
  }
  void SetUp() override {
    previousLog_ = SetKyLogSink(&quiet_);
    SetRunMode(false);
    SetAppSubMode(0);
    folder_ = test::UniqueTempPath("ctganswers");
    fs::create_directories(folder_);
  }
  void TearDown() override {
    test::ResetScriptCaseState();
    SetKyLogSink(previousLog_);
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }
  bool Run(const std::string& text) {
    return test::RunAuxTextOnFullCase((folder_ / "run.aux").string(), text, &log_, error_);
  }
  TPowerSystem& Case() { return *dynamic_cast<TPowerSystem*>(GetModelAt(KyFullCaseSlot)); }

  test::TProgramCaptions captions_;
  test::TCountingLog quiet_;
  IKyLogSink* previousLog_ = nullptr;
  test::TRecordingLog log_;
  fs::path folder_;
  std::string error_;
};

TEST_P(ContingencyAnswersTest, TheScriptedN1KeepsItsAnswers) {
  const TCaseRow rows[] = {
      {"ACTIVSg2000", std::string(KY_TEST_DATA_DIR) + "/formats/raw/mp_case_ACTIVSg2000_v33.raw", 0,
       "answers_ACTIVSg2000.txt"},
      {"ACTIVSg10k", std::string(KY_SHARED_DATA_DIR) + "/cases/raw/mp_case_ACTIVSg10k_v33.raw", 200,
       "answers_ACTIVSg10k_200.txt"},
  };
  const TCaseRow& row = rows[GetParam()];
  ASSERT_TRUE(test::SharedDataFile(row.File));
  // The options of a new case for the whole test, put back afterwards.
  TSolutionOptionsScope options;
  ASSERT_TRUE(Run("SCRIPT\n{\nOpenCase(\"" + row.File +
                  "\", PTI);\nEnterMode(RUN);\nSolvePowerFlow;\nEnterMode(CONTINGENCY);\nCTGAutoInsert;\n}\n"))
      << error_;
  TPowerSystem& ps = Case();
  TCTGSet& set = ps.CTGSet();
  while (row.Limit > 0 && set.Count() > row.Limit) set.Remove(set.Records().back().get());
  ASSERT_GT(set.Count(), 0);
  ASSERT_TRUE(Run("SCRIPT\n{\nCTGSolveAll;\n}\n")) << error_;

  // The run's own figures, then each contingency solved alone for its voltages.
  const std::size_t count = set.Records().size();
  std::vector<TAnswer> got(count);
  for (std::size_t k = 0; k < count; ++k) {
    const TCtgRec& r = *set.Records()[k];
    got[k].Solved = r.GetSolved() ? 1 : 0;
    got[k].Iterations = r.NIterations;
    got[k].ViolationHash = HashViolations(r, got[k].Violations);
  }
  const char* record = std::getenv("KY_RECORD_ANSWERS");
  std::vector<TAnswer> want;
  if (!record) {
    std::ifstream in(fs::path(KY_TEST_DATA_DIR) / "contingency" / row.Answers);
    ASSERT_TRUE(in) << row.Answers;
    for (std::string text; std::getline(in, text);) {
      if (text.empty() || text[0] == '#') continue;
      TAnswer a;
      ASSERT_TRUE(Parse(text, a)) << row.Answers << " line " << want.size() + 2 << " unreadable: " << text;
      want.push_back(a);
    }
    ASSERT_EQ(want.size(), count);
  }
  std::vector<double> baseVm;
  for (const TBus* bus : ps.Buses()) baseVm.push_back(bus->GetVoltPU());
  for (std::size_t k = 0; k < count; ++k) {
    TAnswer& a = got[k];
    if (!SolveSingleContingency(ps, *set.Records()[k], false, false)) continue;
    std::vector<std::pair<double, std::size_t>> moved;
    for (std::size_t b = 0; b < ps.Buses().size(); ++b) {
      const TBus& bus = *ps.Buses()[b];
      a.SumVm += bus.GetVoltPU();
      a.SumVaDeg += AngleDeg(bus);
      moved.emplace_back(-std::fabs(bus.GetVoltPU() - (b < baseVm.size() ? baseVm[b] : 0)), b);
    }
    // Recording: the buses the outage moves most; comparing: the recorded buses.
    std::vector<const TBus*> sampled;
    if (record) {
      const std::size_t keep = std::min(kSampledBuses, moved.size());
      std::partial_sort(moved.begin(), moved.begin() + static_cast<std::ptrdiff_t>(keep), moved.end());
      for (std::size_t j = 0; j < keep; ++j) sampled.push_back(ps.Buses()[moved[j].second]);
    } else {
      for (const int number : want[k].Bus) {
        const TBus* bus = ps.GetBusByNumber(number);
        ASSERT_NE(bus, nullptr) << row.Name << " bus " << number;
        sampled.push_back(bus);
      }
    }
    for (const TBus* bus : sampled) {
      a.Bus.push_back(bus->GetBusNum());
      a.Vm.push_back(bus->GetVoltPU());
      a.VaDeg.push_back(AngleDeg(*bus));
    }
  }

  if (record) {
    std::ofstream out(fs::path(record) / row.Answers, std::ios::binary);
    out << "# " << row.Name << ": solved iterations violations hash sum|V| sum(angle deg) then bus |V| angle of the "
        << kSampledBuses << " buses the outage moves most\n";
    for (const TAnswer& a : got) out << Line(a) << "\n";
    ASSERT_TRUE(out.good());
    GTEST_SKIP() << "answers written to " << record;
  }

  const double buses = static_cast<double>(ps.Buses().size());
  int differing = 0;
  for (std::size_t k = 0; k < count; ++k) {
    const TAnswer& a = got[k];
    const TAnswer& w = want[k];
    std::ostringstream why;
    why.precision(12);
    if (a.Solved != w.Solved) why << " solved " << a.Solved << " (recorded " << w.Solved << ")";
    if (std::abs(a.Iterations - w.Iterations) > 1)
      why << " iterations " << a.Iterations << " (recorded " << w.Iterations << ")";
    if (a.Violations != w.Violations || a.ViolationHash != w.ViolationHash)
      why << " violations " << a.Violations << " (recorded " << w.Violations << ", or other elements)";
    if (w.Solved && a.Solved) {
      if (std::fabs(a.SumVm - w.SumVm) > buses * kVoltTolerance) why << " sum |V| " << a.SumVm << " (recorded " << w.SumVm << ")";
      if (std::fabs(a.SumVaDeg - w.SumVaDeg) > buses * kAngleTolerance)
        why << " sum of angles " << a.SumVaDeg << " (recorded " << w.SumVaDeg << ")";
      if (a.Bus.size() != w.Bus.size()) why << " no voltages";
      for (std::size_t j = 0; j < std::min(a.Bus.size(), w.Bus.size()); ++j) {
        if (std::fabs(a.Vm[j] - w.Vm[j]) > kVoltTolerance)
          why << " bus " << w.Bus[j] << " |V| " << a.Vm[j] << " (recorded " << w.Vm[j] << ")";
        if (std::fabs(a.VaDeg[j] - w.VaDeg[j]) > kAngleTolerance)
          why << " bus " << w.Bus[j] << " angle " << a.VaDeg[j] << " (recorded " << w.VaDeg[j] << ")";
      }
    }
    if (why.str().empty()) continue;
    ADD_FAILURE() << row.Name << " " << set.Records()[k]->GetName() << ":" << why.str();
    if (++differing >= 20) FAIL() << "20 contingencies differ; the rest not compared";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ContingencyAnswersTest, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& p) { return p.param == 0 ? "ACTIVSg2000" : "ACTIVSg10k_200"; });

}  // namespace contingency_answers_test
}  // namespace ky
