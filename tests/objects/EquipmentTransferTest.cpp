/*
 * Checks how a transfer list gathers a bus's devices, lets each record be ticked and given a
 * percent, and then moves the ticked ones to another bus. Building a list makes the fake origin
 * bus add four fake devices, whose moves are logged in a shared vector instead of changing a
 * network. The tests tick records through the list, call Execute, and compare its result code and
 * the log. A second shared counter follows the temporary wrapper, so that its release with the
 * list can be seen.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "objects/EquipmentTransfer.h"

namespace ky::test {
namespace equipment_transfer_test {

std::vector<std::string> gMoves;  // "<name>:<percent>" in the order devices moved
// SetUp does not reset this count, so it returns to zero between tests only because each list
// frees the wrapper it was given.
int gWrappersAlive = 0;

class TFakeDevice : public TKyObject {
 public:
  TFakeDevice(std::string deviceName, bool partial, TKyObject* otherEnd = nullptr)
      : name(std::move(deviceName)), partial_(partial), otherEnd_(otherEnd) {}
  bool CanMovePartially() const override { return partial_; }
  // A branch refuses a move that would put both ends on one bus.
  int CheckTransfer(TKyObject*, TKyObject* destination) const override {
    // The null test matters: devices other than the branch have no far end, and a null destination
    // would otherwise compare equal to it and be refused as the same terminals.
    return otherEnd_ && otherEnd_ == destination ? KyTransferSameTerminals : KyTransferSuccess;
  }
  void MoveToBus(TKyObject*, TKyObject*, int, double percent) override {
    // The cast drops the fraction, so 37.5 would be logged as 37; the tests that move devices use
    // whole percents.
    gMoves.push_back(name + ":" + std::to_string(static_cast<int>(percent)));
  }
  std::string GetDescription(int style, bool withTypeName) const override {
    return (withTypeName ? "Device " : "") + name + "/" + std::to_string(style);
  }
  std::string name;

 private:
  bool partial_;
  TKyObject* otherEnd_;
};

class TShuntWrapper : public TFakeDevice {
 public:
  TShuntWrapper() : TFakeDevice("shunt", true) { ++gWrappersAlive; }
  ~TShuntWrapper() override { --gWrappersAlive; }
};

// A bus with a shunt, a load, a generator and a branch to FarEnd.
class TFakeBus : public TKyObject {
 public:
  explicit TFakeBus(TKyObject* farEnd)
      : load("load", true), gen("gen", true), branch("branch", false, farEnd) {}
  void TransferEquipment(int, TKyEquipmentTransferList& list) override {
    // Each call creates a new wrapper, and the final true hands it to the list, which deletes it.
    // The load, generator and branch are members of the bus and stay owned by it.
    if (withShunt) list.AddTemporaryDevice(new TShuntWrapper, 0, true);
    list.AddDevice(&load, 0);
    list.AddDevice(&gen, 0);
    list.AddDevice(&branch, 2);
  }
  bool withShunt = true;
  TFakeDevice load, gen, branch;
};

class EquipmentTransferTest : public ::testing::Test {
 protected:
  void SetUp() override { gMoves.clear(); }
  TKyObject other;
  TKyObject destination;
  // The branch's far end is the fixture's destination, so moving the branch there is refused; a
  // test that needs the branch to move uses other instead.
  TFakeBus origin{&destination};
};

TEST_F(EquipmentTransferTest, TheOriginListsItsDevices) {
  TKyEquipmentTransferList list(&origin, 3, &destination);
  ASSERT_EQ(list.Count(), 4);
  EXPECT_EQ(list.GetOption(), 3);
  const char* names[] = {"shunt", "load", "gen", "branch"};
  for (int i = 0; i < 4; ++i) {
    const TKyEquipmentTransferRecord* r = list.GetRecord(i);
    ASSERT_TRUE(r);
    // The cast is valid because the origin adds only TFakeDevice objects and the wrapper derived
    // from them.
    EXPECT_EQ(static_cast<const TFakeDevice*>(r->GetDevice())->name, names[i]);
    EXPECT_FALSE(r->GetMove());
    EXPECT_FLOAT_EQ(r->GetMovePercent(), 100.0f);
  }
  EXPECT_EQ(list.GetRecord(3)->GetTerminalIndex(), 2);
  EXPECT_EQ(list.GetRecord(4), nullptr);
  EXPECT_EQ(list.GetRecord(-1), nullptr);
}

TEST_F(EquipmentTransferTest, ExecuteRefusesWithoutMovingAnything) {
  struct Row {
    TKyObject* origin;
    TKyObject* destination;
    bool tickBranch;
    int code;
  };
  const Row rows[] = {
      {&origin, &origin, false, KyTransferSameBus},
      {nullptr, &destination, false, KyTransferNoOrigin},
      {&origin, nullptr, false, KyTransferNoDestination},
      {&origin, &destination, true, KyTransferSameTerminals},  // the load is ticked first
  };
  for (const Row& r : rows) {
    TKyEquipmentTransferList list(r.origin, 0, r.destination);
    // With a null origin the list is empty and nothing is ticked. Otherwise the load at index 1 is
    // ticked, so in the last row an empty log proves that the branch at index 3 was checked before
    // the load was moved.
    for (int i = 0; i < list.Count(); ++i)
      list.GetRecord(i)->SetMove(i == 1 || (r.tickBranch && i == 3));
    EXPECT_EQ(list.Execute(), r.code);
    EXPECT_TRUE(gMoves.empty()) << r.code;
  }
}

TEST_F(EquipmentTransferTest, ExecuteMovesTheTickedDevicesInListOrder) {
  TKyEquipmentTransferList list(&origin, 0, &other);
  list.GetRecord(0)->SetMove(true);
  list.GetRecord(2)->SetMove(true);
  list.GetRecord(3)->SetMove(true);  // its far end is not the destination
  ASSERT_TRUE(list.GetRecord(2)->PutData(KyFieldTypeMovePct, "40", 0));
  EXPECT_EQ(list.Execute(), KyTransferSuccess);
  // The load at index 1 was not ticked and is absent; the generator carries the 40 entered as
  // text, the others the default 100.
  EXPECT_EQ(gMoves, (std::vector<std::string>{"shunt:100", "gen:40", "branch:100"}));
}

TEST_F(EquipmentTransferTest, RecordFields) {
  TKyEquipmentTransferList list(&origin, 0, &destination);
  TKyEquipmentTransferRecord& load = *list.GetRecord(1);
  TKyEquipmentTransferRecord& branch = *list.GetRecord(3);

  // The answer is padded to three characters, the length of YES.
  EXPECT_EQ(load.SGGetField(KyFieldTypeMoveObject, 0, 0, 0), "NO ");
  EXPECT_TRUE(load.PutData(KyFieldTypeMoveObject, "YES", 0));
  EXPECT_EQ(load.SGGetField(KyFieldTypeMoveObject, 0, 0, 0), "YES");
  bool ask = true;
  std::u16string yes, no;
  EXPECT_TRUE(load.Toggle(KyFieldTypeMoveObject, 0, false, false, ask, yes, no, ""));
  EXPECT_FALSE(load.GetMove());
  EXPECT_EQ(load.EnterAuthorityLevel(KyFieldTypeMoveObject, 0), KyAuthorityEditable);

  // Width 6 with one decimal: "100.0" has five characters, so one blank leads.
  EXPECT_EQ(load.SGGetField(KyFieldTypeMovePct, 0, 6, 1), " 100.0");
  EXPECT_TRUE(load.PutData(KyFieldTypeMovePct, " 37.5 ", 0));
  EXPECT_FLOAT_EQ(load.GetMovePercent(), 37.5f);
  // Text that is not a number is still accepted, and sets the percent back to 100 rather than
  // keeping 37.5.
  EXPECT_TRUE(load.PutData(KyFieldTypeMovePct, "abc", 0));
  EXPECT_FLOAT_EQ(load.GetMovePercent(), 100.0f);
  EXPECT_EQ(load.EnterAuthorityLevel(KyFieldTypeMovePct, 0), KyAuthorityEditable);

  // A branch moves whole: its percent is not editable.
  EXPECT_EQ(branch.EnterAuthorityLevel(KyFieldTypeMovePct, 0), KyAuthorityNever);
  EXPECT_FALSE(branch.PutData(KyFieldTypeMovePct, "50", 0));
  EXPECT_FLOAT_EQ(branch.GetMovePercent(), 100.0f);

  // The record asks the device for style 2 with its type name, which the fake spells out as
  // "Device load/2".
  EXPECT_EQ(load.SGGetField(KyFieldTypeObjDesc, 0, 0, 0), "Device load/2");
  EXPECT_EQ(load.EnterAuthorityLevel(KyFieldTypeObjDesc, 0), KyAuthorityNever);
  EXPECT_FALSE(load.PutData(KyFieldTypeObjDesc, "x", 0));
}

TEST_F(EquipmentTransferTest, DestroyingTheListFreesTheTemporaryWrapper) {
  {
    TKyEquipmentTransferList list(&origin, 0, &destination);
    EXPECT_EQ(gWrappersAlive, 1);
  }
  EXPECT_EQ(gWrappersAlive, 0);
  // Without the flag the device stays the caller's.
  TFakeDevice kept("kept", false);
  {
    TKyEquipmentTransferList list(nullptr, 0, nullptr);
    // This device lives on the stack, so the list must not delete it; the null origin contributes
    // no devices, which leaves a count of one.
    list.AddTemporaryDevice(&kept, 0, false);
    EXPECT_EQ(list.Count(), 1);
  }
  EXPECT_EQ(kept.name, "kept");
}

TEST(EquipmentTransferResultTest, Texts) {
  EXPECT_EQ(KyTransferResultText(0), "success");
  EXPECT_EQ(KyTransferResultText(1), "The origin and destination buses cannot be the same.");
  EXPECT_EQ(KyTransferResultText(2), "The origin bus cannot be null.");
  EXPECT_EQ(KyTransferResultText(3), "The destination bus cannot be null.");
  EXPECT_EQ(KyTransferResultText(4),
            "After the transfer, the two terminals of the device would be the same. This is "
            "not allowed.");
  // A code beyond the known results gives an empty text.
  EXPECT_EQ(KyTransferResultText(5), "");
}

}  // namespace equipment_transfer_test
}  // namespace ky::test
