// The property every save must keep: a case holding objects of every object type the case
// registers, with every field a user can set given a value other than the one it had, is
// saved to the native file (the present version and every older save code) and to an
// auxiliary file, opened into a new case, and compared field by field through the field
// protocol (the fields a caller may write, by the field table's marks). What differs must be
// named in the tables below with its reason: what an older version cannot hold, and what no
// file carries yet. A new object type fails here until its records travel or the table of
// types that are no records names it. The copy through the native stream keeps what the
// present version keeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/shell/AppStartup.h"
#include "app/EveryTypeCase.h"
#include "case/OPFSystem.h"
#include "case/TransientModelClasses.h"
#include "files/CaseCopy.h"
#include "files/CaseFileDispatch.h"
#include "files/NativeCaseFixture.h"
#include "foundation/FieldNumbers.h"
#include "foundation/KyStream.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "network/MixedCase.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/dc/DCLine.h"
#include "network/records/ConnStatus.h"
#include "stability/plots/TSPlots.h"
#include "objects/FieldTypeTable.h"
#include "objects/ModeFlags.h"
#include "oneline/geography/GeoDataViewOptions.h"
#include "oneline/styles/GeoDataViewStyle.h"
#include "options/EnvironmentOptions.h"
#include "plots/CaseInfoPlots.h"
#include "stability/records/TSGenericObject.h"
#include "stability/records/TSModelLists.h"
#include "support/TestCaptions.h"
#include "support/TestLogSinks.h"
#include "support/TestTempPath.h"
#include "support/TransientModelRecords.h"
#include "ui/LogSink.h"

namespace ky {
namespace every_record_round_trip_test {

using namespace every_type_case;

// One field given a new value.
struct TSetField {
  // Spelled as objectName() gives it, which is also the spelling of the Type column in the loss
  // tables.
  std::string Type;
  // Built by KyObjectFieldVariableName from the field type and the location, so two locations of
  // one field type are two entries.
  std::string Field;
  // The text read just before the first candidate was tried.
  std::string Before;
  // Read back from the object after PutData, not copied from the candidate, because the object may
  // round or reword what it was given.
  std::string After;
};

// Texts to try for a field: numbers moved away from the present value, the other word of a
// pair, then a few words.
std::vector<std::string> Candidates(std::uint16_t type, const std::string& present) {
  // The field's kind decides which guesses come first. The order matters, because SetEveryField
  // stops at the first text that the object accepts and that changes what it shows.
  const std::uint16_t kind = KyFieldCapRec(type).Kind;
  bool number = false;
  // When the present text is no number, the flag stays false and the guesses below start from 0
  // instead of from the parsed value.
  const double value = ShortStrToRealCheck(present, number, 0);
  std::vector<std::string> out;
  if (kind == KyFieldKindInteger) {
    // The cast drops a fraction, so a present text of "2.9" counts on from 2.
    const long long n = number ? static_cast<long long>(value) : 0;
    // A present "5" gives "6", "4", "7" and "8". The step down comes second so that a field
    // already at its upper limit can still move.
    for (long long d : {1, -1, 2, 3}) out.push_back(std::to_string(n + d));
  } else if (kind == KyFieldKindReal || kind == KyFieldKindNumericRange) {
    // A numeric range is handled like a real. If its text does not parse as one number, v is 0 and
    // the guesses are 0.5, -0.5 and 0.25, followed by the fixed ones.
    const double v = number ? value : 0;
    // A present 2 gives 2.5, 1.5, 4.25, 0.75, 1.25 and 3. The last three do not depend on the
    // present value, so a field whose limits refuse its near neighbours still gets some plain
    // small numbers to try.
    for (double w : {v + 0.5, v - 0.5, v * 2 + 0.25, 0.75, 1.25, 3.0})
      out.push_back(FormatRealWithDecimalsDot(0, 6, w));
  }
  // The keys of the pair table are in upper case, so "Closed" and "CLOSED" have to find the same
  // entry.
  const std::string upper = AsciiUpperText(present);
  // Each key leads to its opposite: a field showing "Open" is offered "Closed", and one showing
  // "Closed" is offered "Open". Giving a two-state field its own word again would change nothing.
  const std::map<std::string, std::string> pairs{{"YES", "NO"}, {"NO", "YES"}, {"OPEN", "Closed"},
                                                 {"CLOSED", "Open"}, {"TRUE", "FALSE"}, {"FALSE", "TRUE"}};
  // The opposite word comes before the general words, so a field with two states is turned over at
  // the first text that fits it.
  if (const auto p = pairs.find(upper); p != pairs.end()) out.push_back(p->second);
  // These are offered to every kind of field, numbers included, since a field's kind does not say
  // which words it takes. A word that repeats the present value does no harm: SetEveryField sees
  // that the text did not change and goes on.
  for (const char* word : {"YES", "NO", "Closed", "Open", "2", "1", "X"}) out.emplace_back(word);
  // It stands last, as the fallback for free text. Whatever the field holds, the present text with
  // a letter added differs from it, as long as the field has room for one more character.
  if (kind == KyFieldKindText || kind == KyFieldKindComplexText) out.push_back(present + "Z");
  return out;
}

// Every field of the first object of each type that the user may set in Edit mode, other than
// its keys, is given a value other than the one it has.
std::vector<TSetField> SetEveryField(TPowerSystem& ps) {
  // Changes pile up on the same object: a later field is set while the earlier ones already hold
  // their new values. The "before" of a field can therefore be a side effect of another field set
  // earlier in this walk.
  std::vector<TSetField> set;
  // Fields that can be entered at a lower level than the case's highest one are left out, so the
  // walk keeps to fields that ask for the full level.
  const int most = ps.GetMaxAuthorityLevel();
  ForEachFieldOfFirstObjects(ps, IsStoredType, [&](const TKyObjectClass& cls, TKyObject& object,
                                                   std::uint16_t type, int loc) {
    // Keys are skipped because a new key would turn the object into another one, and references to
    // it would no longer find it. The two options at the end are switched on by SetUp and must
    // stay on while the case is saved and compared, so they are not given new values here.
    if (object.EnterAuthorityLevel(type, loc) < most || IsKeyField(cls, type, loc) || type == kSaveUnlinked ||
        type == kShowGEDataInGrids)
      return;
    // Taken once, before the candidates, and compared with the text after each accepted one.
    const std::string before = FieldText(object, type, loc);
    for (const std::string& text : Candidates(type, before)) {
      // A refusal is normal here: most candidates are guesses that do not suit the field, so the
      // next one is tried without reporting anything.
      if (!object.PutData(type, text, loc)) continue;
      const std::string after = FieldText(object, type, loc);
      // PutData can report success and still leave the shown text as it was, for instance when the
      // value given equals the present one or is rounded back to it. Such a field does not count
      // as set, and the next candidate is tried.
      if (after == before) continue;
      // A field for which no candidate worked leaves no entry here and raises no failure. The
      // first test sets a lower bound on the number of entries instead.
      set.push_back({cls.objectName(), KyObjectFieldVariableName(type, loc), before, after});
      // One change is enough. Going on would move the field again and leave the recorded After out
      // of date.
      break;
    }
  });
  return set;
}

// The option records of the case, with the text of every field a caller may write. Most
// options are the program's, shared by every case: setting every field changes them for the
// rest of the process, so the fixture puts these texts back when it is done.
struct TOptionText {
  // Not owned. The pointer is used again in TearDown, while the fixture's case still exists.
  TKyObject* Object;
  // Field type and location together name the field, and both are handed back to PutData
  // unchanged.
  std::uint16_t Type;
  int Location;
  // The text as it stood before SetEveryField ran, which is what TearDown puts back.
  std::string Text;
};

// Must run before SetEveryField, or the texts it keeps would already be the changed ones.
std::vector<TOptionText> OptionTexts(TPowerSystem& ps) {
  std::vector<TOptionText> texts;
  // The records are chosen by name: "Ctg_Options" and "Transient_Options" match, while
  // "GeoDataViewOptions" has no underscore before the word and does not. TearDown clears those
  // sets separately.
  ForEachFieldOfFirstObjects(
      ps, [](const TKyObjectClass& cls) { return cls.objectName().ends_with("_Options"); },
      [&](const TKyObjectClass&, TKyObject& object, std::uint16_t type, int loc) {
        // This takes more fields than SetEveryField changes, since it leaves out just those that
        // no caller may write. A field that moved as a side effect of another one is therefore put
        // back too.
        if (object.EnterAuthorityLevel(type, loc) != KyAuthorityNever)
          texts.push_back({&object, type, loc, FieldText(object, type, loc)});
      });
  return texts;
}

// The types the case registers that hold no object.
std::vector<std::string> TypesWithoutObjects(TPowerSystem& ps) {
  // The names are gathered instead of stopping at the first, so the test can report every type
  // without objects in one run.
  std::vector<std::string> out;
  TKyClassList classes;
  ps.GetObjectClasses(classes);
  for (const TKyObjectClass* cls : classes) {
    // The list can hold empty entries, and types that IsStoredType turns down are not expected to
    // have objects.
    if (!cls || !IsStoredType(*cls)) continue;
    // A type without a list and a type with an empty list are treated alike: both mean that the
    // test case did not make an object of it.
    const auto objects = ps.GetObjectList(*cls);
    if (!objects || objects->empty()) out.push_back(cls->objectName());
  }
  return out;
}

// The fields a file is meant to keep, by the field table's own marks: every field of every
// object that a caller may write (read-only fields are computed: totals, counts, flows).
// Keyed "Type#n Field:location".
using TFieldTexts = std::map<std::string, std::string>;

// This is the one snapshot that all the comparisons use. Taken of the source and of the case read
// back, two snapshots can be compared key by key without knowing how a file lays out its records.
TFieldTexts StoredFieldTexts(TPowerSystem& ps) {
  TFieldTexts texts;
  TKyClassList classes;
  ps.GetObjectClasses(classes);
  // A class that is listed twice is walked once. The second pass would write the same keys again.
  std::set<const TKyObjectClass*> seen;
  for (const TKyObjectClass* cls : classes) {
    if (!cls || !seen.insert(cls).second || !IsStoredType(*cls)) continue;
    // No list means no keys at all for the type, not even a count. Losses then finds the count
    // missing on one side and reports the objects.
    const auto objects = ps.GetObjectList(*cls);
    if (!objects) continue;
    // Which fields a class offers is worked out once here and then applied to each of its objects,
    // as the question is put to the class and not to the object.
    std::vector<std::pair<std::uint16_t, int>> fields;
    for (int ft = 1; ft < KyFieldTypeCount; ++ft) {
      // Filled by the call below with the highest location the field has.
      int highest = 0;
      // An empty answer means that the type does not offer the field. The answer may depend on the
      // case and on the program's settings, so both snapshots of a comparison have to be taken
      // under the same settings.
      if (cls->SGGetFieldAvail(static_cast<std::uint16_t>(ft), 0, highest, &ps).empty()) continue;
      // The end is included: a highest location of 2 gives 0, 1 and 2. Fields with many locations
      // are looked at up to location 20, that is 21 texts per object, which keeps the snapshot
      // small. Locations above that take no part in the comparison.
      for (int loc = 0; loc <= std::min(highest, 20); ++loc) fields.emplace_back(ft, loc);
    }
    // Objects are numbered by their place in the list, as in "Gen#0" and "Gen#1". A comparison
    // therefore pairs objects by position, and a reader that changed their order would show up as
    // differing fields.
    int n = 0;
    for (const TKyObject* o : *objects) {
      const std::string prefix = cls->objectName() + "#" + std::to_string(n++) + " ";
      // Written inside the loop, so an empty list leaves no count. The same key gets the same
      // value for each object, which makes the repetition harmless.
      texts[cls->objectName() + "#count"] = std::to_string(objects->size());
      // The right to write is asked of each object, not of the class, because it can depend on the
      // state of the object. A field that one case lets callers write and the other does not is
      // missing from the second snapshot and so counts as lost.
      for (const auto& [ft, loc] : fields)
        if (o->EnterAuthorityLevel(ft, loc) != KyAuthorityNever)
          texts[prefix + KyObjectFieldVariableName(ft, loc)] = FieldText(*o, ft, loc);
    }
  }
  return texts;
}

// What counts as equal is left to the shared test helper, so these comparisons follow the same
// rule as the other tests that use it.
bool SameText(const std::string& a, const std::string& b) {
  return test::SameFieldText("=" + a, "=" + b);
}

// What a file lost: "Type (objects)" when the count of the type's objects differs, else
// "Type Field" for each field of the type whose text differs in any object.
std::set<std::string> Losses(const TFieldTexts& before, const TFieldTexts& after) {
  // Cuts at the number sign, so a type name with a blank in it stays whole: "Bus Hub#0 AllLabels"
  // gives "Bus Hub".
  auto typeOf = [](const std::string& key) { return key.substr(0, key.find('#')); };
  // Types whose number of objects differs are gathered first, because the field pass below has to
  // leave them out.
  std::set<std::string> countLost;
  for (const auto& [key, text] : before)
    if (key.ends_with("#count")) {
      // A missing count means that no object of the type came back, and is treated like a wrong
      // number.
      const auto other = after.find(key);
      if (other == after.end() || other->second != text) countLost.insert(typeOf(key));
    }
  // The first pass starts from the source, so it cannot see a type that has objects only in the
  // case read back. This one finds such a type, and it is reported under the same "(objects)"
  // name.
  for (const auto& [key, text] : after)
    if (key.ends_with("#count") && !before.count(key)) countLost.insert(typeOf(key));
  // A set of type and field, without the object's number: a field lost by thirty generators is one
  // entry and needs one row in a table.
  std::set<std::string> lost;
  for (const std::string& type : countLost) lost.insert(type + " (objects)");
  for (const auto& [key, text] : before) {
    const std::string type = typeOf(key);
    // When the number of objects differs, positions no longer pair the same objects, and nearly
    // every field would seem changed. The one "(objects)" entry stands for all of them.
    if (countLost.count(type) || key.ends_with("#count")) continue;
    const auto other = after.find(key);
    // The field name starts after the last blank of the key, since the type in front may hold
    // blanks of its own. A location stays with it, as in "GenParFac:1".
    if (other == after.end() || !SameText(text, other->second))
      lost.insert(type + " " + key.substr(key.rfind(' ') + 1));
  }
  return lost;
}

// A failed write is recorded but does not stop the test here, because a function that returns a
// value cannot use the fatal checks. The callers stop when opening the bytes fails.
std::vector<std::uint8_t> Save(TPowerSystem& ps, int version, TNativeCaseForm form) {
  TKyMemoryStream stream;
  std::string error;
  EXPECT_TRUE(WriteBinaryCase(stream, ps, version, form, error)) << "v" << version << ": " << error;
  return stream.Bytes();
}

// Reads from memory, so the native tests leave no file behind. The case passed in is expected to
// be new: whatever it already held would be counted in the comparison.
bool Open(const std::vector<std::uint8_t>& bytes, TPowerSystem& ps, std::string& error) {
  TKyMemoryStream stream(bytes);
  TNativeCaseReadOptions options;
  // The case is opened in the same process as the source, and most options are shared by both. The
  // read is therefore asked not to apply the settings of the file.
  options.ApplySettings = false;
  // The reader gets a pointer to this local sink, which lives until the read has returned. Its
  // messages are not looked at.
  test::TCountingLog log;
  options.Log = &log;
  TNativeCaseReadResult result;
  const bool ok = ReadBinaryCase(stream, ps, options, result);
  // Copied whether the read succeeded or not, so the caller's assertion has the reason to show.
  error = result.ErrorText;
  return ok;
}

// Every save code of the native file (the standard and the edition forms), once per version
// and form; the type that asks the user for a version is one of the others.
std::vector<std::pair<int, TNativeCaseForm>> EverySaveCode() {
  // Taken from the program's own list of file types instead of being written out here, so a save
  // code added there is tested without a change to this file.
  std::vector<std::pair<int, TNativeCaseForm>> codes;
  // The counter is an int on purpose: the file type fits a byte, and a counter of one byte would
  // wrap from 255 to 0 and the loop would not end.
  for (int type = 0; type < 256; ++type) {
    if (!IsNativeCaseFileType(type)) continue;
    const int version = BinaryCaseVersionOfFileType(type);
    const std::optional<TNativeCaseForm> form = NativeCaseFormOfFileType(type);
    // A type without a version of its own, or without a form, says nothing about what to write and
    // is passed over.
    if (version <= 0 || !form) continue;
    // Several file types can lead to the same version and form. Testing the pair once is enough,
    // and the search keeps the codes in the order of their file types.
    if (std::find(codes.begin(), codes.end(), std::pair{version, *form}) == codes.end())
      codes.emplace_back(version, *form);
  }
  return codes;
}

// Builds the full case again for each test, changes its fields and keeps the snapshot that the
// tests compare against. Much of what it touches belongs to the process and not to the case (log
// sink, run mode, options, view styles), so SetUp notes old values before changing them and
// TearDown puts back or clears them in an order that matters.
class EveryRecordRoundTrip : public ::testing::Test {
 protected:
  // The program starts before the first case is made, so that the case offers every type a
  // case of the program has (the services that start-up installs bring types of their own).
  static void SetUpTestSuite() { RunProgramStartup(); }
  // The case source_ is a member and so already exists when this runs. The start-up it depends on
  // is the one in SetUpTestSuite, which runs before the fixture is constructed.
  void SetUp() override {
    RunProgramStartup();
    // Building the case and trying unsuitable texts can produce many messages. They go to the
    // counting sink, and the former sink is kept for TearDown.
    previousLog_ = SetKyLogSink(&quiet_);
    // The fields are meant to be set as in Edit mode, so run mode is switched off before any of
    // them is touched.
    SetRunMode(false);
    // Read before it is set: this is a program-wide option, and the other tests of the process
    // expect to find it as it was.
    savedUnlinked_ = TTesEnvironmentOptions::getSaveUnlinked();
    TTesEnvironmentOptions::setSaveUnlinked(true);
    // The option decides whether types offer their GE fields, so it has to be on before the fields
    // are set and before the first snapshot. Otherwise those fields would be left out of both.
    savedShowGE_ = TTesEnvironmentOptions::getSEOShowGEDataInGrids();
    TTesEnvironmentOptions::setSEOShowGEDataInGrids(true);
    // The three steps from here depend on each other: the option records exist once the case is
    // built, their texts have to be kept before they change, and then the fields are set.
    BuildEveryTypeCase(source_);
    options_ = OptionTexts(source_);
    set_ = SetEveryField(source_);
    // Owner numbers given above name owners the case makes, as any case read has them.
    source_.Owners().LinkOwnedElements(false);
    // Taken last, after the owners are linked, so it holds the final state with all side effects.
    // The comparisons use this and not the After texts of set_, which a later change may have
    // overtaken.
    before_ = StoredFieldTexts(source_);
  }
  // Runs before the members are destroyed, so the option objects that options_ points to are still
  // there.
  void TearDown() override {
    // Only options that now show another text are written, which leaves the others alone along
    // with whatever else setting them might do.
    for (const TOptionText& option : options_)
      if (FieldText(*option.Object, option.Type, option.Location) != option.Text)
        option.Object->PutData(option.Type, option.Text, option.Location);
    // After the loop, not before it. The option texts were taken while these two options were
    // switched on, so putting them back first would let the loop switch them on again.
    TTesEnvironmentOptions::setSaveUnlinked(savedUnlinked_);
    TTesEnvironmentOptions::setSEOShowGEDataInGrids(savedShowGE_);
    // The fixture's sink is destroyed with the fixture. If it stayed installed, the next message
    // from the program would go to an object that is gone.
    SetKyLogSink(previousLog_);
    // The case's styles go with the case, as when the program lets a case go.
    KyGeoDataViewStyles().Clear();
    // The option sets are reached without naming a case, so they outlive it. Left in place, they
    // would turn up in the case that the next test builds.
    ClearGeoDataViewOptionSets();
  }

  // Some types offer a field only under its caption, as the program has them.
  test::TProgramCaptions captions_;
  // Installed as the program's sink between SetUp and TearDown, and also handed to the auxiliary
  // file's writer and reader.
  test::TCountingLog quiet_;
  // The sink found by SetUp, which TearDown installs again.
  IKyLogSink* previousLog_ = nullptr;
  // The value of the option before SetUp switched it on.
  bool savedUnlinked_ = false;
  bool savedShowGE_ = false;
  // The case under test. It is made with the fixture, before SetUp, and saving it is expected to
  // leave it unchanged, because one test saves it once per save code and compares each result with
  // the same snapshot.
  TOPFSystem source_{"Every type"};
  std::vector<TOptionText> options_;
  // Used for its size: it shows that the setting of fields really took place.
  std::vector<TSetField> set_;
  // The reference for the native, auxiliary and stream comparisons.
  TFieldTexts before_;
};

// Guards the other tests against passing for the wrong reason. A type without an object has
// nothing to lose, and a field that still has its default value looks kept even when no record
// carries it.
TEST_F(EveryRecordRoundTrip, TheCaseHoldsEveryRegisteredTypeWithItsFieldsSet) {
  for (const std::string& type : TypesWithoutObjects(source_)) ADD_FAILURE() << "no object of " << type;
  // A lower bound and not an exact count, so new fields do not break it. A fall below it means
  // that the walk no longer sets fields, for instance because the authority check turns them all
  // away.
  EXPECT_GT(set_.size(), 500u);
}

// Losses a file may show: types are a list separated by commas, fields a list of words, "*" any type or field, a
// field ending in "*" every field of that start, a field without location every location,
// "(objects)" the objects themselves (their number differs). Each row names the first native
// file version that keeps it (kNever: no file keeps it yet) and the reason.
constexpr int kNever = 1 << 30;
// One row excuses a loss when type, field and version all fit. Rows for the same field add up, so
// each of them can give the reason for its own span of versions.
struct TKnownLoss {
  // Separated by commas, since a type name such as "Bus Hub" holds a blank.
  const char* Type;
  // Separated by blanks. A field given with a location, such as "DesiredVoltage:1", excuses that
  // location alone.
  const char* Field;
  // The first version that is no longer excused: with 123 here, a loss passes in a file of version
  // 122 and fails in one of version 123.
  int KeptFrom;
  // For the reader of the table. The matching does not look at it, and a failure message does not
  // print it.
  const char* Reason;
};

constexpr const char* R_SELECTION = "the selection mark belongs to the session: no record carries it";
constexpr const char* R_TIMESTEP = "a time-step result choice: the element's record gives it no field and no flag bit";
constexpr const char* R_PVQV = "a PV or QV monitoring choice: the element's record gives it no field and no flag bit";
constexpr const char* R_MONITOR = "a transfer, sensitivity or loss monitoring choice or an ATC value: the element's record gives it no field and no flag bit";
constexpr const char* R_GE = "extra data of an imported format kept beside the element: the auxiliary file writes the fields a type offers, and a type offers them only while GE data are shown in grids (off here)";
constexpr const char* R_GE_UNSTORED = "extra data of an imported format that the layout of its GE record leaves out: a record read back starts without it";
constexpr const char* R_MACHINE_LIMIT = "the memory a run's results may take belongs to the machine that runs it, not to the case";
constexpr const char* R_NO_PLACE = "the record of the file has no place for it (its layout leaves it out)";
constexpr const char* R_UNLINKED = "the record of an unlinked point is its text alone: its factor and flags are taken from the text when the point links again";
constexpr const char* R_DESIRED = "the value set lies outside the shunt's band, and a desired value read from a file outside the band becomes the band's middle";
constexpr const char* R_SCALE = "the scale marks are a working choice of scaling: a bus read from a file starts unmarked and the groups follow their buses";
constexpr const char* R_TIMESTEP_FILE = "kept in the time simulation's own file, not in the case file";
constexpr const char* R_OLDER = "the records of older versions have no place for it";
constexpr const char* R_OLDER_LINE_SHUNTS =
    "a branch without zero-sequence data of its own shows its line shunts there, which the records of older versions "
    "have no place for";
// The case shares its labels across object types, which versions before 149 cannot hold: a label
// that more than one object has is saved with its object type in front.
constexpr const char* R_LABEL_TYPES = "older versions hold a label once across types";
constexpr const char* R_OLDER_BASE = "values on the transformer's own base: older records hold no transformer base, so they follow the system base";
constexpr const char* R_OLDER_XFTYPE = "older records hold no control type: the reader derives it from the limits, and the control values follow the derived type";
constexpr const char* R_GDV_SETS =
    "the case file keeps the geographic data view option sets only when they are saved with the case, which this "
    "edition never does";
constexpr const char* R_AUX_CONN_STATUS = "the diagram's connection-status symbols make these records; a file only finds them (every field is read only)";
constexpr const char* R_AUX_UNLINKED_POINT = "an unlinked participation point names an element the case lacks: its record finds nothing to link";
constexpr const char* R_AUX_SUBSCRIPTION = "the subscription of the test case names an object type that is a test value, so its record finds no object to subscribe";
constexpr const char* R_AUX_LINE_SHUNT = "a line shunt shows its branch's fields beside its own: its section writes its own, and the branch's section the branch's";
constexpr const char* R_AUX_RESTATED = "restates values the section holds too (flows, taps on their base, owner shares): read back from those";
constexpr const char* R_AUX_WHEELS = "the auxiliary file of a case does not write the wheeling areas: the buy price, which follows the sell price through the wheeling cost, reads back as the sell price";

// The last blank is the cut, so "Bus Hub AllLabels" splits into "Bus Hub" and "AllLabels", and
// "Bus (objects)" into "Bus" and "(objects)".
bool Matches(const TKnownLoss& row, const std::string& lost) {
  // Type names may hold blanks, field names never do.
  const std::size_t blank = lost.rfind(' ');
  const std::string type = lost.substr(0, blank);
  const std::string field = lost.substr(blank + 1);
  // Splits at white space and drops empty words, so extra blanks in a row do no harm.
  auto words = [](std::string_view list) {
    std::vector<std::string> out;
    std::istringstream in{std::string(list)};
    for (std::string w; in >> w;) out.push_back(w);
    return out;
  };
  // The list of types is walked name by name and the walk ends at the first that fits. Whole names
  // are compared, so a row for "Bus" does not excuse "Bus Hub" or "MTDCBus".
  bool typeNamed = false;
  for (std::string_view rest = row.Type; !rest.empty() && !typeNamed;) {
    // The last name has no comma after it. find then gives npos, and the smaller of the two makes
    // the name run to the end of the list.
    const std::size_t comma = std::min(rest.find(','), rest.size());
    // The blank that follows each comma in the tables is cut off here, or only the first name of a
    // list would ever fit.
    const std::string name = TrimCopy(std::string(rest.substr(0, comma)));
    typeNamed = name == "*" || name == type;
    // Skips the name and its comma. After the last name there is no comma to skip, and the bound
    // keeps the step inside the text: with " Zone" left, the comma stands at 5, 6 is cut to 5, and
    // the list is empty.
    rest.remove_prefix(std::min(comma + 1, rest.size()));
  }
  if (!typeNamed) return false;
  // One fitting pattern is enough. An empty field list fits nothing.
  for (const std::string& pattern : words(row.Field)) {
    // A lone "*" means every field but not the objects themselves, so a lost object has to be
    // named openly. "GE*" takes each field that starts with GE. A plain name fits itself and its
    // locations: "GenParFac" covers "GenParFac:1", while a longer name with the same start is not
    // covered, because a colon has to follow.
    if (pattern == "*" ? field != "(objects)"
        : pattern.ends_with('*') ? field.starts_with(pattern.substr(0, pattern.size() - 1))
                                 : field == pattern || field.starts_with(pattern + ":"))
      return true;
  }
  return false;
}

// The order of the rows does not matter. For "AllLabels" with rows at 42 and 149, version 30 fits
// both, version 100 fits the second alone, and version 149 fits neither and fails the test.
bool IsKnownLoss(const std::vector<TKnownLoss>& table, const std::string& lost, int version) {
  return std::any_of(table.begin(), table.end(),
                     [&](const TKnownLoss& row) { return version < row.KeptFrom && Matches(row, lost); });
}

// What the native case file loses, at the present version and at the older save codes.
const std::vector<TKnownLoss>& NativeFileLosses() {
  // Built once, at the first call, and shared by the tests of the process. A row that no loss
  // needs any more raises no failure, so rows have to be taken out by hand when a version begins
  // to keep their field.
  static const std::vector<TKnownLoss> table = {
    {"SchedSubscription", "(objects)", kNever, R_TIMESTEP_FILE},
    {"GeoDataViewOptions", "(objects)", kNever, R_GDV_SETS},
    {"Transient_Options", "TSOResultsMemoryLimitMB", kNever, R_MACHINE_LIMIT},
    {"TSSchedule", "(objects)", kNever, R_TIMESTEP_FILE},
    {"FactsDevice, MTDCBus, MTDCConverter, MTDCTransmissionLine", "CustomInteger CustomSingle CustomString ObjectMemo", 231, R_OLDER},
    {"Branch, LineShunt, Transformer", "GELineAmpacity GELineCondPerBundle GELineConductor GELinePoleType GELineRating GELineSectionRXC GELineWireStation", 123, R_OLDER},
    {"StudyMWTransactions", "GE*", 123, R_OLDER},
    {"MTDCBus", "GEType", kNever, R_GE_UNSTORED},
    {"Bus", "GEVoltCheckLim", 233, R_OLDER},
    {"PartPoint", "PPntParFac PPntUseFixedParFac", kNever, R_UNLINKED},
    {"Branch, LineShunt, Transformer", "XFGroundPathR XFGroundPathX", kNever, R_NO_PLACE},
    {"LoadRelay_LSDT2", "TSSecondGenNum", kNever, R_NO_PLACE},
    {"MachineModel_GEN_BPA_MMG2, MachineModel_GEN_BPA_MMG3, MachineModel_GEN_BPA_MMG4, MachineModel_GEN_BPA_MMG5, MachineModel_GEN_BPA_MMG6", "TSD", kNever, R_NO_PLACE},
    {"Shunt", "DesiredVoltage", kNever, R_DESIRED},
    {"Shunt", "GEOriginalMode", kNever, R_NO_PLACE},
    {"MTDCConverter", "GEBusName GEBusVolt GETransformerRX:1", kNever, R_GE_UNSTORED},
    {"MTDCConverter, MTDCTransmissionLine", "GENormStatus", kNever, R_GE_UNSTORED},
    {"MTDCTransmissionLine", "GEaLoss", kNever, R_GE_UNSTORED},
    {"Branch, LineShunt, Transformer", "MonBranchPLoss MonBranchQLoss", kNever, R_MONITOR},
    {"Interface", "IntFirmATC IntNonfirmATC IntRevFirmATC IntRevNonFirmATC InterfaceMonPTDF MonInterfacePLoss MonInterfaceQLoss", kNever, R_MONITOR},
    {"Area, Bus Hub, InjectionGroup, Owner, Zone", "BGScale", kNever, R_SCALE},
    {"Area, Zone, Substation", "DCLossMultiplier", 231, R_OLDER},
    {"Bus", "BusScale", kNever, R_SCALE},
    {"FactsDevice", "FACTSName", 231, R_OLDER},
    {"TSEvent", "TSEventEnabled", 207, R_OLDER},
    {"LimitSet", "LSLowVSuspectCutoff", 231, R_OLDER},
    {"SuperArea", "SAScale", kNever, R_SCALE},
    {"Branch, LineShunt, Transformer", "PVMonXFRegErr PVMonXFRegVal PVMonXFTapPos PVMonXfmrTap", kNever, R_PVQV},
    {"Bus", "PVMonBusSensVP PVMonBusShunt PVMonBusVoltageKV PVmonBusAngle PVmonBusVoltage pvMonVQSense qvBusMaxVolt qvBusMinVolt qvBusStepSize", kNever, R_PVQV},
    {"Contingency", "QVAutoplot", kNever, R_PVQV},
    {"Gen", "PVMonGenMVR PVMonGenMVRReserve PVMonGenMW", kNever, R_PVQV},
    {"InjectionGroup", "PVMonGrpGenMVR PVMonGrpGenMW PVMonGrpLoadMVR PVMonGrpLoadMW PVMonGrpSShuntMVR PVMonGrpSShuntMW PVMonGrpVarReserve", kNever, R_PVQV},
    {"Interface", "PVFGMonMVAFlow PVFGMonMVRFlow PVFGMonMWFlow", kNever, R_PVQV},
    {"Shunt", "PVMonShuntActP PVMonShuntActQ PVMonShuntNomP PVMonShuntNomQ PVMonShuntRegErr PVMonShuntRegVal", kNever, R_PVQV},
    {"3WXFormer, ATC_Options, Area, Branch, Bus, Bus Hub, CTGElementBlock, CaseInfo_Options, Contingency, Ctg_AutoInsert_Options, Ctg_Options, CustomCaseInfo, CustomCaseInfoRow, DCTransmissionLine, Direction, Equiv_Options, FactsDevice, Fault_Options, Gen, IG_AutoInsert_Options, InjectionGroup, Interface, InterfaceElement, LODF_Options, Limit_Monitoring_Options, LineShunt, Load, MTDCBus, MTDCConverter, MTDCRecord, MTDCTransmissionLine, MessLog_Options, ModelCondition, ModelExpression, MultiSectionLine, Nomogram, OPF_Options, Owner, PTDF_Options, PVCurve_Options, QVCurve_Options, ReactiveCapability, Scale_Options, Shunt, StudyMWTransactions, Substation, SuperArea, SupplementalData, TLR_Options, Tes_Environment_Options, Tes_Misc_Options, Tes_Simulation_Options, Tes_Solution_Options, Transformer, UC_Options, Zone", "Selected", kNever, R_SELECTION},
    {"Area, Branch, Bus, Bus Hub, Gen, InjectionGroup, Interface, LineShunt, Owner, Substation, SuperArea, Transformer, Zone", "TimeDomainSelected", kNever, R_TIMESTEP},
    {"Branch, LineShunt, Transformer", "TimeDomainSelectedXF", kNever, R_TIMESTEP},
    // Older versions:
    {"Load", "TSSaveAll TSSaveBusDeg TSSaveBusLoadIDeg TSSaveBusLoadIPU TSSaveBusLoadP TSSaveBusLoadQ TSSaveBusLoadS TSSaveBusLoadStates TSSaveBusVPU", 214, R_OLDER},
    {"Branch, LineShunt, Transformer", "TSSaveACLineFromA TSSaveACLineFromP TSSaveACLineFromQ TSSaveACLineFromS TSSaveACLineToA TSSaveACLineToP TSSaveACLineToQ TSSaveACLineToS TSSaveAll", 217, R_OLDER},
    {"DCTransmissionLine", "TSSaveAll TSSaveDCLineAlpha TSSaveDCLineDCAmp TSSaveDCLineDCInvkV TSSaveDCLineDCRectkV TSSaveDCLineGamma TSSaveDCLineInvACP TSSaveDCLineInvACQ TSSaveDCLineRectACP TSSaveDCLineRectACQ TSSaveDCLineStates", 217, R_OLDER},
    {"StudyMWTransactions", "CustomInteger CustomSingle CustomString ObjectMemo", 232, R_OLDER},
    {"StudyMWTransactions", "GenBidMW GenBidMWHR", 122, R_OLDER},
    {"PartPoint", "(objects)", 161, R_OLDER},
    {"ModelCondition, ModelFilter", "(objects)", 39, R_OLDER},
    {"CustomCaseInfo, CustomCaseInfoRow", "(objects)", 70, R_OLDER},
    {"ModelExpression", "(objects)", 104, R_OLDER},
    {"Plot, SubPlot, PlotVertAxisGroup, PlotSeries", "(objects)", 220, R_OLDER},
    {"TSPlot, TSSubPlot, TSPlotVertAxisGroup, TSPlotSeries", "(objects)", 219, R_OLDER},
    {"Plot, SubPlot, PlotVertAxisGroup, PlotSeries", "Selected", kNever, R_SELECTION},
    {"TSPlot, TSSubPlot, TSPlotVertAxisGroup, TSPlotSeries", "Selected", kNever, R_SELECTION},
    {"TSPlot", "PLAutoTileSubPlots", 221, R_OLDER},
    {"TSSubPlot", "FileName", 221, R_OLDER},
    {"DynamicFormatting", "(objects)", 127, R_OLDER},
    {"DynamicFormatting", "DFDoHideFlows DFDoShowFlows DFPrimaryFlowColor DFSecondaryFlowColor", 158, R_OLDER},
    {"DynamicFormatting, CustomCaseInfo, Plot, SubPlot, PlotVertAxisGroup, PlotSeries, TSPlot, TSSubPlot, TSPlotVertAxisGroup, TSPlotSeries", "Selected", kNever, R_SELECTION},
    {"CustomCaseInfo", "FrozenColumns RemoveTrailingZeros ViewZoomLevel", 200, R_OLDER},
    {"ModelCondition", "Enabled", 210, R_OLDER},
    {"3WXFormer", "Tap3W", 232, R_OLDER},
    {"DCTransmissionLine", "DCLAlpha DCLGamma", 232, R_OLDER},
    {"Load", "OPFOperatingResourceMax", 196, R_OLDER},
    {"Bus, Gen, Load, Shunt", "GE*", 123, R_OLDER},
    {"Bus", "GEIslandNumber GEIsolationStat", 156, R_OLDER},
    {"Gen", "GEPMax", 156, R_OLDER},
    {"Gen", "GEAirTemp GETurbineType", 175, R_OLDER},
    {"MutualImpedance", "(objects)", 36, R_OLDER},
    {"3WXFormer", "3WXFMagetizingB 3WXFMagetizingG CustomSingle CustomString ObjectMemo XFMVABase", 165, R_OLDER},
    {"3WXFormer", "CustomInteger", 178, R_OLDER},
    {"3WXFormer", "OwnPercent OwnerNum", 26, R_OLDER},
    {"3WXFormer", "AllLabels", 42, R_OLDER},
    {"3WXFormer", "AllLabels", 149, R_LABEL_TYPES},
    {"Area", "ObjectMemo", 65, R_OLDER},
    {"Area", "CustomSingle CustomString", 74, R_OLDER},
    {"Area", "MargCostReference", 91, R_OLDER},
    {"Area", "AreaInjGrpSlackEnforceAGC AreaInjGrpSlackEnforcePosLoad AreaInjGrpSlackPowerFactor UseConstantPF", 163, R_OLDER},
    {"Area", "CustomInteger", 178, R_OLDER},
    {"Area", "OPFBGCReserveEnforce OPFBGOReserveEnforce OPFBGRReserveEnforce OPFBGSpinPercentEnforce OPFBGSpinPercentValue", 189, R_OLDER},
    {"Area", "PVCQPowerFactMult", 204, R_OLDER},
    {"Area", "AllLabels", 42, R_OLDER},
    {"Area", "AllLabels", 149, R_LABEL_TYPES},
    {"Area", "OPFAreaInterfaceLim OPFAreaLineLim OPFAreaVoltLim OPFAreaXFPS OPFAreaXFTaps", 21, R_OLDER},
    {"Area", "AreaLPOPFUseMargLoss OPFAreaDCLineMW", 26, R_OLDER},
    {"AreaContingencyReserveBid", "(objects)", 196, R_OLDER},
    {"AreaOperatingReserveBid", "(objects)", 196, R_OLDER},
    {"AreaRegulatingReserveBid", "(objects)", 196, R_OLDER},
    {"BidCurve", "(objects)", 61, R_OLDER},
    {"Branch", "LineG", 45, R_OLDER},
    {"Branch", "ObjectMemo", 65, R_OLDER},
    {"Branch", "NormLineStatus", 68, R_OLDER},
    {"Branch", "CustomSingle CustomString", 74, R_OLDER},
    {"Branch", "XFFixedTap XFMVABase XFNominalKV", 81, R_OLDER},
    {"Branch", "OwnPercent", 93, R_OLDER},
    {"Branch", "LineAMVA", 95, R_OLDER},
    {"Branch", "LineC:1 LineG:1 LineR:1 LineTap:1 LineX:1", 81, R_OLDER_BASE},
    {"Branch", "XFAuto XFRegBus XFRegMax XFRegMin XFStep XFTapMax XFTapMin", 96, R_OLDER_XFTYPE},
    {"Branch", "GEDateIn GEDateOut GEExtraOwners GELongID GENormStatus GEProjectID GESection GEType GEaLoss", 123, R_OLDER},
    {"Branch", "GEXFWindingRX", 125, R_OLDER},
    {"Branch", "XfrmerMagnetizingB XfrmerMagnetizingG", 141, R_OLDER},
    {"Branch", "XFTableNum", 153, R_OLDER},
    {"Branch", "GECompensatingRX GEXFUnits", 156, R_OLDER},
    {"Branch", "CustomInteger", 178, R_OLDER},
    {"Branch", "MarketPowerSelected", 230, R_OLDER},
    {"Branch", "OwnerNum", 12, R_OLDER},
    {"Branch", "LineMCMVA", 24, R_OLDER},
    {"Branch", "LineMonEle OPFAreaXFPS", 26, R_OLDER},
    {"Branch", "BranchSeqB BranchSeqC BranchSeqG BranchSeqR BranchSeqX FAOpenInZeroSequence XFConfiguration", 36, R_OLDER},
    {"Branch, Transformer", "BranchSeqB BranchSeqG", 136, R_OLDER_LINE_SHUNTS},
    {"Branch", "LineLPEnforceMVAEquality XFOPFRegEnforceLimits", 32, R_OLDER},
    {"Branch", "AllLabels", 42, R_OLDER},
    {"Branch", "AllLabels", 149, R_LABEL_TYPES},
    {"Bus", "ObjectMemo", 65, R_OLDER},
    {"Bus", "CustomSingle CustomString", 74, R_OLDER},
    {"Bus", "BusMWMCCongestion BusMWMCEnergy BusMWMCLosses BusMvarMCCongestion BusMvarMCLosses BusName_NomVolt BusNum", 103, R_OLDER},
    {"Bus", "BusVoltCtgLimHigh BusVoltCtgLimLow BusVoltLim BusVoltLimHigh BusVoltLimLow Datum Latitude LatitudeString Longitude LongitudeString", 134, R_OLDER},
    {"Bus", "CustomInteger", 178, R_OLDER},
    {"Bus", "Priority", 230, R_OLDER},
    {"Bus", "BusMCMVAR BusMCMW BusMCVolt OwnerNum", 26, R_OLDER},
    {"Bus", "BusLongName BusMonEle LSName", 37, R_OLDER},
    {"Bus", "AllLabels", 42, R_OLDER},
    {"Bus", "AllLabels", 149, R_LABEL_TYPES},
    {"Bus Hub", "CustomSingle CustomString ObjectMemo", 103, R_OLDER},
    {"Bus Hub", "CustomInteger", 178, R_OLDER},
    {"Bus Hub", "AllLabels", 42, R_OLDER},
    {"Bus Hub", "AllLabels", 149, R_LABEL_TYPES},
    {"Contingency", "CTGUseMonExcept CtgFileName", 230, R_OLDER},
    {"DCTransmissionLine", "DCLLPIncludeMarginalLosses DCLMaxSetVL DCLMinSetVL DCLSetPointSpecifiedEnd DCLTransmissionCharge", 106, R_OLDER},
    {"DCTransmissionLine", "CustomSingle CustomString ObjectMemo", 137, R_OLDER},
    {"DCTransmissionLine", "CustomInteger", 178, R_OLDER},
    {"DCTransmissionLine", "DCName", 213, R_OLDER},
    {"DCTransmissionLine", "GEBusName", 216, R_OLDER},
    {"DCTransmissionLine", "AllLabels", 42, R_OLDER},
    {"DCTransmissionLine", "AllLabels", 149, R_LABEL_TYPES},
    {"Direction", "CustomSingle CustomString ObjectMemo", 103, R_OLDER},
    {"Direction", "CustomInteger", 178, R_OLDER},
    {"Direction", "AllLabels", 42, R_OLDER},
    {"Direction", "AllLabels", 149, R_LABEL_TYPES},
    {"FactsDevice", "AllLabels", 42, R_OLDER},
    {"FactsDevice", "AllLabels", 149, R_LABEL_TYPES},
    {"GEMotor", "(objects)", 123, R_OLDER},
    {"Gen", "ObjectMemo", 65, R_OLDER},
    {"Gen", "CustomSingle CustomString", 74, R_OLDER},
    {"Gen", "GenVariableOM", 63, R_OLDER},
    {"Gen", "GenUnitType", 65, R_OLDER},
    {"Gen", "GenCostMultiplier GenExtraFuelCost GenExtraOMCost", 87, R_OLDER},
    {"Gen", "GenCostModel", 103, R_OLDER},
    {"Gen", "GenNeutralGrounded", 90, R_OLDER},
    {"Gen", "GenParFac:1", 114, R_OLDER},
    {"Gen", "CustomInteger", 178, R_OLDER},
    {"Gen", "OPFOperatingResourceMax OPFOperatingResourceMin OPFReserveAvailable OPFReserveMaxDown OPFReserveMaxUp OPFReservePrice", 196, R_OLDER},
    {"Gen", "GenWindControlMode GenWindPowerFactor", 210, R_OLDER},
    {"Gen", "OwnPercent OwnerNum", 12, R_OLDER},
    {"Gen", "GenLPMW", 21, R_OLDER},
    {"Gen, Load, Shunt", "AreaName AreaNum ZoneName ZoneNum", 53, R_OLDER},
    {"Gen", "GenNeutralToGroundR GenNeutralToGroundX GenSeqR GenSeqX", 36, R_OLDER},
    {"Gen", "GenFuelType GenOPFFastStart", 41, R_OLDER},
    {"Gen", "AllLabels", 42, R_OLDER},
    {"Gen", "AllLabels", 149, R_LABEL_TYPES},
    {"Gen", "CTGMakeUpGen", 43, R_OLDER},
    {"Gen", "GenUseLDCRCC GenXLDCRCC", 44, R_OLDER},
    {"ImportExportBidCurve", "(objects)", 134, R_OLDER},
    {"InjectionGroup", "CustomSingle CustomString ObjectMemo", 103, R_OLDER},
    {"InjectionGroup", "CustomInteger", 178, R_OLDER},
    {"InjectionGroup", "AllLabels", 42, R_OLDER},
    {"InjectionGroup", "AllLabels", 149, R_LABEL_TYPES},
    {"Interface", "CustomSingle CustomString FGLimA ObjectMemo", 103, R_OLDER},
    {"Interface", "FGFlowOffset", 134, R_OLDER},
    {"Interface", "CustomInteger", 178, R_OLDER},
    {"Interface", "IntMonEle IntNum", 26, R_OLDER},
    {"Interface", "IntLPEnforceMWEquality IntMonDir", 37, R_OLDER},
    {"Interface", "AllLabels", 42, R_OLDER},
    {"Interface", "AllLabels", 149, R_LABEL_TYPES},
    {"InterfaceElement", "(objects)", 165, R_OLDER},
    {"LimitSet", "LSInterfacePercent LSUseLimitCost", 103, R_OLDER},
    {"LimitSet", "LSCtgPUHigh", 165, R_OLDER},
    {"LineShunt", "(objects)", 136, R_OLDER},
    {"LineShunt", "CustomInteger", 178, R_OLDER},
    {"LineShunt", "MarketPowerSelected", 230, R_OLDER},
    {"Load", "ObjectMemo", 65, R_OLDER},
    {"Load", "CustomSingle CustomString", 74, R_OLDER},
    {"Load", "LoadBenefitModel", 85, R_OLDER},
    {"Load", "GenCostMultiplier GenExtraOMCost", 87, R_OLDER},
    {"Load", "CustomInteger", 178, R_OLDER},
    {"Load", "OPFOperatingResourceMin OPFReserveAvailable OPFReserveMaxDown OPFReserveMaxUp OPFReservePrice", 196, R_OLDER},
    {"Load", "OwnerNum", 12, R_OLDER},
    {"Load", "AllLabels", 42, R_OLDER},
    {"Load", "AllLabels", 149, R_LABEL_TYPES},
    {"Load", "GenAGCAble", 49, R_OLDER},
    {"Load", "GenBidMW GenBidMWHR GenFixedCost GenMWMax GenMWMin", 56, R_OLDER},
    {"LoadBid", "(objects)", 61, R_OLDER},
    {"MTDCBus", "GEAreaZoneOwner GEBus GEBusName GEBusVolt GEDCVolt GEDateIn GEDateOut GEExtraOwners GEProjectID", 123, R_OLDER},
    {"MTDCBus", "AllLabels", 42, R_OLDER},
    {"MTDCBus", "AllLabels", 149, R_LABEL_TYPES},
    {"MTDCBus", "OwnerName OwnerNum", 53, R_OLDER},
    {"MTDCConverter", "GEBus GEBusName GEBusVolt GECircuitID GEDCControlFlag GEDCVdiode GEDCVminComm GEDateIn GEDateOut GEExtraOwners GEIrate GELongID GEProjectID GETransformerRX GEVoltMaxMin GEXsmooth GEaLoss", 123, R_OLDER},
    {"MTDCConverter", "AllLabels", 42, R_OLDER},
    {"MTDCConverter", "AllLabels", 149, R_LABEL_TYPES},
    {"MTDCConverter", "MTDCFixedACTap MTDCMaxConvCurrent", 53, R_OLDER},
    {"MTDCConverter", "MTDCConvStatus", 54, R_OLDER},
    {"MTDCConverter", "DCModeSwitchVolt", 61, R_OLDER},
    {"MTDCRecord", "CustomSingle CustomString ObjectMemo", 137, R_OLDER},
    {"MTDCRecord", "CustomInteger", 178, R_OLDER},
    {"MTDCRecord", "DCName", 213, R_OLDER},
    {"MTDCRecord", "AllLabels", 42, R_OLDER},
    {"MTDCRecord", "AllLabels", 149, R_LABEL_TYPES},
    {"MTDCTransmissionLine", "GEBus GEDCLineXC GEDateIn GEDateOut GEExtraOwners GELineLength GELineRating GELongID GEProjectID", 123, R_OLDER},
    {"MTDCTransmissionLine", "GEAreaZoneOwner", 129, R_OLDER},
    {"MTDCTransmissionLine", "AllLabels", 42, R_OLDER},
    {"MTDCTransmissionLine", "AllLabels", 149, R_LABEL_TYPES},
    {"MachineModel_GENCC", "(objects)", 166, R_OLDER},
    {"MachineModel_GENCLS", "(objects)", 166, R_OLDER},
    {"MachineModel_GENDCO", "(objects)", 166, R_OLDER},
    {"MachineModel_GENROE", "(objects)", 166, R_OLDER},
    {"MachineModel_GENROU", "(objects)", 166, R_OLDER},
    {"MachineModel_GENSAE", "(objects)", 166, R_OLDER},
    {"MachineModel_GENSAL", "(objects)", 166, R_OLDER},
    {"MachineModel_GENSDO", "(objects)", 166, R_OLDER},
    {"MachineModel_GENTPF", "(objects)", 166, R_OLDER},
    {"MachineModel_GENTRA", "(objects)", 166, R_OLDER},
    {"MachineModel_Generic", "(objects)", 166, R_OLDER},
    {"MachineModel_CIMTR1, MachineModel_CIMTR2, MachineModel_CIMTR3, MachineModel_CIMTR4, MachineModel_MOTOR1, MachineModel_GENWRI, MachineModel_GEWTG, MachineModel_GEN_BPA_MMG2, MachineModel_GEN_BPA_MMG3, MachineModel_GEN_BPA_MMG4, MachineModel_GEN_BPA_MMG5, MachineModel_GEN_BPA_MMG6", "(objects)", 166, R_OLDER},
    {"MachineModel_BPASVC, MachineModel_CSVGN1, MachineModel_CSVGN3, MachineModel_CSVGN4, MachineModel_CSVGN5, MachineModel_CSVGN6, MachineModel_SVCWSC", "(objects)", 166, R_OLDER},
    {"Exciter_AC8, Exciter_ESAC1A, Exciter_ESAC2A, Exciter_ESAC3A, Exciter_ESAC4A, Exciter_ESAC5A, Exciter_ESAC6A, Exciter_ESAC7B, Exciter_ESAC8B_GE, Exciter_ESAC8B_PTI, Exciter_ESDC1A, Exciter_ESDC2A, Exciter_ESST1A, Exciter_ESST2A, Exciter_ESST3A, Exciter_ESST4B, Exciter_EX2000, Exciter_EXAC1, Exciter_EXAC1A, Exciter_EXAC2, Exciter_EXAC3, Exciter_EXAC3A, Exciter_EXAC4, Exciter_EXAC6A, Exciter_EXAC8B, Exciter_EXBAS, Exciter_EXBBC, Exciter_EXDC1, Exciter_EXDC2A, Exciter_EXDC2_GE, Exciter_EXDC2_PTI, Exciter_EXDC4, Exciter_EXELI, Exciter_EXPIC1, Exciter_EXST1_GE, Exciter_EXST1_PTI, Exciter_EXST2, Exciter_EXST2A, Exciter_EXST3, Exciter_EXST3A, Exciter_EXST4B, Exciter_EXWTG1, Exciter_EXWTGE, Exciter_Generic, Exciter_IEEET1, Exciter_IEEET2, Exciter_IEEET3, Exciter_IEEET4, Exciter_IEEET5, Exciter_IEEEX1, Exciter_IEEEX2, Exciter_IEEEX3, Exciter_IEEEX4, Exciter_IEET1A, Exciter_IEET1B, Exciter_IEET5A, Exciter_IEEX2A, Exciter_REXS, Exciter_REXSY1, Exciter_REXSYS, Exciter_SCRX, Exciter_SEXS_GE, Exciter_SEXS_PTI, Exciter_TEXS, Exciter_URST5T", "(objects)", 166, R_OLDER},
    {"Exciter_BPA_EA, Exciter_BPA_EB, Exciter_BPA_EC, Exciter_BPA_ED, Exciter_BPA_EE, Exciter_BPA_EF, Exciter_BPA_EG, Exciter_BPA_EJ, Exciter_BPA_EK, Exciter_BPA_FA, Exciter_BPA_FB, Exciter_BPA_FC, Exciter_BPA_FD, Exciter_BPA_FE, Exciter_BPA_FF, Exciter_BPA_FG, Exciter_BPA_FH, Exciter_BPA_FJ, Exciter_BPA_FK, Exciter_BPA_FL, Exciter_BPA_FM, Exciter_BPA_FN, Exciter_BPA_FO, Exciter_BPA_FP, Exciter_BPA_FQ, Exciter_BPA_FR, Exciter_BPA_FS, Exciter_BPA_FT, Exciter_BPA_FU, Exciter_BPA_FV", "(objects)", 166, R_OLDER},
    {"Governor_CRCMGV, Governor_DEGOV, Governor_DEGOV1, Governor_G2WSCC, Governor_GAST2A, Governor_GASTWD, Governor_GAST_GE, Governor_GAST_PTI, Governor_GGOV1, Governor_GGOV2, Governor_GGOV3, Governor_GPWSCC, Governor_Generic, Governor_HYG3, Governor_HYGOV, Governor_HYGOV2, Governor_HYGOV4, Governor_HYST1, Governor_IEEEG1, Governor_IEEEG2, Governor_IEEEG3_GE, Governor_IEEEG3_PTI, Governor_IEESGO, Governor_PIDGOV, Governor_SHAF25, Governor_TGOV1, Governor_TGOV2, Governor_TGOV3, Governor_TGOV5, Governor_URGS3T, Governor_W2301, Governor_WEHGOV, Governor_WESGOV, Governor_WNDTGE, Governor_WNDTRB, Governor_WPIDHY, Governor_WSHYDD, Governor_WSHYGP, Governor_WSIEG1", "(objects)", 166, R_OLDER},
    {"Governor_BPA_GG, Governor_BPA_GH, Governor_BPA_GIGATB, Governor_BPA_GJGATB, Governor_BPA_GKGATB, Governor_BPA_GLTB, Governor_BPA_GSTA, Governor_BPA_GSTB, Governor_BPA_GSTC, Governor_BPA_GWTW", "(objects)", 166, R_OLDER},
    {"Stabilizer_BPA_SF, Stabilizer_BPA_SG, Stabilizer_BPA_SH, Stabilizer_BPA_SHPLUS, Stabilizer_BPA_SI, Stabilizer_BPA_SP, Stabilizer_BPA_SS", "(objects)", 166, R_OLDER},
    {"Stabilizer_Generic, Stabilizer_IEE2ST, Stabilizer_IEEEST, Stabilizer_PFQRG, Stabilizer_PSS2A, Stabilizer_PSS2B, Stabilizer_PSSSB, Stabilizer_PTIST1, Stabilizer_PTIST3, Stabilizer_ST2CUT, Stabilizer_STAB1, Stabilizer_STAB2A, Stabilizer_STAB3, Stabilizer_STAB4, Stabilizer_STBSVC, Stabilizer_WSCCST", "(objects)", 166, R_OLDER},
    {"GenOtherModel_COMP, GenOtherModel_COMPCC, GenOtherModel_Generic, GenOtherModel_IEEEVC, GenOtherModel_LCFB1, GenOtherModel_MAXEX1, GenOtherModel_MAXEX2, GenOtherModel_MNLEX1, GenOtherModel_MNLEX2, GenOtherModel_MNLEX3, GenOtherModel_OEL1, GenOtherModel_REMCMP", "(objects)", 197, R_OLDER},
    {"LoadCharacteristic_CIM, LoadCharacteristic_CIM5, LoadCharacteristic_CIM6, LoadCharacteristic_CIMW, LoadCharacteristic_CLOD, LoadCharacteristic_DLIGHT, LoadCharacteristic_EXTL, LoadCharacteristic_Generic, LoadCharacteristic_IEEL, LoadCharacteristic_LDFR, LoadCharacteristic_MOTORW, LoadCharacteristic_WSCC", "(objects)", 208, R_OLDER},
    {"DCLineModel_BPA_D, DCLineModel_GenericDynamicDCLine", "(objects)", 217, R_OLDER},
    {"LoadCharacteristic_BPA_Induction_MotorI, LoadCharacteristic_BPA_Induction_MotorL, LoadCharacteristic_BPA_Type_LA, LoadCharacteristic_BPA_Type_LB", "(objects)", 208, R_OLDER},
    {"MultiSectionLine", "CustomSingle CustomString ObjectMemo", 165, R_OLDER},
    {"MultiSectionLine", "CustomInteger", 178, R_OLDER},
    {"MultiSectionLine", "MSLineName", 26, R_OLDER},
    {"MultiSectionLine", "AllLabels", 42, R_OLDER},
    {"MultiSectionLine", "AllLabels", 149, R_LABEL_TYPES},
    {"Nomogram", "CustomSingle CustomString ObjectMemo", 103, R_OLDER},
    {"Nomogram", "CustomInteger", 178, R_OLDER},
    {"Nomogram", "AllLabels", 42, R_OLDER},
    {"Nomogram", "AllLabels", 149, R_LABEL_TYPES},
    {"Owner", "BGDisplayFilter CustomSingle CustomString ObjectMemo", 103, R_OLDER},
    {"Owner", "CustomInteger", 178, R_OLDER},
    {"Owner", "AllLabels", 42, R_OLDER},
    {"Owner", "AllLabels", 149, R_LABEL_TYPES},
    {"Owner", "OwnerName", 61, R_OLDER},
    {"Shunt", "DesiredVoltage:1", 71, R_OLDER},
    {"Shunt", "SSInnerPFLoop", 127, R_OLDER},
    {"Shunt", "CustomSingle CustomString ObjectMemo", 137, R_OLDER},
    {"Shunt", "CustomInteger", 178, R_OLDER},
    {"Shunt", "SSSeqBlockMvarPerStep", 36, R_OLDER},
    {"Shunt", "AllLabels", 42, R_OLDER},
    {"Shunt", "AllLabels", 149, R_LABEL_TYPES},
    {"Shunt", "SSNMW", 45, R_OLDER},
    {"Shunt", "ContinuousElementSusceptance FullCapacitySwitch UseContinuousElement UseVdesiredHigh", 55, R_OLDER},
    {"StudyMWTransactionsBid", "(objects)", 134, R_OLDER},
    {"Substation", "CustomSingle CustomString ObjectMemo", 103, R_OLDER},
    {"Substation", "Datum Latitude LatitudeString Longitude LongitudeString", 134, R_OLDER},
    {"Substation", "AllLabels", 42, R_OLDER},
    {"Substation", "AllLabels", 149, R_LABEL_TYPES},
    {"Substation", "CustomInteger OPFBGCReserveEnforce OPFBGOReserveEnforce OPFBGRReserveEnforce OPFBGSpinPercentEnforce OPFBGSpinPercentValue", 196, R_OLDER},
    {"SuperArea", "CustomSingle CustomString MargCostReference ObjectMemo", 103, R_OLDER},
    {"SuperArea", "CustomInteger", 178, R_OLDER},
    {"SuperArea", "ConvergenceTol SALPOPFUseMargLoss", 26, R_OLDER},
    {"SuperAreaContingencyReserveBid", "(objects)", 196, R_OLDER},
    {"SuperAreaOperatingReserveBid", "(objects)", 196, R_OLDER},
    {"SuperAreaRegulatingReserveBid", "(objects)", 196, R_OLDER},
    {"SupplementalData", "(objects)", 170, R_OLDER},
    {"Transformer", "LineG", 45, R_OLDER},
    {"Transformer", "ObjectMemo", 65, R_OLDER},
    {"Transformer", "NormLineStatus", 68, R_OLDER},
    {"Transformer", "CustomSingle CustomString", 74, R_OLDER},
    {"Transformer", "XFFixedTap XFMVABase XFNominalKV", 81, R_OLDER},
    {"Transformer", "OwnPercent", 93, R_OLDER},
    {"Transformer", "LineAMVA", 95, R_OLDER},
    {"Transformer", "LineC:1 LineG:1 LineR:1 LineTap:1 LineX:1", 81, R_OLDER_BASE},
    {"Transformer", "XFAuto XFRegBus XFRegMax XFRegMin XFStep XFTapMax XFTapMin", 96, R_OLDER_XFTYPE},
    {"Transformer", "GEDateIn GEDateOut GEExtraOwners GELongID GENormStatus GEProjectID GESection GEType GEaLoss", 123, R_OLDER},
    {"Transformer", "GEXFWindingRX", 125, R_OLDER},
    {"Transformer", "XfrmerMagnetizingB XfrmerMagnetizingG", 141, R_OLDER},
    {"Transformer", "XFTableNum", 153, R_OLDER},
    {"Transformer", "GECompensatingRX GEXFUnits", 156, R_OLDER},
    {"Transformer", "CustomInteger", 178, R_OLDER},
    {"Transformer", "MarketPowerSelected", 230, R_OLDER},
    {"Transformer", "OwnerNum", 12, R_OLDER},
    {"Transformer", "LineMCMVA", 24, R_OLDER},
    {"Transformer", "LineMonEle OPFAreaXFPS", 26, R_OLDER},
    {"Transformer", "BranchSeqB BranchSeqC BranchSeqG BranchSeqR BranchSeqX FAOpenInZeroSequence XFConfiguration", 36, R_OLDER},
    {"Transformer", "LineLPEnforceMVAEquality XFOPFRegEnforceLimits", 32, R_OLDER},
    {"Transformer", "AllLabels", 42, R_OLDER},
    {"Transformer", "AllLabels", 149, R_LABEL_TYPES},
    {"XFCorrection", "XFCorTableName", 165, R_OLDER},
    {"Zone", "CustomSingle CustomString ObjectMemo", 103, R_OLDER},
    {"Zone", "AllLabels", 42, R_OLDER},
    {"Zone", "AllLabels", 149, R_LABEL_TYPES},
    {"Zone", "CustomInteger OPFBGCReserveEnforce OPFBGOReserveEnforce OPFBGRReserveEnforce OPFBGSpinPercentEnforce OPFBGSpinPercentValue", 196, R_OLDER},
    {"ZoneContingencyReserveBid", "(objects)", 196, R_OLDER},
    {"ZoneOperatingReserveBid", "(objects)", 196, R_OLDER},
    {"ZoneRegulatingReserveBid", "(objects)", 196, R_OLDER},
  };
  return table;
}

// Reports the losses of a file of the version that the table does not name (or, with
// KY_DUMP_LOSSES set, prints them as rows to add).
void ExpectOnlyKnownLosses(const std::set<std::string>& losses, const std::vector<TKnownLoss>& table,
                           int version, const char* file) {
  // The check runs one way: it starts from the losses found and looks for a row, and does not ask
  // whether each row was needed.
  for (const std::string& lost : losses) {
    if (IsKnownLoss(table, lost, version)) continue;
    // With the variable set, the unknown losses are printed and no failure is raised, so such a
    // run is for gathering rows and not for judging a change.
    if (std::getenv("KY_DUMP_LOSSES")) {
      const std::size_t blank = lost.rfind(' ');
      // The number printed is the version that showed the loss, and the reason is left empty.
      // IsKnownLoss needs a version below KeptFrom, so the row covers this file once the number
      // names a later version, the first that keeps the field.
      std::cout << "    {\"" << lost.substr(0, blank) << "\", \"" << lost.substr(blank + 1) << "\", " << version
                << ", \"\"},\n";
    } else {
      // Not fatal, so one run lists all the unknown losses of the file.
      ADD_FAILURE() << lost << " is lost by " << file << " of version " << version;
    }
  }
}

TEST_F(EveryRecordRoundTrip, ThePresentVersionKeepsEveryFieldButTheNamedOnes) {
  // Starts without the objects of the source, so whatever the comparison finds in it came from the
  // saved bytes or from what a new case makes for itself.
  TOPFSystem back("Back");
  std::string error;
  // Stops here if the bytes cannot be read. Comparing a half-read case would bury the error text
  // under a long list of losses.
  ASSERT_TRUE(Open(Save(source_, KyCaseFileVersion, TNativeCaseForm::Standard), back, error)) << error;
  // At the present version, the rows that still excuse something are those marked kNever and those
  // with a KeptFrom above this version.
  ExpectOnlyKnownLosses(Losses(before_, StoredFieldTexts(back)), NativeFileLosses(), KyCaseFileVersion,
                        "the native file");
}

TEST_F(EveryRecordRoundTrip, EverySaveCodeLosesOnlyWhatItsVersionCannotHold) {
  // The same source case is written once per code, so the cost of this test grows with the number
  // of save codes.
  for (const auto& [version, form] : EverySaveCode()) {
    // Version and form are added to each failure raised in this round. The standard and the
    // edition form of one version would otherwise give the same message.
    SCOPED_TRACE("version " + std::to_string(version) + (form == TNativeCaseForm::Edition ? " (edition)" : ""));
    // A new case for each code. Objects left from the round before would hide that an older file
    // had lost them.
    TOPFSystem back("Back");
    std::string error;
    // Ends the whole test at the first code that cannot be read back, and the codes after it are
    // not tried.
    ASSERT_TRUE(Open(Save(source_, version, form), back, error)) << error;
    // A file before the fault block says it leaves the couplings out.
    const std::vector<std::string> leftOut = NativeCaseLeftOut(source_, version);
    // Version 35 has to name the block exactly once and version 36 not at all. This is the same
    // border as the rows for "MutualImpedance" and the sequence fields in the table. The words are
    // compared as a whole, so rewording the notice means changing it here too.
    EXPECT_EQ(std::count(leftOut.begin(), leftOut.end(), "the fault sequence data and mutual impedances"),
              version < 36 ? 1 : 0);
    // The version passed is the one that was written, so each round is excused only what the rows
    // allow for that version.
    ExpectOnlyKnownLosses(Losses(before_, StoredFieldTexts(back)), NativeFileLosses(), version, "the native file");
  }
}

// The auxiliary file of the whole case, read into a new case: what it cannot hold is named.
TEST_F(EveryRecordRoundTrip, TheAuxiliaryFileKeepsEveryFieldItCanHold) {
  // This form goes through a real file on disk, so the name has to be unique for tests running
  // side by side.
  const std::string file = test::UniqueTempPath("every-record").string() + ".aux";
  // The reading call below is given the same file type, so that the file is read as what it was
  // written as.
  std::uint8_t type = 17;
  std::string error;
  ASSERT_TRUE(SaveCaseFile(type, file, source_, &error, &quiet_)) << error;
  TOPFSystem back("Back");
  // The reader has to have somewhere to count its warnings. The count is not checked, because what
  // was lost is judged by comparing the fields.
  int warnings = 0;
  // The result is kept instead of being asserted at once, so that the file can be removed first.
  const bool read = AppendCaseDispatch(file, 17, back, &quiet_, warnings, error);
  // Before the assertion, which leaves the test when it fails and would otherwise leave the file
  // in the temporary folder.
  std::filesystem::remove(file);
  ASSERT_TRUE(read) << error;
  // Separate from the native table because the reasons differ: this file is text written section
  // by section, and what it leaves out does not depend on a version. That is why each row is
  // marked kNever.
  static const std::vector<TKnownLoss> notHeld = {
    {"3WXFormer, ATC_Options, Area, Branch, Bus, Bus Hub, CTGElementBlock, CaseInfo_Options, Contingency, Ctg_AutoInsert_Options, Ctg_Options, DCTransmissionLine, Direction, Equiv_Options, FactsDevice, Fault_Options, Gen, IG_AutoInsert_Options, InjectionGroup, Interface, InterfaceElement, LODF_Options, Limit_Monitoring_Options, Load, MTDCBus, MTDCConverter, MTDCRecord, MTDCTransmissionLine, MessLog_Options, MultiSectionLine, Nomogram, OPF_Options, Owner, PTDF_Options, PVCurve_Options, QVCurve_Options, ReactiveCapability, Scale_Options, Shunt, StudyMWTransactions, Substation, SuperArea, SupplementalData, TLR_Options, Tes_Environment_Options, Tes_Misc_Options, Tes_Simulation_Options, Tes_Solution_Options, Transformer, UC_Options, Zone", "Selected", kNever, R_SELECTION},
    {"Area, Bus, SuperArea", "BGScale BusScale SAScale", kNever, R_SCALE},
    {"Branch, Bus, Gen, Load, Shunt, Transformer, DCTransmissionLine, MTDCBus, MTDCConverter, MTDCTransmissionLine, StudyMWTransactions", "GE*", kNever, R_GE},
    {"ConnStatus", "(objects)", kNever, R_AUX_CONN_STATUS},
    {"PartPoint", "(objects)", kNever, R_AUX_UNLINKED_POINT},
    {"SchedSubscription", "(objects)", kNever, R_AUX_SUBSCRIPTION},
    {"LineShunt", "GE* OwnPercent Selected", kNever, R_AUX_LINE_SHUNT},
    {"Branch, Transformer", "LineMVR LineMW LineTap OwnPercent", kNever, R_AUX_RESTATED},
    {"DynamicFormatting, CustomCaseInfo, Plot, SubPlot, PlotVertAxisGroup, PlotSeries, TSPlot, TSSubPlot, TSPlotVertAxisGroup, TSPlotSeries", "Selected", kNever, R_SELECTION},
    {"MWTransaction", "MWTRBuy", kNever, R_AUX_WHEELS},
  };

  // The auxiliary file has no version here, so 0 is passed: it lies below each row's KeptFrom,
  // which leaves type and field to decide.
  ExpectOnlyKnownLosses(Losses(before_, StoredFieldTexts(back)), notHeld, 0, "the auxiliary file");
}

// The copy goes through the native stream of the present version: it keeps what that file keeps.
TEST_F(EveryRecordRoundTrip, ACopyThroughTheStreamKeepsWhatThePresentVersionKeeps) {
  std::string error;
  // The test owns the copy and frees it at its end, independently of the source.
  std::unique_ptr<TOPFSystem> copy = CopyCaseThroughStream(source_, &error);
  ASSERT_TRUE(copy) << error;
  // The same table and version as for the present native file. A loss that only the copy shows is
  // therefore reported, and would point at the copying and not at the records.
  ExpectOnlyKnownLosses(Losses(before_, StoredFieldTexts(*copy)), NativeFileLosses(), KyCaseFileVersion,
                        "the copy through the stream");
}

}  // namespace every_record_round_trip_test
}  // namespace ky

namespace ky {
namespace every_record_round_trip_test {

// Field types that some types keep as a single and others as a double (or only at some
// locations): the table cannot mark them, and they are written as the double's text, exact
// but longer.
const std::set<std::string>& SharedPrecisionFields() {
  // Compared by variable name, without type or location, so a name in this list is excused for
  // each type that has the field.
  static const std::set<std::string> names = {"ConvergenceTol", "CustomSingle", "GenSeqR", "GenSeqX",
                                              "MTDCConvAngMxMn", "MWTRSched", "PPntParFac"};
  return names;
}

// A file writes a number at the precision the field keeps it with: a field that keeps a
// single-precision number (times the power base, a ratio of bases or nothing) writes the
// shortest text that gives that single back, so that a value typed as 0.00176 is written
// 0.00176; a field that keeps a double writes the double's shortest text. Every number field
// of every type that a file may write is given such values and its file text read.
TEST_F(EveryRecordRoundTrip, EveryNumberIsWrittenAtThePrecisionItIsKeptWith) {
  // A power value may be kept divided by this base, so the check below has to look for a single
  // both in the value itself and in the value divided by the base.
  const double base = GetDisplaySBase();
  // Passed where SGGetField takes the number of decimals, to ask for a text that gives the kept
  // number back.
  const auto roundTrip = static_cast<std::uint8_t>(KyRoundTripDecimals);
  // Counts the marked fields that wrote the typed value back exactly. It is the evidence, checked
  // at the end, that the loop really tested something.
  int singles = 0;
  // Walks the case that SetUp has already changed, and puts each field back before going to the
  // next.
  ForEachFieldOfFirstObjects(source_, IsStoredType, [&](const TKyObjectClass& cls, TKyObject& object,
                                                        std::uint16_t type, int loc) {
    // Keys and the two options that SetUp switched on stay as they are, for the same reasons as in
    // SetEveryField. Unlike there, any field that a caller may write is taken, at whatever
    // authority level.
    if (KyFieldCapRec(type).Kind != KyFieldKindReal || object.EnterAuthorityLevel(type, loc) == KyAuthorityNever ||
        IsKeyField(cls, type, loc) || type == kSaveUnlinked || type == kShowGEDataInGrids)
      return;
    const std::string name = cls.objectName() + " " + KyObjectFieldVariableName(type, loc);
    // Looked up here once, and used below to excuse the field from the precision check.
    const bool shared = SharedPrecisionFields().count(std::string(KyFieldCapRec(type).VariableName)) > 0;
    // Read at full precision, because this text is written back at the end. A text rounded for
    // display would change the value for the fields that follow.
    const std::string before = object.SGGetField(type, loc, 0, roundTrip);
    // The first value the field accepts is the one tested; the others are there for fields whose
    // limits refuse it. None of the three has an exact binary form, so a trip through a single
    // leaves a trace in the digits.
    for (const char* typed : {"0.00176", "1.7", "20.3"}) {
      if (!object.PutData(type, typed, loc)) continue;
      // The blanks around the text go first, since the strict reading that follows is meant to
      // accept a bare number.
      const std::string text(TrimBlankView(object.SGGetField(type, loc, 0, roundTrip)));
      // Holds nothing when the text is not a plain number, and both checks below then pass over
      // the field.
      const std::optional<double> back = StrictRealText(text);
      const double wanted = std::stod(typed);
      // An exact comparison of doubles is right here: the same decimal text gives the same double,
      // so any difference means that other digits were written.
      if (back && *back == wanted && KyFieldCapRec(type).Single) ++singles;
      // Another value (a limit, the field's own rounding) is not what is looked at here.
      const bool single = back && *back != wanted &&
                          (static_cast<float>(*back) == static_cast<float>(wanted) ||
                           static_cast<float>(*back / base) == static_cast<float>(wanted / base));
      // For 1.7 kept as a single and written as a double, the text reads 1.7000000476837158: not
      // equal to 1.7, but the same single, so it is reported. A field that limited the value to 1
      // gives another single and is left alone.
      if (single && !shared) ADD_FAILURE() << name << " keeps a single and writes " << text;
      // Reached after the first accepted value, whatever the checks found. Only a refusal goes on
      // to the next one.
      break;
    }
    // A double keeps all its digits; the table must not mark such a field single.
    if (KyFieldCapRec(type).Single && object.PutData(type, "0.1234567890123", loc)) {
      // Sixteen decimals are asked for instead of the shortest text, because the short form of a
      // field marked single could hide digits that the field really keeps.
      const std::optional<double> kept = StrictRealText(TrimBlankView(object.SGGetField(type, loc, 0, 16)));
      // A single next to 0.1234567890123 is about 0.123456791, some 2e-9 away, while a double
      // comes back to within rounding. The limit of 1e-13 lies far from both, so a result this
      // close shows that a double is kept.
      if (kept && std::fabs(*kept - 0.1234567890123) < 1e-13)
        ADD_FAILURE() << name << " keeps a double, but the field table marks it single";
    }
    // Done for each field that was looked at, even when no value was accepted, so that fields
    // computed from this one are not tested with a leftover value.
    object.PutData(type, before, loc);
  });
  // If the fields refused all the typed values, the loop would find nothing to report and the test
  // would pass empty. This bound turns that into a failure.
  EXPECT_GT(singles, 500);
}

}  // namespace every_record_round_trip_test
}  // namespace ky
