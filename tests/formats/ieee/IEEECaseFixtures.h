// Shared by the IEEE Common Format tests: the sample files, a fixture that restores the
// process-wide state the reader changes, reading and writing through texts, a dump of a
// case field by field, and the token-form writer that makes .kyc files from a case.
#pragma once

#include <array>
#include <cstdio>
#include <fstream>
#include <memory>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "case/OPFSystem.h"
#include "formats/ieee/IEEECommonFormat.h"
#include "foundation/CaptionList.h"
#include "foundation/FileStringList.h"
#include "foundation/StringClass.h"
#include "network/branches/TRLine.h"
#include "network/branches/XFormer.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/groups/Area.h"
#include "network/groups/Zone.h"
#include "options/SolutionOptions.h"
#include "support/TestLogSinks.h"
#include "support/TestMessageSinks.h"
#include "ui/LogSink.h"
#include "ui/MessageSink.h"

namespace ky::test {

// The five published cases of tests/data/formats/cdf.
inline const std::array<std::string, 5> kPublishedCases = {"ieee14cdf", "ieee30cdf", "ieee57cdf",
                                                           "ieee118cdf", "ieee300cdf"};

// Takes the file name with its extension. KY_TEST_DATA_DIR is a macro that has to be defined for
// the build.
inline std::string CdfPath(const std::string& name) {
  return std::string(KY_TEST_DATA_DIR) + "/formats/cdf/" + name;
}

// Reads the bytes unchanged. A file that cannot be opened gives an empty string and no error here,
// so a wrong path shows up only later, as a case text that holds no data.
inline std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Captions, a recording log and a message sink installed; the MVA base restored after.
class IEEECaseTest : public ::testing::Test {
 protected:
  // A derived fixture calls this first, so that captions and sinks are in place before it reads a
  // case.
  void SetUp() override {
    auto store = std::make_unique<TKyCaptionList>();
    ASSERT_TRUE(LoadCaptionFile(std::string(KY_BIN_DIR) + "/KyLang_EN.BIN", *store).Ok);
    // The setter hands back the store used so far. This object owns it until TearDown gives it
    // back.
    previousCaptions_ = SetCaptionStore(std::move(store));
    // Both sinks are members of this object and are installed by address, so they have to be
    // uninstalled before the object is destroyed.
    previousLog_ = SetKyLogSink(&log_);
    previousSink_ = SetKyMessageSink(&messages_);
    savedBase_ = GetSBase();
  }
  // Undoes SetUp in reverse order, the base first, while the test's own sinks and captions are
  // still installed. A derived fixture calls this last.
  void TearDown() override {
    std::string message;
    TTesSolutionOptions::setSBase(savedBase_, message);
    SetKyMessageSink(previousSink_);
    SetKyLogSink(previousLog_);
    SetCaptionStore(std::move(previousCaptions_));
  }

  // Changes the base for the whole process. ASSERT needs a function that returns void, and its
  // failure ends only this function, not the test that called it.
  static void SetBase(double base) {
    std::string message;
    ASSERT_TRUE(TTesSolutionOptions::setSBase(base, message)) << message;
  }

  // Reads the text (named Name in messages) into the case.
  static bool ReadText(const std::string& text, const std::string& name, TPowerSystem& ps,
                       TIEEEReadResult& result, TIEEEReadOptions options = {}) {
    TFileStringList lines;
    // EXPECT is used because the function returns a value, which ASSERT does not allow. The read
    // goes on in either case.
    EXPECT_TRUE(lines.LoadFromText(text, name));
    // The reader fills this, and no test needs it.
    std::string lastLine;
    return ReadIEEECommonFormatCase(lines, ps, lastLine, options, result);
  }

  // Reads a published case in fixed columns; fails the test when it does not read.
  static void ReadPublished(const std::string& name, TPowerSystem& ps) {
    TIEEEReadResult result;
    // A failure here ends only this helper. A caller that must not continue wraps the call in
    // ASSERT_NO_FATAL_FAILURE.
    ASSERT_TRUE(ReadText(FileText(CdfPath(name + ".txt")), name, ps, result))
        << result.ErrorText;
  }

  static std::string WriteText(TPowerSystem& ps, int subsetMode = 0) {
    std::ostringstream out;
    std::string error;
    // On failure the test is marked as failed and the text written so far is still returned.
    EXPECT_TRUE(WriteIEEECommonFormatCase(out, ps, subsetMode, error)) << error;
    return out.str();
  }

  TRecordingLog log_;
  TQueuedAnswerSink messages_;

 private:
  std::unique_ptr<TKyCaptionList> previousCaptions_;
  IKyLogSink* previousLog_ = nullptr;
  IKyMessageSink* previousSink_ = nullptr;
  double savedBase_ = 100;
};

// ---- A case field by field ----

struct TDumpOptions {
  // Bus and area names upper-cased (the token form reads them so).
  bool UpperNames = false;
  // The zone of each bus (the token form gives buses no zone).
  bool BusZones = true;
  // The description lines (the writer puts the MVA base into the first).
  bool Description = true;
};

// Ten significant digits are more than the nine that identify a float, so a float printed here
// reads back as the same float. The price is that rounding shows: 0.1F prints as 0.1000000015. The
// longest result fits easily into 32 characters.
inline std::string Num(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.10g", value);
  return text;
}

// Every value the format carries, one line per element, in the case's order.
inline std::string DumpCase(const TPowerSystem& ps, TDumpOptions options = {}) {
  const auto name = [&](const std::string& text) {
    return options.UpperNames ? AsciiUpperText(text) : text;
  };
  std::ostringstream s;
  // The base belongs to the process, not to the case, but it gives the per-unit values below their
  // meaning. With it in the dump, a refused read that changed the base is noticed.
  s << "base " << Num(GetSBase()) << "\n";
  if (options.Description)
    for (const std::string& line : ps.Description()) s << "description [" << line << "]\n";
  for (const TBus* bus : ps.Buses()) {
    s << "bus " << bus->GetBusNum() << " [" << name(bus->GetName()) << "] area "
      << (bus->GetArea() ? bus->GetArea()->GetNumber() : -1);
    // A bus without an area or zone shows -1, so the dump also works for cases that are not fully
    // connected up.
    if (options.BusZones) s << " zone " << (bus->GetZone() ? bus->GetZone()->GetNumber() : -1);
    s << " type " << bus->GetBusType() << " status " << int(bus->GetBusStatus()) << " v "
      << Num(bus->GetVoltPU()) << " a " << Num(bus->GetAngleRad() * 180 / std::numbers::pi)
      << " kv " << Num(bus->GetNomVolt()) << " g " << Num(bus->GetShuntG()) << " b "
      << Num(bus->GetShuntB()) << "\n";
    // Loads and generators follow their bus, indented and in the order the bus holds them, so a
    // changed order counts as a difference too.
    for (const TBusLoad* load : bus->Loads())
      s << "  load [" << load->GetID() << "] " << int(load->GetLoadStatus()) << " "
        << Num(load->GetSMW()) << " " << Num(load->GetSMvar()) << " " << Num(load->GetIMW())
        << " " << Num(load->GetZMW()) << "\n";
    // A generator without a regulated bus shows 0.
    for (const TGen* gen : bus->Generators())
      s << "  gen [" << gen->GetID() << "] " << int(gen->GetGenStatus()) << " mw "
        << Num(gen->GetGenMW()) << " mvar " << Num(gen->GetMvar()) << " v "
        << Num(gen->GetVoltSetpoint()) << " q " << Num(gen->GetMvarMin()) << ".."
        << Num(gen->GetMvarMax()) << " p " << Num(gen->GetMWMin()) << ".."
        << Num(gen->GetMWMax()) << " agc " << gen->GetAGC() << " reg "
        << (gen->GetRegBus() ? gen->GetRegBus()->GetBusNum() : 0) << "\n";
  }
  for (const TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch()) {
    s << "branch " << b->GetFromBus()->GetBusNum() << " " << b->GetToBus()->GetBusNum() << " ["
      << b->GetCircuit() << "] status " << int(b->GetStatus()) << " r " << Num(b->GetR())
      << " x " << Num(b->GetX()) << " b " << Num(b->GetB()) << " tap " << Num(b->GetTap())
      << " phase " << Num(b->GetPhase()) << " ratings";
    // All eight ratings are shown although the token writer below carries only three, so a value
    // that strays into one of the others is seen.
    for (int i = 1; i <= 8; ++i) s << " " << Num(b->GetRatingMVA(i));
    s << " meteredFrom " << b->GetMeteredAtFrom();
    // Lines without transformer data skip this part, so a branch that gains or loses such data
    // also changes the dump.
    if (const TXFormer* xf = b->XFData())
      s << " xf type " << b->GetXFType() << " reg "
        << (xf->GetRegBus() ? xf->GetRegBus()->GetBusNum() : 0) << " taps "
        << Num(xf->GetTapMin()) << ".." << Num(xf->GetTapMax()) << " step "
        << Num(xf->GetTapStep()) << " limits " << Num(xf->GetRegMin()) << ".."
        << Num(xf->GetRegMax()) << " auto " << int(xf->GetAutoControl());
    s << "\n";
  }
  // The qualified call runs TArea's own GetSlackBus even where a derived class overrides it. An
  // area without a slack bus shows 0.
  for (const TArea* area : ps.Areas())
    s << "area " << area->GetNumber() << " [" << name(area->GetName()) << "] slack "
      << (area->TArea::GetSlackBus() ? area->TArea::GetSlackBus()->GetBusNum() : 0) << " agc "
      << int(area->GetAGCStatus()) << " interchange " << Num(area->GetUnspecifiedInterchange())
      << " tolerance " << Num(area->GetACETolerance()) << " external " << area->GetExternal()
      << " buses " << area->MemberCount() << "\n";
  for (const TZone* zone : ps.Zones())
    s << "zone " << zone->GetNumber() << " [" << zone->GetName() << "]\n";
  // The slack buses are listed apart from their areas, so a change in this list shows even when
  // the areas stay the same.
  for (const TBus* bus : ps.SlackBuses()) s << "slack " << bus->GetBusNum() << "\n";
  return s.str();
}

// ---- The token form (.kyc) of a case ----

// The case's values as blank-separated tokens in the order the token form reads them; the
// loss zones in their columns. Each name is its first character and the rest quoted.
inline std::string FreeTokenText(const TPowerSystem& ps) {
  // Powers are held per unit and written in MW, Mvar and MVA, so they are multiplied by the base:
  // 0.217 with base 100 becomes 21.7. The base must therefore still be the one that the case was
  // read with.
  const double base = GetSBase();
  // The name Bus 2 becomes B"us 2", so the blank lies inside the quotes and the name stays one
  // token. An empty name becomes an empty pair of quotes, which keeps the tokens after it in
  // place.
  const auto quotedName = [](const std::string& text) {
    return text.empty() ? std::string("\"\"") : text.substr(0, 1) + "\"" + text.substr(1) + "\"";
  };
  std::ostringstream s;
  for (const std::string& line : ps.Description()) s << line << "\n";
  s << "BUS DATA FOLLOWS\n";
  for (const TBus* bus : ps.Buses()) {
    TBusGenSums sums;
    // A bus has one record, so the output and limits of its generators are written as sums.
    // Reading the text back cannot restore several generators.
    bus->GetGenSums(sums);
    // Area and zone are used without a check here, so each bus must have both, unlike in DumpCase.
    // The shunt values further on stay per unit and are not multiplied by the base.
    s << bus->GetBusNum() << " " << quotedName(bus->GetName()) << " 0 "
      << bus->GetArea()->GetNumber() << " " << bus->GetZone()->GetNumber() << " "
      << bus->GetBusType() << " " << Num(bus->GetVoltPU()) << " "
      << Num(bus->GetAngleRad() * 180 / std::numbers::pi) << " "
      << Num(bus->GetLoadMW(false) * base) << " " << Num(bus->GetLoadMvar(false) * base) << " "
      << Num(sums.MW * base) << " " << Num(sums.Mvar * base) << " " << Num(bus->GetNomVolt())
      << " " << Num(bus->GetGenVoltSetpoint()) << " " << Num(sums.MvarMax * base) << " "
      << Num(sums.MvarMin * base) << " " << Num(bus->GetShuntG()) << " "
      << Num(bus->GetShuntB()) << "\n";
  }
  s << "-999\nBRANCH DATA FOLLOWS\n";
  for (const TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch()) {
    const TXFormer* xf = b->XFData();
    const int type = xf ? b->GetXFType() : 0;
    // For these two types the regulated limits are powers held per unit, so 0.25 with base 100 is
    // written as 25. For other types they are written as they are.
    const double unit = (type == KyXFTypeMvar || type == KyXFTypePhase) ? base : 1.0;
    // Blanks around the circuit would leave extra separators between the tokens, so they are
    // trimmed.
    const std::string circuit(TrimBlankView(b->GetCircuit()));
    // A minus sign marks a branch that is out of service: circuit 1 becomes -1. The bad-input test
    // counts the tokens of this record to find R in seventh place, so a change of order here has
    // to be made there as well.
    s << b->GetFromBus()->GetBusNum() << " " << b->GetToBus()->GetBusNum() << " 0 0 "
      << (b->GetStatus() ? "" : "-") << circuit << " " << type << " " << Num(b->GetR()) << " "
      << Num(b->GetX()) << " " << Num(b->GetB());
    for (int i = 1; i <= 3; ++i) s << " " << Num(b->GetRatingMVA(i) * base);
    // The 0 for no regulated bus has to be written, since tokens are told apart only by their
    // position.
    s << " " << (xf && xf->GetRegBus() ? xf->GetRegBus()->GetBusNum() : 0) << " 0 "
      << Num(b->GetTap()) << " " << Num(b->GetPhase());
    // The record of a plain line ends after the phase. That works because the transformer values
    // come last, with nothing behind them to shift.
    if (xf)
      s << " " << Num(xf->GetTapMin()) << " " << Num(xf->GetTapMax()) << " "
        << Num(xf->GetTapStep()) << " " << Num(xf->GetRegMin() * unit) << " "
        << Num(xf->GetRegMax() * unit);
    s << "\n";
  }
  s << "-999\nLOSS ZONES FOLLOWS\n";
  for (const TZone* zone : ps.Zones()) {
    char number[8];
    // The number is set right in three columns with a blank after it, so zone 4 gives "  4 " and
    // the name starts in column 5. Unlike the other records, this one depends on columns.
    std::snprintf(number, sizeof number, "%3d ", zone->GetNumber());
    s << number << zone->GetName() << "\n";
  }
  s << "-99\nINTERCHANGE DATA FOLLOWS\n";
  for (const TArea* area : ps.Areas()) {
    const TBus* slack = area->TArea::GetSlackBus();
    // The x is the same for every area and only fills its place in the order. The area name is
    // quoted whole and comes last.
    s << area->GetNumber() << " " << (slack ? slack->GetBusNum() : 0) << " x "
      << Num(area->GetTotalScheduledInterchange() * base) << " "
      << Num(area->GetACETolerance() * base) << " \"" << area->GetName() << "\"\n";
  }
  // The end marks differ by section, -999, -99 and -9, and must match the section they close. The
  // tie line section is written without records.
  s << "-9\nTIE LINES FOLLOWS\n-999\nEND OF DATA\n";
  return s.str();
}

}  // namespace ky::test
