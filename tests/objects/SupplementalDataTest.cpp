/*
 * Tests supplemental records and their classifications: look-up by name, position fields, stream
 * records, sorting, deletion and the merging of case file blocks. Classifications sit in one
 * program-wide list, while each case holds its own records, which refer to a classification. A
 * classification therefore has to exist before a record of it can be added, and deleting one
 * reaches into several cases. The fixture empties the shared list before and after each test.
 */
#include "objects/SupplementalData.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/KyStream.h"
#include "network/RecordBytes.h"
#include "objects/KyDataModel.h"
#include "objects/KyDataModelHolder.h"
#include "objects/KyLabels.h"

namespace ky {
namespace supplemental_data_test {

using testing_records::TRecordBytes;

// A case in Edit mode (demands level 100).
class TEditModeCase : public TKyDataModel {
 public:
  int GetMaxAuthorityLevel() const override { return 100; }
};

class SupplementalDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KySupplementalClassifications().Clear();
    // The blanks are there on purpose: the name is stored trimmed, and the tests find it as
    // "Plant".
    plant = KySupplementalClassifications().FindOrAdd(" Plant ");
    site = KySupplementalClassifications().FindOrAdd("Site");
  }
  void TearDown() override { KySupplementalClassifications().Clear(); }
  // The last argument goes with four decimals: a latitude of 35.5 reads "35.5000".
  static std::string Field(const TKyObject& o, std::uint16_t ft) { return o.SGGetField(ft, 0, 0, 4); }

  TEditModeCase model;
  // Borrowed from the program-wide list, so neither pointer may be used after the list is cleared
  // or its classification deleted.
  TKySupplementalClassification* plant = nullptr;
  TKySupplementalClassification* site = nullptr;
};

TEST_F(SupplementalDataTest, KeysNamesAndLookUpWithoutCase) {
  EXPECT_EQ(plant->GetName(), "Plant");
  EXPECT_EQ(model.FindSupplementalClassification("plant"), plant);
  // Adding a known name in other letters returns the existing entry, and a name of blanks only
  // gives null instead of a nameless entry.
  EXPECT_EQ(KySupplementalClassifications().FindOrAdd("PLANT"), plant);
  EXPECT_EQ(KySupplementalClassifications().FindOrAdd("  "), nullptr);
  EXPECT_EQ(model.ClassificationNames(), (std::vector<std::string>{"Plant", "Site"}));

  TKySupplementalData* north = model.SupplementalData().FindOrAdd("plant", " North ");
  ASSERT_NE(north, nullptr);
  EXPECT_EQ(north->GetClassification(), plant);
  EXPECT_EQ(north->GetName(), "North");
  // The record describes itself by the classification's name and its own, joined by a blank.
  EXPECT_EQ(north->whoAmI(0, 0), "Plant North");
  EXPECT_EQ(Field(*north, KyFieldTypeSDClassification), "Plant");
  EXPECT_EQ(model.FindSupplementalData("PLANT", "north"), north);
  EXPECT_EQ(north->GetDataModel(), &model);
  // A record of a classification the program does not know is not made.
  EXPECT_EQ(model.SupplementalData().FindOrAdd("Unit", "A"), nullptr);
  // Still one record: the refused classification left nothing behind.
  EXPECT_EQ(model.SupplementalData().Count(), 1);
  // A lower-case name shows which order is used: by character codes "North" would come before
  // "alpha", without regard to case it comes after.
  model.SupplementalData().FindOrAdd("Plant", "alpha");
  EXPECT_EQ(model.SupplementalDataNames(" plant"), (std::vector<std::string>{"alpha", "North"}));
  // The name is part of the key that look-ups and sorting use, so it cannot be changed as a field,
  // even in a case in Edit mode.
  EXPECT_FALSE(north->PutData(KyFieldTypeSDName, "Other"));
}

TEST_F(SupplementalDataTest, PositionFields) {
  TKySupplementalData* r = model.SupplementalData().FindOrAdd("Plant", "North");
  // A new record has no position, and each of these fields shows that as empty text rather than as
  // a number.
  for (std::uint16_t ft : {KyFieldTypeLatitude, KyFieldTypeLongitude, KyFieldTypeLatitudeString,
                           KyFieldTypeLongitudeString, KyFieldTypeDatum})
    EXPECT_EQ(Field(*r, ft), "") << ft;
  bool valid = true;
  r->SGGetValue(KyFieldTypeLatitude, 0, 0, valid);
  EXPECT_FALSE(valid);

  // Degrees, minutes and seconds become decimal degrees: 35 + 30/60 = 35.5. West is negative, so
  // 97:30:00W below gives -97.5.
  EXPECT_TRUE(r->PutData(KyFieldTypeLatitudeString, "35:30:00N"));
  EXPECT_DOUBLE_EQ(r->GetLatitude(), 35.5);
  // Text that cannot be read is accepted without effect: the call returns true and the latitude
  // stays at 35.5.
  EXPECT_TRUE(r->PutData(KyFieldTypeLatitudeString, "abc"));
  EXPECT_DOUBLE_EQ(r->GetLatitude(), 35.5);
  EXPECT_TRUE(r->PutData(KyFieldTypeLongitudeString, "97:30:00W"));
  EXPECT_DOUBLE_EQ(r->GetLongitude(), -97.5);
  EXPECT_EQ(Field(*r, KyFieldTypeLatitude), "35.5000");
  EXPECT_NE(Field(*r, KyFieldTypeLatitudeString).find('N'), std::string::npos);
  EXPECT_DOUBLE_EQ(static_cast<double>(r->SGGetValue(KyFieldTypeLongitude, 0, 0, valid)), -97.5);
  EXPECT_TRUE(valid);

  // Thousands separators are dropped; the value is kept but is no latitude.
  EXPECT_TRUE(r->PutData(KyFieldTypeLatitude, "12,345.5"));
  EXPECT_DOUBLE_EQ(r->GetLatitude(), 12345.5);
  // The getter returns the raw number, but both text fields treat a value outside the range of a
  // latitude like a missing one.
  EXPECT_EQ(Field(*r, KyFieldTypeLatitude), "");
  EXPECT_EQ(Field(*r, KyFieldTypeLatitudeString), "");
  EXPECT_TRUE(r->PutData(KyFieldTypeDatum, "WGS84"));
  EXPECT_EQ(Field(*r, KyFieldTypeDatum), "WGS84");
}

// The record of versions 170 (no position) and 171, against hand-built bytes, both ways.
TEST_F(SupplementalDataTest, RecordBytesOfVersions170And171) {
  TKySupplementalData* r = model.SupplementalData().FindOrAdd("Plant", "North");
  r->SetLatitude(35.5);
  r->SetLongitude(-97.5);
  r->SetDatum("NAD83");
  // Both versions begin alike; each text follows its length as a 16-bit number.
  auto head = [] {
    TRecordBytes b;
    b.U8(0);  // user data: no memo, no custom values
    b.I16(5).Text("Plant").I16(5).Text("North");
    return b;
  };
  TRecordBytes v170 = head();
  v170.I32(0);  // no labels
  TRecordBytes v171 = head();
  // Version 171 puts the position and the datum between the names and the label count, so the
  // count moves back.
  v171.U8(7).F64(35.5).F64(-97.5).I16(5).Text("NAD83").I32(0);

  for (const auto& [version, bytes] :
       {std::pair<int, std::vector<std::uint8_t>>{170, v170.Bytes()}, {171, v171.Bytes()}}) {
    TKyMemoryStream out;
    ASSERT_TRUE(r->WriteToStream(out, version, nullptr));
    EXPECT_EQ(out.Bytes(), bytes) << version;
    // Read from the hand-built bytes, not from the stream just written, so an error shared by
    // writer and reader cannot hide.
    TKyMemoryStream in(bytes);
    std::unique_ptr<TKySupplementalData> back =
        TKySupplementalData::CreateFromStream(in, &model, version, nullptr);
    ASSERT_NE(back, nullptr) << version;
    EXPECT_EQ(back->GetClassification(), plant);
    EXPECT_EQ(back->GetName(), "North");
    // What version 170 does not store has to come back as the "no position" values, not as zero,
    // which would be a real place.
    EXPECT_EQ(back->GetLatitude(), version == 170 ? KyNoLatitude : 35.5);
    EXPECT_EQ(back->GetLongitude(), version == 170 ? KyNoLongitude : -97.5);
    EXPECT_EQ(back->GetDatum(), version == 170 ? "" : "NAD83");
    // The reader must stop exactly at the record's end, or the next record in a file would be read
    // from the wrong byte.
    EXPECT_EQ(in.Remaining(), 0);
  }

  // The classification's record: its custom-field description entry, then its name.
  TRecordBytes c;
  // 16 is the length of "SupplementalData", 5 that of "Plant".
  c.I16(16).Text("SupplementalData").U8(0).I16(5).Text("Plant");
  TKyMemoryStream out;
  ASSERT_TRUE(plant->WriteToStream(out));
  EXPECT_EQ(out.Bytes(), c.Bytes());
}

// Both lists sort by the comparison their searches use: records stored in any order are
// found after sorting, whatever the letter case of their names.
TEST_F(SupplementalDataTest, SortedListsAgreeWithTheirSearch) {
  TKySupplementalDataList& list = model.SupplementalData();
  for (const char* name : {"gamma", "Beta", "alpha", "Delta"})
    list.Insert(std::make_unique<TKySupplementalData>(&model, plant, name), false);
  model.SortSupplementalData();
  EXPECT_EQ(model.SupplementalDataNames("Plant"),
            (std::vector<std::string>{"alpha", "Beta", "Delta", "gamma"}));
  for (const char* name : {"gamma", "Beta", "alpha", "Delta", "BETA", "beta"})
    EXPECT_NE(model.FindSupplementalData("plant", name), nullptr) << name;
  int index = -1;
  EXPECT_EQ(model.FindSupplementalDataAt("Plant", "Charlie", index), nullptr);
  // A miss reports where the name would belong: after "alpha" (0) and "Beta" (1), before "Delta",
  // hence 2.
  EXPECT_EQ(index, 2);

  KySupplementalClassifications().Insert(std::make_unique<TKySupplementalClassification>("area"), false);
  model.SortSupplementalClassifications();
  // By character codes "area" would come last, after "Site".
  EXPECT_EQ(model.ClassificationNames(), (std::vector<std::string>{"area", "Plant", "Site"}));
  EXPECT_NE(model.FindSupplementalClassification("AREA"), nullptr);
}

// A classification that goes takes its records with it in every case.
TEST_F(SupplementalDataTest, DeletingAClassificationDropsItsRecordsEverywhere) {
  // Three kinds of case are covered: the one asked to delete, one that is not in the program's
  // model list, and one that is.
  TKyDataModel other;
  auto* listed = new TKyDataModel;
  // The holder takes ownership here; the raw pointer stays usable until FreeModel below.
  KyDataModels().SetModel(std::unique_ptr<TKyGenericDataModel>(listed), KyFullCaseSlot);
  for (TKyDataModel* m : {static_cast<TKyDataModel*>(&model), &other, listed}) {
    m->SupplementalData().FindOrAdd("Plant", "North");
    m->SupplementalData().FindOrAdd("Site", "Hill");
  }
  // The pointer to the deleted classification must not be used from here on; later checks go by
  // name.
  EXPECT_TRUE(model.DeleteObject(plant));
  EXPECT_EQ(model.FindSupplementalClassification("Plant"), nullptr);
  for (TKyDataModel* m : {static_cast<TKyDataModel*>(&model), &other, listed}) {
    ASSERT_EQ(m->SupplementalData().Count(), 1);
    EXPECT_EQ(m->SupplementalData().GetItem(0)->GetName(), "Hill");
  }
  KyDataModels().FreeModel(KyFullCaseSlot);
}

TEST_F(SupplementalDataTest, CaseFileBlocksMergeAndRefuseDamage) {
  // The memo and the label below are there to show that they survive writing and reading.
  model.SupplementalData().FindOrAdd("Plant", "North")->SetMemo("kept");
  model.SupplementalData().FindOrAdd("Site", "Hill");
  model.LabelManager()->AddLabel("N1", model.FindSupplementalData("Plant", "North"), true);
  TKyMemoryStream data;
  TKyMemoryStream classes;
  ASSERT_TRUE(model.WriteSupplementalData(data, 230, nullptr));
  ASSERT_TRUE(model.WriteSupplementalClassifications(classes, 230, nullptr));

  // Read into a fresh case after the program lost its classifications.
  KySupplementalClassifications().Clear();
  // Writing leaves the stream at its end, so it is rewound before each read.
  classes.SetPosition(0);
  // Classifications come before the records that name them. They are read through one case but
  // land in the shared list, where the fresh case finds them too.
  ASSERT_TRUE(model.ReadSupplementalClassifications(classes, 230, false, false, nullptr));
  EXPECT_EQ(model.ClassificationNames(), (std::vector<std::string>{"Plant", "Site"}));
  TKyDataModel fresh;
  data.SetPosition(0);
  ASSERT_TRUE(fresh.ReadSupplementalData(data, 230, false, nullptr));
  ASSERT_EQ(fresh.SupplementalData().Count(), 2);
  TKySupplementalData* north = fresh.FindSupplementalData("Plant", "North");
  ASSERT_NE(north, nullptr);
  EXPECT_EQ(north->GetMemo(), "kept");
  EXPECT_EQ(north->GetLabel(), "N1");

  // Merging the same block again adds nothing; keeping the classifications adds none.
  data.SetPosition(0);
  ASSERT_TRUE(fresh.ReadSupplementalData(data, 230, true, nullptr));
  EXPECT_EQ(fresh.SupplementalData().Count(), 2);
  classes.SetPosition(0);
  ASSERT_TRUE(fresh.ReadSupplementalClassifications(classes, 230, true, false, nullptr));
  EXPECT_EQ(KySupplementalClassifications().Count(), 2);

  // Damaged blocks change nothing.
  TKyDataModel target;
  // Three bytes short, so the damage shows only after good records have been read; those must not
  // be kept either.
  std::vector<std::uint8_t> cut = data.Bytes();
  cut.resize(cut.size() - 3);
  // The second block is 2147483647 as a little-endian 32-bit number, far more than the data behind
  // it; the third is too short for even one such number.
  for (const std::vector<std::uint8_t>& bytes :
       {cut, std::vector<std::uint8_t>{0xFF, 0xFF, 0xFF, 0x7F}, std::vector<std::uint8_t>{1, 0}}) {
    TKyMemoryStream in(bytes);
    std::string error;
    EXPECT_FALSE(target.ReadSupplementalData(in, 230, false, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(target.SupplementalData().Count(), 0);
  }
  // A label taken over before the damage was noticed would point to a record that the case does
  // not have.
  EXPECT_EQ(target.LabelManager()->FindObjectByLabel("N1", "SupplementalData"), nullptr);
  std::vector<std::uint8_t> cutClasses = classes.Bytes();
  cutClasses.resize(cutClasses.size() - 2);
  TKyMemoryStream in(cutClasses);
  EXPECT_FALSE(target.ReadSupplementalClassifications(in, 230, false, false, nullptr));
  // The failed read was not asked to keep the old classifications, yet they must still be there:
  // they may go only once the new ones are read completely.
  EXPECT_EQ(KySupplementalClassifications().Count(), 2);
}

}  // namespace supplemental_data_test
}  // namespace ky
