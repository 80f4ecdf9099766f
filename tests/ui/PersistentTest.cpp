#include "ui/Persistent.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace ky {
namespace persistent_test {

// Records every notice it gets, in order, into a shared log.
class RecordingSubscriber : public IReferenceNotificationSubscriber {
 public:
  RecordingSubscriber(int id, std::vector<std::pair<int, TKyPersistentObject*>>& log)
      : id_(id), log_(log) {}
  void ElementFreed(TKyPersistentObject* controller) override { log_.emplace_back(id_, controller); }

 private:
  int id_;
  std::vector<std::pair<int, TKyPersistentObject*>>& log_;
};

// An object that embeds a publisher the way data objects do.
struct PublishingObject : TKyPersistentObject {
  TReferenceNotificationPublisher Publisher{this};
};

TEST(PersistentTest, BasesHaveNoSqlStatements) {
  TKyPersistentObject object;
  TKyPersistentModel model;
  EXPECT_TRUE(object.GetSQLInsert("Bus").empty());
  EXPECT_TRUE(model.GetSQLInsert("Case").empty());
}

TEST(PersistentTest, PublisherTellsEachSubscriberOnceInOrderWithItsController) {
  std::vector<std::pair<int, TKyPersistentObject*>> log;
  RecordingSubscriber first(1, log), second(2, log), third(3, log), stranger(4, log);
  TKyPersistentObject* controller = nullptr;
  {
    PublishingObject object;
    controller = &object;
    object.Publisher.Subscribe(&first);
    object.Publisher.Subscribe(&second);
    object.Publisher.Subscribe(&first);  // twice: still one entry
    object.Publisher.Subscribe(&third);
    object.Publisher.Subscribe(nullptr);
    object.Publisher.Unsubscribe(&stranger);  // never subscribed: nothing changes
    object.Publisher.Unsubscribe(&third);
    EXPECT_EQ(object.Publisher.Subscribers().size(), 2u);
    EXPECT_EQ(object.Publisher.Controller(), controller);
    EXPECT_TRUE(log.empty());
  }
  using Entry = std::pair<int, TKyPersistentObject*>;
  EXPECT_EQ(log, (std::vector<Entry>{{1, controller}, {2, controller}}));
}

// A subscriber that unsubscribes every subscriber while it is told: the walk over the list
// must neither crash nor skip or repeat anyone.
class UnsubscribingSubscriber : public IReferenceNotificationSubscriber {
 public:
  UnsubscribingSubscriber(TReferenceNotificationPublisher*& publisher,
                          std::vector<IReferenceNotificationSubscriber*> others, int& calls)
      : publisher_(publisher), others_(std::move(others)), calls_(calls) {}
  void ElementFreed(TKyPersistentObject*) override {
    ++calls_;
    for (auto* other : others_) publisher_->Unsubscribe(other);
    publisher_->Unsubscribe(this);
  }

 private:
  TReferenceNotificationPublisher*& publisher_;
  std::vector<IReferenceNotificationSubscriber*> others_;
  int& calls_;
};

TEST(PersistentTest, SubscriberMayUnsubscribeWhileBeingTold) {
  std::vector<std::pair<int, TKyPersistentObject*>> log;
  RecordingSubscriber later(7, log);
  int calls = 0;
  TReferenceNotificationPublisher* publisher = nullptr;
  UnsubscribingSubscriber eager(publisher, {&later}, calls);
  {
    PublishingObject object;
    publisher = &object.Publisher;
    object.Publisher.Subscribe(&eager);
    object.Publisher.Subscribe(&later);
  }
  EXPECT_EQ(calls, 1);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].first, 7);
}

TEST(PersistentTest, SemaphoreTakeWaitsForGiveFromAnotherThread) {
  TSemaphore semaphore(0, 1);
  ASSERT_TRUE(semaphore.Valid());
  std::atomic<bool> taken{false};
  std::thread waiter([&] {
    EXPECT_TRUE(semaphore.Take());
    taken = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(taken.load());
  EXPECT_TRUE(semaphore.Give());
  waiter.join();
  EXPECT_TRUE(taken.load());

  // At the maximum a second Give is refused and the count stays at the maximum: one Take
  // passes, the next one would wait again.
  EXPECT_TRUE(semaphore.Give());
  EXPECT_FALSE(semaphore.Give());
  EXPECT_TRUE(semaphore.Take());
  EXPECT_TRUE(semaphore.Give());
}

TEST(PersistentTest, SemaphoreCountsUpToItsMaximum) {
  TSemaphore semaphore(2, 3);
  EXPECT_TRUE(semaphore.Give());
  EXPECT_FALSE(semaphore.Give());
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(semaphore.Take());
  EXPECT_TRUE(semaphore.Give());
}

TEST(PersistentTest, SemaphoreWithImpossibleCountsIsInvalidAndFails) {
  struct Case { int initial, maximum; };
  for (Case c : {Case{0, 0}, Case{-1, 1}, Case{2, 1}, Case{0, -3}}) {
    TSemaphore semaphore(c.initial, c.maximum);
    EXPECT_FALSE(semaphore.Valid()) << c.initial << "/" << c.maximum;
    EXPECT_FALSE(semaphore.Give());
    EXPECT_FALSE(semaphore.Take());  // fails at once instead of waiting for ever
  }
}

}  // namespace persistent_test
}  // namespace ky
