// trainingcase: makes the bundled training project (resources/examples/training) from its
// readable sources with the program's own parts, so that it can be made again whenever its
// sources change:
//
//   trainingcase <source folder> <output folder>
//
// Only the project lands in the output folder; its parts are made in a temporary folder.
//
// It opens the IEEE 14-bus case (ieee14cdf.txt), reads the training data over it
// (training_setup.aux: voltages, ratings, limits, schedules and their subscriptions), makes
// the day's 24 hourly time points (training_hours.phr) with the custom results the test is
// scored on, and writes the time data (.tsb) and the case (.kyb). The oneline places the
// buses where ieee14_layout.axd says and draws everything else by automatic insertion with
// the default drawing values of training_drawing.aux. The project (.kyp) holds the case, its
// oneline, the time data and the scoring workbook, and its start-up script opens the case
// with its oneline. Exits 0 when every part was written; otherwise names what failed.
#include <unistd.h>
#include <xlsxwriter.h>

#include <cstdio>
#include <filesystem>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "analysis/timestep/HourlyDataFiles.h"
#include "analysis/timestep/TSBFile.h"
#include "analysis/timestep/TimePointList.h"
#include "app/shell/AppStartup.h"
#include "app/shell/CaseOnelines.h"
#include "app/shell/Program.h"
#include "app/shell/ProjectFile.h"
#include "case/PowerSystem.h"
#include "files/AuxFileLoader.h"
#include "files/CaseFileDispatch.h"
#include "foundation/CaptionList.h"
#include "foundation/KyRegistry.h"
#include "foundation/SafeFileWrite.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/groups/Area.h"
#include "objects/FileTypeTable.h"
#include "objects/KyDataModelHolder.h"
#include "oneline/TextObject.h"
#include "oneline/autoinsert/AutoInsert.h"
#include "oneline/casepies/CaseLinePies.h"
#include "oneline/options/PieChartOptions.h"
#include "oneline/symbols/LineSymbols.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/defaults/DefaultDrawingValues.h"
#include "oneline/io/DisplayAuxFile.h"
#include "powerflow/SolvePowerFlow.h"
#include "ui/LogSink.h"

namespace {

namespace fs = std::filesystem;
using namespace ky;

constexpr const char* kName = "ieee14_training";

// The diagram's extent (left, right, bottom, top): the whole drawing at 100 % zoom. A
// contour's colour key opens in the top left corner of the view (140 by 200 pixels, 10 from
// the edges, at 10 pixels a unit), so the drawing and its title keep clear of the first
// kKeyColumn units: the layout's buses stand right of them.
constexpr std::array<float, 4> kExtent{0, 104, -50, 0};
constexpr float kKeyColumn = 16;

// The program's log lines go to the standard output, so that what a source file holds that
// the readers refuse shows.
class TPrintedLog final : public IKyLogSink {
 public:
  void AddLine(const WideString& text, bool) override { std::puts(("  " + WideToUTF8(text)).c_str()); }
  void AddLineEx(const WideString& text, std::int32_t, std::int32_t, bool update) override { AddLine(text, update); }
  void RaiseNestingLevel() override {}
  void LowerNestingLevel() override {}
  void AppendToLastLine(const WideString& text, bool update) override { AddLine(text, update); }
};

int Fail(const std::string& text) {
  std::fputs(("trainingcase: " + text + "\n").c_str(), stderr);
  return 1;
}

bool LoadAux(const fs::path& file, TPowerSystem& ps, std::string& error) {
  TKyGenericDataModel* model = &ps;
  if (!LoadAuxFile(file.string(), model, KyAuxFileKindAux, nullptr, error)) {
    error = file.string() + ": " + error;
    return false;
  }
  return true;
}

// The custom results the test keeps at every point, which the scoring workbook receives:
// every bus's voltage and angle, every line's and transformer's loading, every unit's
// output, and the area's load, generation and losses.
void ChooseCustomResults(TPowerSystem& ps, TKyOPFTimePointList& list) {
  auto define = [&](TKyCustomResultKind kind, std::vector<TKyObject*> objects, const TKyObjectClass& cls,
                    std::initializer_list<const char*> fields) {
    TKyCustomResultDefinition& d = list.CustomResults[static_cast<int>(kind)];
    d.Objects = std::move(objects);
    d.FieldTypes.clear();
    d.FieldLocations.clear();
    for (const char* field : fields) {
      const TKyParsedFieldVariable parsed = TKyObject::ParseFieldVariable(cls, field);
      d.FieldTypes.push_back(parsed.FieldType);
      d.FieldLocations.push_back(parsed.Location);
    }
  };
  std::vector<TKyObject*> buses(ps.Buses().begin(), ps.Buses().end());
  std::vector<TKyObject*> gens(ps.Gens().begin(), ps.Gens().end());
  std::vector<TKyObject*> lines;
  std::vector<TKyObject*> transformers;
  for (TTRLine* branch : ps.BranchesInListOrder()) (branch->IsTransformer() ? transformers : lines).push_back(branch);
  std::vector<TKyObject*> areas(ps.Areas().begin(), ps.Areas().end());
  define(TKyCustomResultKind::Bus, buses, TBus::StaticClass(), {"BusPUVolt", "BusAngle"});
  define(TKyCustomResultKind::Line, lines, TTRLine::StaticClass(), {"LineMW", "LineMaxPercent"});
  define(TKyCustomResultKind::Transformer, transformers, TTRLine::StaticClass(), {"LineMW", "LineMaxPercent"});
  define(TKyCustomResultKind::Gen, gens, TGen::StaticClass(), {"GenMW", "GenMVR"});
  define(TKyCustomResultKind::Area, areas, TArea::StaticClass(), {"BGLoadMW", "BGGenMW", "BGLossMW"});
}

// The oneline: the buses of the layout file with their level's look and fields, then the
// branches (with their pies), units and loads by automatic insertion, and a title.
bool DrawOneline(TPowerSystem& ps, const fs::path& source, const fs::path& out, std::string& error) {
  RegisterCaseOnelineRecords();
  TKyForm form(kExtent, &ps);
  if (!LoadDisplayAuxFile((source / "ieee14_layout.axd").string(), form, KyCreateWithoutAsking)) {
    error = "the layout ieee14_layout.axd could not be read";
    return false;
  }
  const TDefaultDrawingValues& store = KyDefaultDrawingValues();
  std::vector<TBusObject*> buses;
  form.Objects().ForEach([&](TScreenObject* o) {
    if (auto* bus = dynamic_cast<TBusObject*>(o)) buses.push_back(bus);
  });
  if (buses.size() != ps.Buses().size()) {
    error = "the layout places " + std::to_string(buses.size()) + " of the case's " +
            std::to_string(ps.Buses().size()) + " buses";
    return false;
  }
  for (TBusObject* bus : buses) {
    bus->LinkObject();
    const double kV = bus->LinkedBus() ? bus->LinkedBus()->GetNomVolt() : 0;
    // The layout gives the place, the direction and the size; the level the colours.
    const double x = bus->X, y = bus->Y, width = bus->GetScaledWidth(), height = bus->GetScaledHeight();
    const std::int16_t orientation = bus->Orientation;
    store.ApplyDefaults(*bus, kV);
    bus->X = x;
    bus->Y = y;
    bus->Orientation = orientation;
    bus->SetScaledWidth(width);
    bus->SetScaledHeight(height);
    bus->SetPokeRegion();
  }
  const TAutoInsertCounts counts = AutoInsertAll(form);
  // The buses' fields go beside their bars as the insertion left them (the bays it made
  // lengthen a bar that holds many).
  for (TBusObject* bus : buses)
    if (const TDDAnaTypeList* fields = store.GetFieldPositions("TBusObject", bus->LinkedBus()->GetNomVolt()))
      bus->AddBusFields(*fields);
  // A transformer's pie goes three quarters of the way along its line, off the windings drawn
  // half way, as a user would drag it; so does line 9-10's, off the texts of bus 9. Every pie is drawn 1.5 times the default size, so that its
  // percent can be read with the whole day's diagram in view; the limit set above it and the
  // unit below it are left out, as they could not be read at that size. A pie shows what the
  // test scores: the branch's MVA in percent of its rating at the end that carries more, the
  // Max Percent of Lines and Transformers.
  if (!form.PieChartOptions) form.PieChartOptions = std::make_shared<TPieChartOptionsPS>();
  form.PieChartOptions->ShowLimitSetInHeader = false;
  form.PieChartOptions->ShowStyleInFooter = false;
  form.PieChartOptions->LinePieStyle = KyPieStyleMVA;
  form.PieChartOptions->AlwaysUseLimitingFlow = 1;
  form.Objects().ForEach([&](TScreenObject* o) {
    auto* pie = dynamic_cast<TLinePieChartObject*>(o);
    if (pie) pie->SetSize(1.5 * pie->GetSize());
    const TTRLine* branch = pie ? pie->LinkedBranch() : nullptr;
    auto* line = pie ? dynamic_cast<TACLineGenericObject*>(pie->GetAnchorObject()) : nullptr;
    if (!branch || !line) return;
    const std::int32_t from = branch->GetFromBus()->GetBusNum(), to = branch->GetToBus()->GetBusNum();
    const bool besideBus9 = std::min(from, to) == 9 && std::max(from, to) == 10;
    if (!branch->IsTransformer() && !besideBus9) return;
    double x = 0, y = 0, dx = 0, dy = 0;
    line->GetLineBody()->GetPointAtFraction(0.75, x, y, dx, dy);
    pie->X = x;
    pie->Y = y;
    pie->SetPokeRegion();
  });
  std::printf("Drawn: %d branches, %d pies, %d units, %d loads, %d fields\n", counts.Branches, counts.Pies,
              counts.Generators, counts.Loads, counts.Fields);
  auto* title = form.AddObject(std::make_unique<TTextObject>(&form, KyObjectModeIdle, kKeyColumn + 2, -2,
                                                             "IEEE 14-bus system: a day of operation"));
  title->SetTextSize(16);
  // The flows' arrows small and sparse enough to leave the pies and texts readable.
  form.Display.Size = 5;
  form.Display.Density = 5;
  form.Folder = out.string() + "/";
  form.SetOnelineFileName(std::string(kName) + ".kyd");
  if (form.SaveOneline(KyCurrentOnelineFormatIndex, 230, false) != 1) {
    error = "the oneline could not be saved";
    return false;
  }
  return true;
}

// The scoring workbook the administrator scores a run with: the limits the run is judged
// by. "Score and Send Results To Excel" leaves it as it is and writes the run's results
// into a new workbook beside it.
bool WriteScoringWorkbook(const fs::path& file, std::string& error) {
  return WriteFileSafelyByName(
      file.string(),
      [&](const std::string& temporary, std::string& e) {
        lxw_workbook* wb = workbook_new(temporary.c_str());
        if (!wb) {
          e = "cannot write " + file.string();
          return false;
        }
        lxw_worksheet* ws = workbook_add_worksheet(wb, "Summary");
        const char* rows[][2] = {
            {"IEEE 14-bus training case", "scoring of a test run"},
            {"Results", "the run's custom results, one sheet per kind (areas, buses, units, lines)"},
            {"Bus voltage", "within 0.95 and 1.10 pu at every hour"},
            {"Line and transformer loading", "at most 100 % of rating A at every hour"},
            {"Line 1-5", "trips at 10:00 and recloses at 12:00"},
            {"Unit 2", "out of service from 16:00 to 18:00"},
        };
        for (lxw_row_t r = 0; r < sizeof(rows) / sizeof(rows[0]); ++r)
          for (lxw_col_t c = 0; c < 2; ++c) worksheet_write_string(ws, r, c, rows[r][c], nullptr);
        // The criteria the program scores a run by (analysis/timestep/TimeStepScore.h): a
        // field of the run's custom results, its range at every hour, the points it is worth.
        const lxw_row_t table = sizeof(rows) / sizeof(rows[0]) + 1;
        const char* header[] = {"Criterion", "Result field", "Lowest", "Highest", "Points"};
        for (lxw_col_t c = 0; c < 5; ++c) worksheet_write_string(ws, table, c, header[c], nullptr);
        worksheet_write_string(ws, table + 1, 0, "Bus voltage", nullptr);
        worksheet_write_string(ws, table + 1, 1, "BusPUVolt", nullptr);
        worksheet_write_number(ws, table + 1, 2, 0.95, nullptr);
        worksheet_write_number(ws, table + 1, 3, 1.10, nullptr);
        worksheet_write_number(ws, table + 1, 4, 50, nullptr);
        worksheet_write_string(ws, table + 2, 0, "Line and transformer loading", nullptr);
        worksheet_write_string(ws, table + 2, 1, "LineMaxPercent", nullptr);
        worksheet_write_number(ws, table + 2, 3, 100, nullptr);
        worksheet_write_number(ws, table + 2, 4, 50, nullptr);
        const lxw_error closed = workbook_close(wb);
        if (closed != LXW_NO_ERROR) e = std::string("cannot write ") + file.string() + ": " + lxw_strerror(closed);
        return closed == LXW_NO_ERROR;
      },
      error);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return Fail("usage: trainingcase <source folder> <output folder>");
  const fs::path source = fs::absolute(argv[1]);
  const fs::path target = fs::absolute(argv[2]);
  // The project's parts are made in a folder of their own and only the project lands in the
  // output folder: opening it extracts them beside it.
  const fs::path out = fs::temp_directory_path() / ("trainingcase-" + std::to_string(::getpid()));
  std::error_code ec;
  fs::remove_all(out, ec);
  fs::create_directories(out, ec);
  fs::create_directories(target, ec);
  const TCaptionFileLoadResult captions = InitializeCaptionStore();
  if (!captions.Ok) return Fail("no caption file: " + captions.Message);
  RunProgramStartup();
  TPrintedLog log;
  SetKyLogSink(&log);
  TKyRegistry registry;
  TKyProgram program(&registry);
  program.Modes().Start();
  program.Session().SetCurrentFolder(out.string());
  std::string error;

  // The case and the training data over it, solved.
  const std::string cdf = (source / "ieee14cdf.txt").string();
  if (!program.Session().OpenCaseFile(cdf, KyParseOpenFileType("CF").value_or(0), true, error))
    return Fail(cdf + ": " + error);
  TPowerSystem* ps = GetPowerSystem();
  if (!LoadAux(source / "training_setup.aux", *ps, error)) return Fail(error);
  if (!LoadAux(source / "training_drawing.aux", *ps, error)) return Fail(error);
  SolvePowerFlow(*ps);
  if (ps->GetSolutionStatus() != 0) return Fail("the case does not solve");

  // The day's time points and what a run keeps of them.
  if (!ReadHourlyDataFile((source / "training_hours.phr").string(), *ps, error)) return Fail(error);
  TKyOPFTimePointList& list = KyCaseTimePoints(*ps);
  if (list.Count() != 24) return Fail("training_hours.phr makes " + std::to_string(list.Count()) + " time points");
  // A run steps an hour of the day each second. A test's run is kept in a pair of its own
  // when it ends; a practice's end writes nothing over the project's time data.
  list.TimeScale = 1;
  list.StepContinuous = false;
  list.AutoSaveDefaultTSB = false;
  list.Description = "IEEE 14-bus system, 10 March 2025: the area's load and unit 2 follow their schedules; "
                     "line 1-5 trips at 10:00 and recloses at 12:00; unit 2 is out from 16:00 to 18:00.";
  ChooseCustomResults(*ps, list);
  const fs::path tsb = out / (std::string(kName) + ".tsb");
  if (!WriteTSBFile(*ps, tsb.string(), KyTSBCurrentVersion, error)) return Fail(error);

  const fs::path kyb = out / (std::string(kName) + ".kyb");
  if (!program.Session().SaveCaseAs(kyb.string(), 0, error)) return Fail(kyb.string() + ": " + error);
  if (!DrawOneline(*ps, source, out, error)) return Fail(error);
  const fs::path kyd = out / (std::string(kName) + ".kyd");
  const fs::path xls = out / (std::string(kName) + ".xls");
  if (!WriteScoringWorkbook(xls, error)) return Fail(error);

  // The project: the start-up script opens the case with its oneline.
  TKyProjectStartup startup;
  startup.HasCase = true;
  startup.TypeKeyword = "KYB";
  startup.CaseFile = kyb.filename().string();
  startup.OnelineFiles = {kyd.filename().string()};
  const fs::path script = out / KyProjectStartupScriptName;
  if (!WriteFileSafely(script.string(), ProjectStartupScriptText(startup), error)) return Fail(error);
  const fs::path kyp = target / (std::string(kName) + ".kyp");
  if (!WriteProjectArchive(kyp.string(), {kyb.string(), kyd.string(), tsb.string(), xls.string(), script.string()}, error))
    return Fail(error);
  std::printf("Wrote %s\n", kyp.string().c_str());
  FreeModelAt(KyFullCaseSlot);
  fs::remove_all(out, ec);
  SetKyLogSink(nullptr);
  return 0;
}
