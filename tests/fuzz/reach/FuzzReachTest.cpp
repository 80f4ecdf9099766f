// The seeds of every fuzz target (fuzz/MakeSeeds.cpp) replayed through the target itself: the
// targets' sources are compiled into this program (fuzz/FuzzTarget.h), and each target tells
// which of its kinds its reader took from an input. Every kind a target names must be taken
// from at least one of its seeds, and a target reports no kind it does not name, so that a
// target whose inputs never reach its reader (a display file the reader refuses, a picture
// no decoder reads) fails here without a fuzz build. The structure-aware mutators of the binary
// formats (fuzz/StructureMutator.h) are run over the seeds of their targets here as well.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzTargetList.h"
#include "app/shell/CaseSession.h"
#include "case/OPFSystem.h"
#include "files/NativeCaseFile.h"
#include "foundation/KyStream.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/records/MutualImpedance.h"
#include "case/TransientModelClasses.h"
#include "case/contingency/CTGAction.h"
#include "formats/dynamics/SwiFile.h"
#include "formats/ems/EMSModel.h"
#include "formats/epc/EPCFormat.h"
#include "formats/flowgates/Flowgates.h"
#include "formats/ieee/IEEECommonFormat.h"
#include "formats/ptidrawing/PtiDrawing.h"
#include "foundation/StringClass.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"
#include "fuzz/MakeSeeds.h"
#include "fuzz/NativeCaseStructure.h"
#include "fuzz/OnelineStructure.h"
#include "objects/ColorMap.h"
#include "objects/FieldTypeTable.h"
#include "grids/filters/FilterList.h"
#include "oneline/DisplayObjectCondition.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/styles/GeoDataViewStyle.h"
#include "script/ScriptCommands.h"
#include "stability/records/TSGenericObject.h"
#include "support/TestTempPath.h"

namespace ky::fuzz::replay {
#define KY_DECLARE_FUZZ_TARGET(name)                            \
  int name##_entry(const std::uint8_t* data, std::size_t size); \
  const std::vector<std::string_view>& name##_kinds();
KY_FUZZ_TARGET_LIST(KY_DECLARE_FUZZ_TARGET)
#undef KY_DECLARE_FUZZ_TARGET
#define KY_DECLARE_FUZZ_MUTATOR(name)                                                         \
  std::size_t name##_mutate(std::uint8_t* data, std::size_t size, std::size_t maxSize, unsigned seed); \
  bool name##_parses(const std::uint8_t* data, std::size_t size);
KY_DECLARE_FUZZ_MUTATOR(native)
KY_DECLARE_FUZZ_MUTATOR(tsb)
KY_DECLARE_FUZZ_MUTATOR(oneline)
KY_DECLARE_FUZZ_MUTATOR(tsrecords)
#undef KY_DECLARE_FUZZ_MUTATOR
}  // namespace ky::fuzz::replay

// libFuzzer's byte mutator, which the structure-aware mutators call and the replay lacks: a
// byte changed, inserted or removed, or a run of bytes repeated.
extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize) {
  static std::minstd_rand random(227);
  if (size == 0 || maxSize == 0) return 0;
  const std::size_t at = random() % size;
  switch (random() % 4) {
    case 0:
      data[at] = static_cast<std::uint8_t>(random());
      return size;
    case 1:
      if (size >= maxSize) return size;
      std::memmove(data + at + 1, data + at, size - at);
      data[at] = static_cast<std::uint8_t>(random());
      return size + 1;
    case 2:
      if (size == 1) return size;
      std::memmove(data + at, data + at + 1, size - at - 1);
      return size - 1;
    default: {
      const std::size_t run = std::min<std::size_t>({size - at, maxSize - size, 1 + random() % 16});
      std::memmove(data + at + run, data + at, size - at);
      return size + run;
    }
  }
}

namespace ky {
namespace fuzz_reach_test {

namespace fs = std::filesystem;

struct TReplayTarget {
  const char* Name;
  int (*Entry)(const std::uint8_t* data, std::size_t size);
  const std::vector<std::string_view>& (*Kinds)();
};
inline void PrintTo(const TReplayTarget& target, std::ostream* out) { *out << target.Name; }

const std::vector<TReplayTarget>& Targets() {
  static const std::vector<TReplayTarget> targets = {
#define KY_LIST_FUZZ_TARGET(name) {#name, &fuzz::replay::name##_entry, &fuzz::replay::name##_kinds},
      KY_FUZZ_TARGET_LIST(KY_LIST_FUZZ_TARGET)
#undef KY_LIST_FUZZ_TARGET
  };
  return targets;
}

std::set<std::string>& ReachedKinds() {
  static std::set<std::string> kinds;
  return kinds;
}

// The seeds, written once for every test of the program, in the process's folder.
const fs::path& SeedFolder() {
  static const fs::path folder = [] {
    const fs::path base = test::TestFolder() / "fuzz";
    // The targets work in a scratch folder of their own, which also holds their settings.
    ::setenv("KY_FUZZ_SCRATCH", (base / "scratch").c_str(), 1);
    const fs::path seeds = base / "seeds";
    if (fuzz::WriteFuzzSeeds(seeds.string()) <= 0) return fs::path();
    return seeds;
  }();
  return folder;
}

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class FuzzReachTest : public ::testing::TestWithParam<TReplayTarget> {
 protected:
  static void SetUpTestSuite() { (void)SeedFolder(); }
};

// Replays the target's seeds, in the order of their names, until every kind it names has
// been taken.
TEST_P(FuzzReachTest, SeedsReachEveryKindOfTheReader) {
  const TReplayTarget& target = GetParam();
  ASSERT_FALSE(SeedFolder().empty()) << "the seeds could not be written";
  const std::vector<std::string_view>& kinds = target.Kinds();
  ASSERT_FALSE(kinds.empty()) << target.Name << " names no kind";
  const std::set<std::string> named(kinds.begin(), kinds.end());

  std::vector<fs::path> seeds;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(SeedFolder() / target.Name, ec))
    if (entry.is_regular_file()) seeds.push_back(entry.path());
  std::sort(seeds.begin(), seeds.end());
  ASSERT_FALSE(seeds.empty()) << "no seeds for " << target.Name;

  ReachedKinds().clear();
  fuzz::ReachListener() = [](std::string_view kind) { ReachedKinds().insert(std::string(kind)); };
  for (const fs::path& seed : seeds) {
    const std::string bytes = ReadBytes(seed);
    target.Entry(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    if (std::includes(ReachedKinds().begin(), ReachedKinds().end(), named.begin(), named.end())) break;
  }
  fuzz::ReachListener() = nullptr;

  std::vector<std::string> unreached;
  std::set_difference(named.begin(), named.end(), ReachedKinds().begin(), ReachedKinds().end(),
                      std::back_inserter(unreached));
  std::vector<std::string> unnamed;
  std::set_difference(ReachedKinds().begin(), ReachedKinds().end(), named.begin(), named.end(),
                      std::back_inserter(unnamed));
  const auto joined = [](const std::vector<std::string>& list) {
    std::string text;
    for (const std::string& kind : list) text += (text.empty() ? "\"" : ", \"") + kind + "\"";
    return text;
  };
  EXPECT_TRUE(unreached.empty()) << target.Name << ": no seed of " << seeds.size()
                                 << " reaches the reader of " << joined(unreached);
  EXPECT_TRUE(unnamed.empty()) << target.Name << " reports kinds it does not name: " << joined(unnamed);
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReachTest, ::testing::ValuesIn(Targets()),
                         [](const ::testing::TestParamInfo<TReplayTarget>& row) { return std::string(row.param.Name); });

// ---- The dictionaries made from the readers' own tables ----

// The words of a libFuzzer dictionary: one quoted word a line, with \" and \\ escaped.
std::set<std::string> DictionaryWords(const fs::path& file) {
  std::set<std::string> words;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    if (line.size() < 2 || line.front() != '"' || line.back() != '"') continue;
    std::string word;
    for (std::size_t i = 1; i + 1 < line.size(); ++i) {
      if (line[i] == '\\' && i + 2 < line.size()) ++i;
      word += line[i];
    }
    words.insert(word);
  }
  return words;
}

// An object type's name and the variable name of every field it offers.
void AddTypeWords(const TKyObjectClass& cls, std::vector<std::string>& words) {
  words.push_back(cls.objectName());
  for (int ft = 1; ft < KyFieldTypeCount; ++ft)
    if (!KyFieldCapTable[ft].VariableName.empty() && cls.FindFieldDef(static_cast<std::uint16_t>(ft)))
      words.emplace_back(KyFieldCapTable[ft].VariableName);
}

struct TDictionaryRow {
  const char* Target;
  std::vector<std::string> (*Words)();
};
inline void PrintTo(const TDictionaryRow& row, std::ostream* out) { *out << row.Target; }

const TDictionaryRow kDictionaries[] = {
    {"epc", &EPCSectionKeywords},
    {"ieee", &IEEESectionKeys},
    {"ptidrawing", &DrawingRecordKeywords},
    {"flowgates", [] { return NERCBookHeaders(); }},
    {"contingency", &CTGActionTextWords},
    {"ems",
     [] {
       std::vector<std::string> words;
       for (std::size_t k = 0; k < ems::KindCount; ++k) words.emplace_back(ems::KindName(static_cast<ems::TKind>(k)));
       return words;
     }},
    {"swi",
     [] {
       std::vector<std::string> words;
       for (const TSwiCardRow& row : SwiGeneratorCardTable()) words.emplace_back(row.Id);
       return words;
     }},
    {"dyd",
     [] {
       std::vector<std::string> words;
       std::vector<const TKyObjectClass*> classes;
       ListTransientModelClasses(classes);
       for (const TKyObjectClass* cls : classes)
         if (const auto* model = dynamic_cast<const TTSModelClass*>(cls)) words.push_back(model->ModelType());
       return words;
     }},
    {"colormap",
     [] {
       std::vector<std::string> words;
       AddTypeWords(TColorMap::StaticClass(), words);
       return words;
     }},
    {"axd",
     [] {
       std::unique_ptr<TOPFSystem> ps = fuzz::BaseCase();
       TKyForm form(std::array<float, 4>{0, 100, 0, 100}, ps.get());
       TKyClassList classes;
       form.GetDisplayModel()->GetObjectClasses(classes);
       std::vector<std::string> words;
       for (const TKyObjectClass* cls : classes) AddTypeWords(*cls, words);
       return words;
     }},
};

class FuzzDictionaryTest : public ::testing::TestWithParam<TDictionaryRow> {
 protected:
  static void SetUpTestSuite() { (void)SeedFolder(); }
};

// Each dictionary holds every word of its reader's table, so that a record type, section or
// card a reader learns reaches its target's dictionary.
TEST_P(FuzzDictionaryTest, HoldsEveryWordTheReaderMatches) {
  const TDictionaryRow& row = GetParam();
  ASSERT_FALSE(SeedFolder().empty()) << "the seeds could not be written";
  const std::set<std::string> dictionary = DictionaryWords(SeedFolder() / "dicts" / (std::string(row.Target) + ".dict"));
  const std::vector<std::string> words = row.Words();
  ASSERT_FALSE(words.empty()) << row.Target << ": the reader's table is empty";
  std::string missing;
  for (const std::string& word : words)
    if (!dictionary.count(word)) missing += " \"" + word + "\"";
  EXPECT_TRUE(missing.empty()) << row.Target << ".dict lacks" << missing;
}

INSTANTIATE_TEST_SUITE_P(Readers, FuzzDictionaryTest, ::testing::ValuesIn(kDictionaries),
                         [](const ::testing::TestParamInfo<TDictionaryRow>& row) { return std::string(row.param.Target); });

// ---- Structure-aware mutators ----

struct TStructureMutator {
  const char* Target;
  std::size_t (*Mutate)(std::uint8_t* data, std::size_t size, std::size_t maxSize, unsigned seed);
  bool (*Parses)(const std::uint8_t* data, std::size_t size);
  // The kinds of the target's reader that the inputs the mutator takes apart are read as.
  std::vector<std::string> Kinds;
};
inline void PrintTo(const TStructureMutator& mutator, std::ostream* out) { *out << mutator.Target; }

const std::vector<TStructureMutator>& StructureMutators() {
  static const std::vector<TStructureMutator> mutators = {
      {"native", &fuzz::replay::native_mutate, &fuzz::replay::native_parses, {"native case"}},
      {"tsb", &fuzz::replay::tsb_mutate, &fuzz::replay::tsb_parses, {"time data"}},
      {"oneline", &fuzz::replay::oneline_mutate, &fuzz::replay::oneline_parses, {"oneline"}},
      {"tsrecords", &fuzz::replay::tsrecords_mutate, &fuzz::replay::tsrecords_parses, {"machine model list"}},
  };
  return mutators;
}

const TReplayTarget& TargetNamed(std::string_view name) {
  for (const TReplayTarget& target : Targets())
    if (name == target.Name) return target;
  ADD_FAILURE() << "no fuzz target " << name;
  return Targets().front();
}

std::vector<std::string> SeedsOf(std::string_view target) {
  std::vector<fs::path> paths;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(SeedFolder() / target, ec))
    if (entry.is_regular_file()) paths.push_back(entry.path());
  std::sort(paths.begin(), paths.end());
  std::vector<std::string> seeds;
  for (const fs::path& path : paths) seeds.push_back(ReadBytes(path));
  return seeds;
}

class StructureMutatorTest : public ::testing::TestWithParam<TStructureMutator> {
 protected:
  static void SetUpTestSuite() { (void)SeedFolder(); }
};

// Each seed mutated round after round, each round from the last output that parsed: most outputs
// still parse as the format's blocks with agreeing counts and lengths, a few do not (the
// readers' own checks stay fuzzed), and the reader still takes outputs as its kinds.
TEST_P(StructureMutatorTest, OutputsKeepTheFrameAndReachTheReader) {
  const TStructureMutator& mutator = GetParam();
  ASSERT_FALSE(SeedFolder().empty()) << "the seeds could not be written";
  const std::vector<std::string> seeds = SeedsOf(mutator.Target);
  ASSERT_FALSE(seeds.empty()) << "no seeds for " << mutator.Target;
  constexpr int kRounds = 24;
  int parsed = 0;
  int outputs = 0;
  std::size_t parsedSeeds = 0;
  // The first output of each seed that parses: one mutation away from what the reader takes.
  std::vector<std::vector<std::uint8_t>> firstOutputs;
  for (std::size_t s = 0; s < seeds.size(); ++s) {
    std::vector<std::uint8_t> bytes(seeds[s].begin(), seeds[s].end());
    if (!mutator.Parses(bytes.data(), bytes.size())) continue;
    ++parsedSeeds;
    for (int round = 0; round < kRounds; ++round) {
      std::vector<std::uint8_t> out = bytes;
      out.resize(bytes.size() + 4096);
      out.resize(mutator.Mutate(out.data(), bytes.size(), out.size(), static_cast<unsigned>(s * kRounds + round)));
      ++outputs;
      // The next round goes on from an output that parses, as the fuzzer's corpus does.
      if (mutator.Parses(out.data(), out.size())) {
        ++parsed;
        if (firstOutputs.size() < parsedSeeds) firstOutputs.push_back(out);
        bytes = std::move(out);
      }
    }
  }
  ASSERT_GT(parsedSeeds, 0) << "no seed of " << mutator.Target << " parses as the format's blocks";
  EXPECT_GT(parsed, outputs / 2) << mutator.Target << ": " << parsed << " of " << outputs << " outputs parse";
  EXPECT_LT(parsed, outputs) << mutator.Target << ": no output leaves a count disagreeing";

  const TReplayTarget& target = TargetNamed(mutator.Target);
  const std::set<std::string> named(mutator.Kinds.begin(), mutator.Kinds.end());
  ReachedKinds().clear();
  fuzz::ReachListener() = [](std::string_view kind) { ReachedKinds().insert(std::string(kind)); };
  for (const std::vector<std::uint8_t>& bytes : firstOutputs) {
    target.Entry(bytes.data(), bytes.size());
    if (std::includes(ReachedKinds().begin(), ReachedKinds().end(), named.begin(), named.end())) break;
  }
  fuzz::ReachListener() = nullptr;
  EXPECT_TRUE(std::includes(ReachedKinds().begin(), ReachedKinds().end(), named.begin(), named.end()))
      << mutator.Target << ": the reader takes none of " << firstOutputs.size() << " mutated seeds as its kinds";
}

INSTANTIATE_TEST_SUITE_P(Mutators, StructureMutatorTest, ::testing::ValuesIn(StructureMutators()),
                         [](const ::testing::TestParamInfo<TStructureMutator>& row) {
                           return std::string(row.param.Target);
                         });

// ---- The families the seeds hold ----

class FuzzSeedFamilyTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { (void)SeedFolder(); }

  static std::vector<std::string> SeedTexts(std::string_view target) {
    std::vector<std::string> texts;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(SeedFolder() / target, ec))
      if (entry.is_regular_file()) texts.push_back(ReadBytes(entry.path()));
    return texts;
  }
};

// Every command word of the script registry is the word of a statement in some aux_script
// seed, so that a command the registry gains reaches the fuzzer's seeds.
TEST_F(FuzzSeedFamilyTest, ScriptSeedsHoldEveryRegisteredCommand) {
  ASSERT_FALSE(SeedFolder().empty()) << "the seeds could not be written";
  std::set<std::string> stated;
  // A command word opens a statement: after the section's brace or the statement before.
  const std::regex statement(R"([;{]\s*([A-Za-z_][A-Za-z0-9_]*)(?=\s*[(;]))");
  for (const std::string& text : SeedTexts("aux_script"))
    for (auto it = std::sregex_iterator(text.begin(), text.end(), statement); it != std::sregex_iterator(); ++it)
      stated.insert(AsciiLowerText((*it)[1].str()));
  ASSERT_FALSE(ScriptCommandClasses().empty()) << "no script command is registered";
  std::string missing;
  for (const auto& command : ScriptCommandClasses())
    if (!stated.count(AsciiLowerText(command->objectName()))) missing += " " + command->objectName();
  EXPECT_TRUE(missing.empty()) << "no aux_script seed states" << missing;
}

// Every class the case diagram's file writes (its table of codes, those written at the present
// format) is a record of a diagram seed written by the program, but for the classes that
// only a window's dialog or a drawing by the mouse makes (the seed writer places objects by
// the insert tools' routines and by display records); those must stay absent, so that the
// list is kept true when the seeds learn to make one.
TEST_F(FuzzSeedFamilyTest, DiagramSeedsHoldEveryWrittenObjectType) {
  ASSERT_FALSE(SeedFolder().empty()) << "the seeds could not be written";
  const std::set<std::string> madeOnlyByWindows = {
      // the generic symbol and field classes, which no tool makes of their exact class
      "TBasicPwrflowObject", "TKyFormGenericFieldObject",
      // drawn vertex by vertex, or placed by a window's auto-insert dialog
      "TSeriesCapacitorObject", "TAreaZoneObject", "TKyBusHubObject", "TConnStatusObject", "TGenGaugeObject",
      "TTransformerPieChartGaugeObject",
      // the members of geographic data views, made by the view's dialog from its style
      "TGDVAreaObject", "TGDVBusObject", "TGDVGenObject", "TGDVInjectionGroupObject", "TGDVLoadObject",
      "TGDVSubstationObject", "TGDVSuperAreaObject", "TGDVSwitchedShuntObject", "TGDVTRLineSymbolObject",
      "TGDVTSGenObject", "TGDVZoneObject"};
  std::set<std::int16_t> written;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(SeedFolder() / "oneline", ec)) {
    const std::string bytes = ReadBytes(entry.path());
    const auto model = fuzz::TOnelineStructure::Parse(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    if (!model) continue;
    for (const fuzz::TBytes& record : model->Records)
      if (record.size() >= 2) written.insert(static_cast<std::int16_t>(record[0] | record[1] << 8));
  }
  std::string missing, present;
  int checked = 0;
  for (const TKyCaseOnelineCode& code : KyCaseOnelineCodes()) {
    if (code.MinFormatIndex < 0 || code.MinFormatIndex > KyOnelineCurrentFormatIndex) continue;
    ++checked;
    const bool excepted = madeOnlyByWindows.count(code.ClassName) > 0;
    if (!excepted && !written.count(code.Code)) missing += " " + std::string(code.ClassName);
    if (excepted && written.count(code.Code)) present += " " + std::string(code.ClassName);
  }
  EXPECT_GT(checked, 40);
  EXPECT_TRUE(missing.empty()) << "no oneline seed holds" << missing;
  EXPECT_TRUE(present.empty()) << "a seed now holds" << present << ": take it off the list of classes only windows make";
}

// The colour-map seeds name the colour map's type and every field it offers, and hold its
// block of points.
TEST_F(FuzzSeedFamilyTest, ColourMapSeedsHoldEveryFieldOfTheColourMap) {
  ASSERT_FALSE(SeedFolder().empty()) << "the seeds could not be written";
  std::string all;
  for (const std::string& text : SeedTexts("colormap")) all += text;
  std::vector<std::string> words;
  AddTypeWords(TColorMap::StaticClass(), words);
  words.emplace_back("<SUBDATA ColorPoint>");
  std::string missing;
  for (const std::string& word : words)
    if (all.find(word) == std::string::npos) missing += " " + word;
  EXPECT_TRUE(missing.empty()) << "no colormap seed holds" << missing;
}

// Every block of the native file that the reader reads holds records in some native seed: its
// payload there is more than zero counts, and more than the one an empty case writes at the
// same version unless the block holds the program's lists or settings (the empty case's
// payload is then more than a count), so that a block kind the seeds stop holding fails here.
// The blocks the program's writer cannot fill must stay absent, so that the list is kept true
// when it learns to.
TEST_F(FuzzSeedFamilyTest, NativeSeedsHoldEveryBlockTheReaderReads) {
  ASSERT_FALSE(SeedFolder().empty()) << "the seeds could not be written";
  const std::set<std::string> notMade = {
      // the places and zooms of the open oneline windows: only the windows record them
      "oneline arrangement",
      // the program writes the block empty: only files of other programs bring the sets
      "geographic data view options"};
  std::map<int, std::map<std::int32_t, fuzz::TBytes>> empty;  // by version, by block id
  const auto emptyPayloads = [&empty](int version) -> const std::map<std::int32_t, fuzz::TBytes>& {
    auto [at, made] = empty.try_emplace(version);
    if (!made) return at->second;
    TOPFSystem ps("Empty");
    TKyMemoryStream stream;
    std::string error;
    if (!WriteBinaryCase(stream, ps, version, TNativeCaseForm::Standard, error)) return at->second;
    if (const auto model = fuzz::TNativeCaseStructure::Parse(stream.Bytes().data(), stream.Bytes().size()))
      for (const auto& block : model->Blocks) at->second[block.Id] = block.Payload;
    return at->second;
  };
  std::set<std::int32_t> held;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(SeedFolder() / "native", ec)) {
    const std::string bytes = ReadBytes(entry.path());
    const auto model = fuzz::TNativeCaseStructure::Parse(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    if (!model) continue;
    const auto& none = emptyPayloads(model->Version);
    for (const auto& block : model->Blocks) {
      const auto found = none.find(block.Id);
      // A payload of zero bytes only holds counts of nothing.
      const bool records = std::any_of(block.Payload.begin(), block.Payload.end(), [](std::uint8_t b) { return b != 0; });
      if (records && (found == none.end() || found->second != block.Payload || block.Payload.size() > 4))
        held.insert(block.Id);
    }
  }
  std::string missing, present;
  int checked = 0;
  for (const TNativeCaseBlock& block : NativeCaseBlocks()) {
    if (!block.Read) continue;
    ++checked;
    const bool excepted = notMade.count(block.Name) > 0;
    if (!excepted && !held.count(block.Id)) missing += " \"" + block.Name + "\"";
    if (excepted && held.count(block.Id)) present += " \"" + block.Name + "\"";
  }
  EXPECT_GT(checked, 40);
  EXPECT_TRUE(missing.empty()) << "no native seed holds records of" << missing;
  EXPECT_TRUE(present.empty()) << "a seed now holds" << present << ": take it off the list of blocks not made";
}

// The native seeds of the blocks the rich case leaves empty read back whole: a seed whose
// records the reader refuses or leaves out would stop the mutations at that record.
TEST_F(FuzzSeedFamilyTest, NativeBlockSeedsReadBackWhole) {
  ASSERT_FALSE(SeedFolder().empty()) << "the seeds could not be written";
  int read = 0;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(SeedFolder() / "native", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("blocks_", 0) != 0 && name.rfind("opf_", 0) != 0) continue;
    const std::string bytes = ReadBytes(entry.path());
    TOPFSystem ps("Seed");
    TKyMemoryViewStream stream(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    TNativeCaseReadOptions options;
    options.ApplySettings = false;
    TNativeCaseReadResult result;
    EXPECT_TRUE(ReadBinaryCase(stream, ps, options, result)) << name << ": " << result.ErrorText;
    EXPECT_EQ(result.Warnings, 0) << name;
    ClearCaseBoundLists();
    ++read;
  }
  EXPECT_GE(read, 3);
}

// The sequence-data seeds hold a record of every kind the readers take: each section of the
// PTI form in every revision the reader reads (and both the two- and the three-winding
// transformer record where the form has them), every record word of the older records and
// every object type of the auxiliary file of sequence values.
TEST_F(FuzzSeedFamilyTest, SequenceSeedsHoldEveryRecordKind) {
  ASSERT_FALSE(SeedFolder().empty()) << "the seeds could not be written";
  const std::vector<std::string> sections = {"positive sequence machine", "negative sequence machine",
                                             "zero sequence machine",     "negative sequence load",
                                             "zero sequence load",        "zero sequence branch",
                                             "zero sequence mutual",      "zero sequence transformer",
                                             "zero sequence switched shunt"};
  std::map<int, std::vector<int>> records;  // by revision, per section
  std::map<int, std::set<bool>> windings;   // by revision: three-winding records or not
  std::string older, aux;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(SeedFolder() / "seq", ec)) {
    const std::string name = entry.path().filename().string();
    const std::string text = ReadBytes(entry.path());
    if (name.find("older") != std::string::npos) older += text;
    if (entry.path().extension() == ".aux") aux += text;
    std::smatch revision;
    if (entry.path().extension() != ".seq" || !std::regex_search(name, revision, std::regex(R"(_r(\d+)q?\.seq$)")))
      continue;
    const int rev = std::stoi(revision[1].str());
    std::vector<int>& counts = records[rev];
    counts.resize(sections.size());
    std::istringstream lines(text);
    std::string line;
    std::getline(lines, line);  // the change code
    std::size_t section = 0;
    while (section < sections.size() && std::getline(lines, line)) {
      std::istringstream fields(std::regex_replace(line, std::regex(","), " "));
      std::vector<std::string> field{std::istream_iterator<std::string>(fields), std::istream_iterator<std::string>()};
      if (field.empty()) continue;
      if (field[0] == "0") {
        ++section;
        continue;
      }
      ++counts[section];
      if (section == 7 && rev >= 27 && field.size() > 2) windings[rev].insert(field[2] != "0");
    }
  }
  std::string missing;
  for (const int rev : {24, 27, 30}) {
    if (!records.count(rev)) {
      missing += " revision " + std::to_string(rev) + ";";
      continue;
    }
    for (std::size_t k = 0; k < sections.size(); ++k)
      if (records[rev][k] == 0) missing += " revision " + std::to_string(rev) + " " + sections[k] + ";";
    if (rev >= 27 && windings[rev].size() < 2)
      missing += " revision " + std::to_string(rev) + " two- and three-winding transformer records;";
  }
  for (const char* word : {"GEN", "LOAD", "BRANCH", "SSHUNT", "MUTIMP"})
    if (!std::regex_search(older, std::regex(std::string("(^|\n)") + word + " "))) missing += std::string(" older ") + word + ";";
  for (const TKyObjectClass* cls : std::initializer_list<const TKyObjectClass*>{&TGen::StaticClass(), &TTRLine::StaticClass(), &TBus::StaticClass(),
                                    &TSwitchedSHunt::StaticClass(), &TMutualImpSC::StaticClass()})
    if (aux.find("DATA (" + cls->objectName()) == std::string::npos) missing += " auxiliary " + cls->objectName() + ";";
  EXPECT_TRUE(missing.empty()) << "no seq seed holds" << missing;
}

// An input's case goes with the program's lists it brought (styles, filters, criteria sets),
// as when the program closes a case: a style kept from one input points into a freed case,
// and the next input holding a style of the same name and type merges into it there.
TEST_F(FuzzSeedFamilyTest, NativeInputsTakeTheirListsAlong) {
  ASSERT_FALSE(SeedFolder().empty()) << "the seeds could not be written";
  const std::string bytes = ReadBytes(SeedFolder() / "native" / ("blocks_v" + std::to_string(KyCaseFileVersion) + ".kyb"));
  ASSERT_FALSE(bytes.empty());
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  for (int run = 0; run < 2; ++run) {
    TargetNamed("native").Entry(data, bytes.size());
    EXPECT_EQ(KyGeoDataViewStyles().Count(), 0) << "run " << run;
    EXPECT_EQ(KyFilterList().Count(), 0) << "run " << run;
    EXPECT_EQ(KyDisplayObjectConditions().Count(), 0) << "run " << run;
  }
}

class NativeCaseStructureTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { (void)SeedFolder(); }
};

// The native file's description takes apart every seed the program's writer made, in every
// version and both forms, and writes it back byte for byte.
TEST_F(NativeCaseStructureTest, WritersFilesParseAndWriteBackUnchanged) {
  ASSERT_FALSE(SeedFolder().empty()) << "the seeds could not be written";
  int written = 0;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(SeedFolder() / "native", ec)) {
    const std::string name = entry.path().filename().string();
    // The program's own files (the hand-made samples beside them are damaged on purpose).
    if (name.find("_v") == std::string::npos) continue;
    const std::string bytes = ReadBytes(entry.path());
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const std::optional<fuzz::TNativeCaseStructure::TModel> model = fuzz::TNativeCaseStructure::Parse(data, bytes.size());
    ASSERT_TRUE(model) << name << " does not parse as the native file's blocks";
    EXPECT_GT(model->Blocks.size(), 10U) << name;
    EXPECT_TRUE(model->Tail.empty()) << name;
    const fuzz::TBytes back = fuzz::TNativeCaseStructure::Write(*model, nullptr);
    EXPECT_TRUE(back == fuzz::TBytes(data, data + bytes.size())) << name << " is not written back as it was";
    ++written;
  }
  EXPECT_GT(written, 20);
}

// The rich case, which holds every element kind, is written at every version the 14-bus
// example is, so that each element's records are read in every version's layout.
TEST_F(NativeCaseStructureTest, TheRichCaseIsWrittenAtEveryVersion) {
  ASSERT_FALSE(SeedFolder().empty()) << "the seeds could not be written";
  std::set<std::string> rich, example;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(SeedFolder() / "native", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("rich_v", 0) == 0) rich.insert(name.substr(4));
    if (name.rfind("ieee14_v", 0) == 0) example.insert(name.substr(6));
  }
  std::string missing;
  for (const std::string& version : example)
    if (!rich.count(version)) missing += " " + version;
  EXPECT_GT(example.size(), 20U);
  EXPECT_TRUE(missing.empty()) << "the rich case is not written at" << missing;
}

}  // namespace fuzz_reach_test
}  // namespace ky
