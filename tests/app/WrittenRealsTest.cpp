// What SaveData writes of every real field of every type: the case of every type and a public
// case as read from its file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "files/NativeCaseFixture.h"
#include "app/EveryTypeCase.h"
#include "app/shell/AppStartup.h"
#include "case/OPFSystem.h"
#include "files/AuxFileLoader.h"
#include "formats/pti/PTIRawFormat.h"
#include "foundation/FieldNumbers.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyObject.h"
#include "objects/ModeFlags.h"
#include "objects/ObjectFieldDescriptions.h"
#include "support/TestCaptions.h"
#include "support/TestLogSinks.h"
#include "support/TestTempPath.h"

namespace ky {
namespace written_reals_test {

using namespace every_type_case;

std::string ReadText(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The values of one record of an AUXCSV section, split at the commas outside quotes.
std::vector<std::string> SplitRecord(const std::string& line) {
  std::vector<std::string> values(1);
  bool quoted = false;
  for (char c : line) {
    if (c == '"') quoted = !quoted;
    if (c == ',' && !quoted)
      values.emplace_back();
    else
      values.back() += c;
  }
  for (std::string& v : values) v = std::string(TrimBlankView(v));
  return values;
}

// The number of significant digits a number text carries.
int SignificantDigits(const std::string& text) {
  int digits = 0;
  int zeros = 0;
  bool started = false;
  for (char c : text) {
    if (c == 'e' || c == 'E') break;
    if (c < '0' || c > '9') continue;
    if (c == '0' && !started) continue;
    started = true;
    if (c == '0') {
      ++zeros;
    } else {
      digits += zeros + 1;
      zeros = 0;
    }
  }
  return digits;
}

// The shorter text a written number should have been: the shortest text of the single the
// number is exactly (as it is, times the MVA base or as a percentage); empty when it is no
// single or its text is that shortest already.
std::string ShorterSingleText(const std::string& written) {
  const std::optional<double> x = StrictRealText(written);
  if (!x || *x == 0 || !std::isfinite(*x)) return {};
  for (const double scale : {1.0, KySingleFieldScale(), 100.0}) {
    const double y = *x / scale;
    const auto f = static_cast<float>(y);
    if (static_cast<double>(f) != y) continue;
    const std::string shortest = FormatScaledSingleRoundTrip(f, scale);
    if (SignificantDigits(shortest) < SignificantDigits(written)) return shortest;
  }
  return {};
}

class WrittenReals : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RunProgramStartup(); }
  void SetUp() override {
    RunProgramStartup();
    previousLog_ = SetKyLogSink(&quiet_);
    SetRunMode(false);
  }
  void TearDown() override { SetKyLogSink(previousLog_); }
  bool Run(TPowerSystem& ps, const std::string& text) {
    error_.clear();
    log_.Clear();
    TKyGenericDataModel* model = &ps;
    return RunScriptText(model, &log_, text, error_);
  }
  void ReadCase118(TPowerSystem& ps) {
    int warnings = 0;
    std::string error;
    ASSERT_TRUE(ReadPTIRawCaseFile(std::string(KY_TEST_DATA_DIR) + "/formats/raw/mp_case118_v33.raw", nullptr, 0, ps,
                                   &log_, warnings, error))
        << error;
  }
  // What SaveData writes of every real field of every type of the case (options included) that
  // holds a single or a result, a section a type: Visit(type, field, written text) for each
  // record.
  template <class Visit>
  void ForEachWrittenReal(TPowerSystem& ps, const std::string& label, std::vector<std::string>& wrong, Visit visit);

  test::TProgramCaptions captions_;
  test::TCountingLog quiet_;
  test::TRecordingLog log_;
  IKyLogSink* previousLog_ = nullptr;
  std::string error_;
};

template <class Visit>
void WrittenReals::ForEachWrittenReal(TPowerSystem& ps, const std::string& label, std::vector<std::string>& wrong,
                                      Visit visit) {
  std::map<std::string, std::vector<std::string>> fields;
  ForEachFieldOfFirstObjects(
      ps, [](const TKyObjectClass& cls) { return IsStoredType(cls) || cls.objectName().ends_with("_Options"); },
      [&](const TKyObjectClass& cls, TKyObject& object, std::uint16_t type, int loc) {
        // A type whose name holds a blank ("Bus Hub") has no DATA header of its own.
        if (loc > 2 || KyFieldCapRec(type).Kind != KyFieldKindReal || cls.objectName().find(' ') != std::string::npos)
          return;
        // A double a user writes is written with the digits that read back to that double.
        if (KyFieldCapRec(type).Single == KyFieldSingleNone && object.EnterAuthorityLevel(type, loc) != KyAuthorityNever)
          return;
        fields[cls.objectName()].push_back(KyObjectFieldVariableName(type, loc));
      });
  const std::string file = (test::TestFolder() / "reals.aux").string();
  for (const auto& [type, names] : fields) {
    std::string list;
    for (const std::string& n : names) list += (list.empty() ? "" : ", ") + n;
    // A dynamic model's parameter of the first object that another model of the type lacks
    // is named one model at a time.
    if (!Run(ps, "SaveData(\"" + file + "\", AUXCSV, " + type + ", [" + list + "], [], \"\");\n")) {
      if (error_.find("objects do not have") == std::string::npos) wrong.push_back(label + " " + type + ": " + error_);
      continue;
    }
    const std::string text = ReadText(file);
    const std::size_t open = text.find('[');
    const std::size_t close = text.find(']', open);
    const std::size_t body = text.find("{\n", close);
    ASSERT_TRUE(open != std::string::npos && close != std::string::npos && body != std::string::npos) << text;
    const std::vector<std::string> header = SplitRecord(text.substr(open + 1, close - open - 1));
    std::istringstream lines(text.substr(body + 2));
    std::string line;
    while (std::getline(lines, line) && line != "}") {
      const std::vector<std::string> values = SplitRecord(line);
      for (std::size_t i = 0; i < values.size() && i < header.size(); ++i)
        if (std::find(names.begin(), names.end(), header[i]) != names.end()) visit(type, header[i], values[i]);
    }
  }
}

// Every real field of every type that holds a single or a result, of the case of every type and
// of a public case as read from its file, is written as the value the program holds with the
// fewest digits: a value that is exactly a single (a single held, a total over one load, a
// single times the MVA base) is written as that single's shortest text, never with the binary
// digits of the single widened to a double (15.000000596046448 for 15).
TEST_F(WrittenReals, NoValueThatIsExactlyASingleIsWrittenWithBinaryNoise) {
  TOPFSystem every{"Every type"};
  BuildEveryTypeCase(every);
  TOPFSystem mp{"mp_case118"};
  ASSERT_NO_FATAL_FAILURE(ReadCase118(mp));
  std::vector<std::string> wrong;
  std::set<std::string> seen;
  int checked = 0;
  for (const std::pair<TPowerSystem*, std::string>& walked :
       {std::pair<TPowerSystem*, std::string>{&every, "every type"}, {&mp, "mp_case118"}}) {
    const std::string& label = walked.second;
    ForEachWrittenReal(*walked.first, label, wrong, [&](const std::string& type, const std::string& field, const std::string& text) {
      ++checked;
      const std::string shorter = ShorterSingleText(text);
      if (!shorter.empty() && seen.insert(label + type + field).second)
        wrong.push_back(label + " " + type + " " + field + ": " + text + " (the single " + shorter + ")");
    });
  }
  EXPECT_GT(checked, 30000);
  EXPECT_TRUE(wrong.empty()) << wrong.size() << " fields of " << checked << " values:\n" << [&] {
    std::string all;
    for (const std::string& w : wrong) all += "  " + w + "\n";
    return all;
  }();
}

// The decimal places a number text carries (0 for a whole number).
int DecimalPlaces(const std::string& text) {
  const std::size_t point = text.find('.');
  return point == std::string::npos ? 0 : static_cast<int>(text.size() - point - 1);
}

// Max(0, A - B) worked out in decimals, A and B as written.
std::string DecimalDifference(const std::string& a, const std::string& b) {
  const int places = std::max(DecimalPlaces(a), DecimalPlaces(b));
  const double scale = std::pow(10.0, places);
  const double d = std::round((*StrictRealText(a) - *StrictRealText(b)) * scale) / scale;
  return FormatRealRoundTrip(std::max(0.0, d));
}

// A room or a range worked out from two limits (a unit's room to raise and lower its vars and
// its var range, a shunt's voltage range, a transformer's tap range), as SaveData writes it, is
// the difference of the numbers given, worked out in decimals: 15 for a unit at 0 Mvar whose
// maximum is 15 (not 15.000001), 152.7 for one at 47.3 below 200, 0.2 from 0.9 to 1.1.
TEST_F(WrittenReals, ARoomOrRangeIsTheDifferenceOfTheNumbersGiven) {
  TOPFSystem mp{"mp_case118"};
  ASSERT_NO_FATAL_FAILURE(ReadCase118(mp));
  ASSERT_TRUE(Run(mp, "SetData(Gen, [BusNum, GenID, GenMVR, GenMVRMax, GenMVRMin], [10, \"1\", 47.3, 200, -100.05]);\n"))
      << error_;
  const struct {
    const char* Type;
    const char* Result;
    const char* High;
    const char* Low;
    // Fields that must read "Closed" and "YES" for the row to hold (a unit on AVR).
    const char* Online;
    const char* OnControl;
  } rows[] = {
      {"Gen", "GenMaxVarInc", "GenMVRMax", "GenMVR", "GenStatus", "GenAVRAble"},
      {"Gen", "GenMaxVarDec", "GenMVR", "GenMVRMin", "GenStatus", "GenAVRAble"},
      {"Gen", "GenAVRRange", "GenMVRMax", "GenMVRMin", "GenStatus", "GenAVRAble"},
      {"Shunt", "SSVRange", "SSVHigh", "SSVLow", nullptr, nullptr},
      {"Transformer", "XFTapRange", "XFTapMax", "XFTapMin", nullptr, nullptr},
  };
  const std::string file = (test::TestFolder() / "room.aux").string();
  std::vector<std::string> wrong;
  std::set<std::string> seen;
  int checked = 0;
  for (const auto& row : rows) {
    std::string fields = std::string(row.Result) + ", " + row.High + ", " + row.Low;
    if (row.Online) fields += std::string(", ") + row.Online + ", " + row.OnControl;
    ASSERT_TRUE(Run(mp, "SaveData(\"" + file + "\", AUXCSV, " + row.Type + ", [" + fields + "], [], \"\");\n"))
        << error_;
    const std::string text = ReadText(file);
    const std::size_t close = text.find(']');
    const std::size_t keys = SplitRecord(text.substr(text.find('[') + 1, close - text.find('[') - 1)).size() -
                             (row.Online ? 5 : 3);
    std::istringstream lines(text.substr(text.find("{\n") + 2));
    std::string line;
    while (std::getline(lines, line) && line != "}") {
      const std::vector<std::string> v = SplitRecord(line);
      ASSERT_EQ(v.size(), keys + (row.Online ? 5 : 3)) << line;
      if (row.Online && (v[keys + 3] != "\"Closed\"" || v[keys + 4] != "\"YES\"")) continue;
      ++checked;
      seen.insert(std::string(row.Type) + " " + row.Result + " " + v[keys]);
      if (const std::string expected = DecimalDifference(v[keys + 1], v[keys + 2]); v[keys] != expected)
        wrong.push_back(std::string(row.Type) + " " + row.Result + " " + line + ": not " + expected);
    }
  }
  for (const char* shown : {"Gen GenMaxVarInc 15", "Gen GenMaxVarInc 152.7", "Gen GenMaxVarDec 147.35",
                            "Gen GenAVRRange 300.05", "Transformer XFTapRange 0.2"})
    EXPECT_TRUE(seen.count(shown)) << shown;
  EXPECT_GT(checked, 150);
  EXPECT_TRUE(wrong.empty()) << wrong.size() << " of " << checked << ":\n" << [&] {
    std::string all;
    for (const std::string& w : wrong) all += "  " + w + "\n";
    return all;
  }();
}

}  // namespace written_reals_test
}  // namespace ky
