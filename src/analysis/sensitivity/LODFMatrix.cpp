/*
 * Computes flow-change factors for many switched branches on many watched ones and writes them as
 * text. The calculator is prepared once and then solved once per processed branch, giving one row
 * whose entry i belongs to monitored branch i; the writers rely on that order. RunLODFMatrix also
 * leaves the lists and a copy of the rows on the case, while WriteLODFTextFiles takes its branches
 * from the contingencies and the monitoring settings, keeps its matrix local and passes it to one
 * of the two writers.
 */
#include "analysis/sensitivity/LODFMatrix.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <sstream>

#include "analysis/sensitivity/LODF.h"
#include "analysis/sensitivity/PTDF.h"
#include "case/CTGSet.h"
#include "case/FastMonitoring.h"
#include "case/PowerSystem.h"
#include "case/contingency/CTGAction.h"
#include "case/contingency/CTGRecords.h"
#include "foundation/CaptionLookup.h"
#include "foundation/NumberFormat.h"
#include "foundation/SafeFileWrite.h"
#include "foundation/StringClass.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "options/SolutionOptions.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

bool InSet(const TTRLine& b, int set, const TKyObject* filter) {
  if (set == KyLODFSetFilter) return ObjectMeetsFilter(b, filter, filter == nullptr, false);
  return set == KyLODFSetAll || b.GetSelected();
}

std::vector<TTRLine*> LinesToProcess(TPowerSystem& ps, const TLODFMatrixRequest& r) {
  std::vector<TTRLine*> list;
  for (TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch())
    if (InSet(*b, r.ProcessSet, r.ProcessFilter) && (b->IsClosed() ? 1 : 0) == r.StatusToProcess) list.push_back(b);
  return list;
}

std::vector<TTRLine*> LinesToMonitor(TPowerSystem& ps, const TLODFMatrixRequest& r) {
  std::vector<TTRLine*> list;
  if (r.MonitorSameAsProcess) {
    list = LinesToProcess(ps, r);
  } else {
    for (TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch())
      if (InSet(*b, r.MonitorSet, r.MonitorFilter)) list.push_back(b);
  }
  // This runs after either way of making the list, so when open branches are processed and the
  // same set is monitored, nothing is left and the run ends with "No lines to Monitor."
  if (r.DoNotMonitorOpen) std::erase_if(list, [](const TTRLine* b) { return !b->IsClosed(); });
  return list;
}

// From bus, to bus and circuit as the matrix files label a branch, with both nominal kV.
std::string MatrixLabel(const TTRLine& b) {
  return std::to_string(b.GetFromBus()->GetBusNum()) + " " + std::to_string(b.GetToBus()->GetBusNum()) + " " +
         b.GetCircuit() + " " + FormatRealWithDecimalsDot(6, 2, b.GetFromBus()->GetNomVolt()) + " " +
         FormatRealWithDecimalsDot(6, 2, b.GetToBus()->GetNomVolt());
}

std::string NamePair(const TTRLine& b) {
  return "\"" + TrimBlank(b.GetFromBus()->GetName()) + "-" + TrimBlank(b.GetToBus()->GetName()) + "\"";
}

std::string Key(const TTRLine& b) {
  return std::to_string(b.GetFromBus()->GetBusNum()) + " " + std::to_string(b.GetToBus()->GetBusNum()) + " " +
         TrimBlank(b.GetCircuit());
}

// The from-end MW flow.
double FlowMW(TTRLine& b) {
  // The branch gives its flow per unit; times the MVA base, 0.5 on a base of 100 is 50 MW.
  return b.GetMWFlowAtBus(b.GetFromBus(), false) * TTesSolutionOptions::getSBase();
}

}  // namespace

bool RunLODFMatrix(TPowerSystem& ps, const TLODFMatrixRequest& request, TLODFMatrix& matrix,
                   std::string& errorText) {
  errorText.clear();
  matrix = TLODFMatrix{};
  // Earlier results leave the case before the checks, so a run that fails leaves the case without
  // a stored matrix.
  ps.ClearLODFMatrixResults();
  matrix.Monitored = LinesToMonitor(ps, request);
  if (matrix.Monitored.empty()) {
    errorText = "No lines to Monitor.";
    return false;
  }
  matrix.Processed = LinesToProcess(ps, request);
  if (matrix.Processed.empty()) {
    errorText = "No lines to Process.";
    return false;
  }
  TLODFCalculator calc;
  if (!calc.Prepare(ps, request.Method == KyLinearMethodDCPhaseShifters, false)) {
    errorText = "The DC matrix of the case cannot be factored.";
    return false;
  }
  const int mode = request.StatusToProcess == 1 ? KyLODFOutage : KyLODFClosure;
  const int count = static_cast<int>(matrix.Processed.size());
  for (int i = 0; i < count; ++i) {
    // After a stop Rows is shorter than Processed, though row i still belongs to Processed[i].
    if (request.Continue && !request.Continue(i, count)) break;
    TTRLine* k = matrix.Processed[static_cast<std::size_t>(i)];
    auto row = std::make_unique<TLODFData>(k, request.StatusToProcess == 1 ? 1 : 0);
    // A refused branch still gets a row, only without entries, which keeps rows and processed
    // branches in step; readers of a row must therefore go by its Count.
    if (calc.ComputeOutageAngles(k, mode))
      for (TTRLine* l : matrix.Monitored) {
        bool ok = true;
        row->AddEntry(l, static_cast<float>(calc.LODFValue(*l, ok)));
      }
    matrix.Rows.push_back(std::move(row));
  }
  // The case keeps the result for the branch fields (LineLODFMult): each processed branch its
  // row, the lists their order.
  ps.ClearLODFMatrixResults();
  // Both lists are stored whole even after a stopped run, so a branch in the processed list may
  // have no row of its own.
  ps.LODFMatrixProcessedLines() = matrix.Processed;
  ps.LODFMatrixMonitoredLines() = matrix.Monitored;
  for (const auto& row : matrix.Rows) {
    // The branch takes ownership of its row, so it gets a copy and the caller's matrix keeps its
    // own.
    auto copy = std::make_unique<TLODFData>(row->OutagedBranch, row->Tag);
    for (int i = 0; i < row->Count(); ++i) copy->AddEntry(row->GetEntry(i)->MonitoredBranch, row->GetValue(i));
    row->OutagedBranch->SetMatrixLODFData(std::move(copy));
  }
  return true;
}

std::string LODFNumberText(double value, int numberFormat, int decimals) {
  if (numberFormat == KyLODFNumberFixed) return FormatRealWithDecimalsDot(16, decimals, value);
  char buffer[64];
  // Precision 15 counts the digits after the point, which makes 16 significant digits: 12.5
  // becomes 1.250000000000000e+01, and the steps below turn that into 1.250000000000000E+0001.
  // to_chars ignores the locale, so the decimal separator stays a point.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 15);
  std::string text(buffer, result.ptr);
  const std::size_t e = text.find('e');
  if (e == std::string::npos) return text;  // inf, nan
  std::string mantissa = text.substr(0, e);
  const char sign = text[e + 1];
  std::string digits = text.substr(e + 2);
  while (digits.size() < 4) digits.insert(digits.begin(), '0');
  return mantissa + "E" + sign + digits;
}

bool WriteLODFMatrixFiles(const TLODFMatrix& matrix, const std::string& fileName, int maxColumns,
                          int numberFormat, int decimals, std::vector<std::string>& written,
                          std::string& errorText) {
  written.clear();
  // One column is the label, so this leaves at least one for data and keeps the divisions by k
  // below from being by zero.
  if (maxColumns < 2) maxColumns = 2;
  const int k = maxColumns - 1;
  const int n = static_cast<int>(matrix.Monitored.size());
  const int q = n / k;
  const int r = n % k;
  const std::filesystem::path path(fileName);
  for (int i = 0; i <= q; ++i) {
    // With 600 monitored branches and 256 columns, k is 255, q is 2 and r is 90: two full files
    // and a third with 90 branches. With 510 branches r is 0, and this break prevents an empty
    // third file.
    if (i == q && r == 0) break;
    const int first = k * i;
    const int last = first + (i == q ? r : k) - 1;
    // The number is added even when one file is enough: lodf.csv becomes lodf0.csv.
    std::filesystem::path part = path.parent_path() / (path.stem().string() + std::to_string(i) + path.extension().string());
    std::ostringstream out;
    out << "Monitored Lines,";
    for (int j = first; j <= last; ++j) out << MatrixLabel(*matrix.Monitored[static_cast<std::size_t>(j)]) << (j < last ? "," : "");
    out << "\r\nContingent Lines\r\n";
    for (const auto& row : matrix.Rows) {
      if (row->Count() == 0) continue;
      out << MatrixLabel(*row->OutagedBranch) << ",";
      // Rows hold fractions and the file holds percent, so -1 is written as -100. The bound on
      // Count keeps a shorter row from being read past its end.
      for (int j = first; j <= last && j < row->Count(); ++j)
        out << LODFNumberText(row->GetValue(j) * 100.0, numberFormat, decimals)
            << (j < last && j + 1 < row->Count() ? "," : "");
      out << "\r\n";
    }
    // The first failure ends the writing; the names of the files finished before it stay in
    // Written.
    if (!WriteFileSafely(part.string(), out.str(), errorText)) {
      errorText = "Cannot write the file \"" + part.string() + "\": " + errorText;
      return false;
    }
    written.push_back(part.string());
  }
  return true;
}

bool WriteLODFPairsFile(TPowerSystem&, const TLODFMatrix& matrix, const std::string& fileName,
                        const TLODFPairsOptions& options, std::string& errorText) {
  std::ostringstream out;
  auto number = [&](double v) { return TrimBlank(LODFNumberText(v, options.NumberFormat, options.Decimals)); };
  for (const auto& row : matrix.Rows) {
    TTRLine& c = *row->OutagedBranch;
    const double fc = FlowMW(c);
    bool any = false;
    for (int j = 0; j < row->Count() && j < static_cast<int>(matrix.Monitored.size()); ++j) {
      TTRLine& m = *matrix.Monitored[static_cast<std::size_t>(j)];
      const double fm = FlowMW(m);
      const double l = static_cast<double>(row->GetValue(j)) * 100.0;
      // Written as a negated test so that a NaN factor is dropped along with those at or below the
      // threshold; with the default threshold of 0 this removes zero factors.
      if (!(std::fabs(l) > options.MinLODFPercent)) continue;
      // The flows before and after are compared in magnitude. With a factor of 40 %, fc = 100 and
      // fm = 30 the flow goes to 70 and the pair stays; with fm = -30 it goes to 10 and the pair
      // is dropped. A branch monitored during its own outage ends at 0 and is dropped too.
      if (options.OnlyIncreasing && !(std::fabs(l / 100.0 * fc + fm) > std::fabs(fm))) continue;
      out << "MONITORED BRANCH " << Key(m) << "       ! FLOW = " << number(fm) << " MW" << "  LODF = " << number(l)
          << " " << NamePair(m) << "\r\n";
      any = true;
    }
    // The contingency closes the block of its monitored branches, so it is written last and only
    // when at least one pair passed.
    if (any)
      out << "CONTINGENCY\r\n"
          << Key(c) << "       ! Flow = " << number(fc) << " MW" << "  " << NamePair(c) << "\r\nEND\r\n!\r\n";
  }
  if (WriteFileSafely(fileName, out.str(), errorText)) return true;
  errorText = "Cannot write the file \"" + fileName + "\": " + errorText;
  return false;
}

namespace {

std::atomic<TLODFFileOpener> gLODFFileOpener{nullptr};

// The closed branches that the contingencies' branch OPEN actions open, each once.
std::vector<TTRLine*> ContingentBranches(TPowerSystem& ps) {
  std::vector<TTRLine*> list;
  if (!ps.HasCTGSet()) return list;
  for (TCtgRec* rec : ps.CTGSet().GetContingencyList()) {
    TCTGExpandedActions expanded;
    rec->ExpandActions(expanded, nullptr);
    for (std::size_t i = 0; i < expanded.Actions.size(); ++i) {
      const TCTGElement* a = expanded.Actions[i];
      const std::uint8_t status = i < expanded.Status.size() ? expanded.Status[i] : a->ActionStatus;
      if (!a || status == ctg_status::Never || a->ObjectKind != ctg_kind::Branch || a->Action != ctg_action::Open)
        continue;
      // Several contingencies may open the same branch; the search keeps its first place in the
      // list. The closed test matches the outage mode used later, which refuses open branches.
      auto* b = dynamic_cast<TTRLine*>(a->TheObject);
      if (b && b->IsClosed() && std::find(list.begin(), list.end(), b) == list.end()) list.push_back(b);
    }
  }
  return list;
}

}  // namespace

TLODFFileOpener SetLODFFileOpener(TLODFFileOpener opener) { return gLODFFileOpener.exchange(opener); }

int WriteLODFTextFiles(TPowerSystem& ps, const TLODFTextFilesRequest& request, std::vector<std::string>& written,
                       std::string& errorText) {
  written.clear();
  errorText.clear();
  TLODFMatrix matrix;
  matrix.Processed = ContingentBranches(ps);
  if (matrix.Processed.empty()) {
    KyMessageDlg(GetMsgText("CTGAna", "KYS_Msg_NosinglebranchopencontingenciesaredefinedNotextfil"), KyDlgInformation,
                 KyBtnOK, 0, KyResultOK, true);
    return KyLODFTextNoContingentBranch;
  }
  TFastMonitoring monitoring(&ps);
  TFastMonitoring::TBuildOptions options;
  options.Application = 4;
  options.Buses = false;
  options.Interfaces = false;
  monitoring.Build(options);
  // Monitored lines without a branch are left out, since a factor needs one.
  for (const auto& line : monitoring.Lines())
    if (line->Branch) matrix.Monitored.push_back(line->Branch);
  if (matrix.Monitored.empty()) {
    KyMessageDlg(GetMsgText("CTGAna", "KYS_Msg_NobranchesarebeingmonitoredNotextfileshavebeencrea"), KyDlgInformation,
                 KyBtnOK, 0, KyResultOK, true);
    return KyLODFTextNoMonitoredBranch;
  }
  TLODFCalculator calc;
  if (!calc.Prepare(ps, request.PhaseShifters, false)) {
    errorText = "The DC matrix of the case cannot be factored.";
    return KyLODFTextFileError;
  }
  for (TTRLine* k : matrix.Processed) {
    auto row = std::make_unique<TLODFData>(k, 1);
    if (calc.ComputeOutageAngles(k, KyLODFOutage))
      for (TTRLine* l : matrix.Monitored) {
        bool ok = true;
        row->AddEntry(l, static_cast<float>(calc.LODFValue(*l, ok)));
      }
    matrix.Rows.push_back(std::move(row));
  }
  // Only the pairs form goes on to ask about opening its file; the matrix form can write several
  // files and returns here.
  if (request.Format == KyLODFTextMatrix) {
    return WriteLODFMatrixFiles(matrix, request.FileName, request.MaxColumns, request.Pairs.NumberFormat,
                                request.Pairs.Decimals, written, errorText)
               ? KyLODFTextWritten
               : KyLODFTextFileError;
  }
  if (!WriteLODFPairsFile(ps, matrix, request.FileName, request.Pairs, errorText)) return KyLODFTextFileError;
  written.push_back(request.FileName);
  const int answer = KyMessageDlg(GetMsgText("CTGAna", "KYS_Msg_ThefilehasbeencreatedWouldyouliketoopenitinWordpad"),
                                  KyDlgConfirmation, KyBtnYes | KyBtnNo, 0, KyResultNo, false);
  // The opener is loaded once into a local, so the pointer tested is the pointer called even if
  // another thread swaps it. The answer does not change the status.
  if (answer == KyResultYes)
    if (const TLODFFileOpener opener = gLODFFileOpener.load()) opener(request.FileName);
  return KyLODFTextWritten;
}

}  // namespace ky
