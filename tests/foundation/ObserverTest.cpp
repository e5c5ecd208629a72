/*
 * Checks how Observer and Subject keep their mutual links. A RecordingObserver stores the pointer
 * it is handed when notifyObservers runs, so a test reads its calls afterwards to see who was
 * told, how often and in which order. The helper linked looks at both getSubjects and
 * getObservers, because attach, detach and destruction have to change the two sides together. The
 * last test uses the onUpdate hook to destroy an observer while a notification is still running.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "Observer.h"
#include "Subject.h"

namespace {

// Records every notification it receives, in order.
class RecordingObserver : public Observer {
 public:
  void update(Subject* subject) override {
    calls.push_back(subject);
    // The hook runs after the call is recorded, so whatever it does to other observers cannot
    // change this observer's count.
    if (onUpdate) onUpdate(subject);
  }
  std::vector<Subject*> calls;
  std::function<void(Subject*)> onUpdate;
};

// Reports a failure by itself when just one side knows the link, so callers need to check only the
// returned value. The const_cast is there because the subject's set is searched by non-const
// pointer.
bool linked(const Observer& o, Subject& s) {
  bool inObserver = o.getSubjects().count(&s) != 0;
  bool inSubject = s.getObservers().count(const_cast<Observer*>(&o)) != 0;
  EXPECT_EQ(inObserver, inSubject) << "links must be kept on both sides";
  return inObserver && inSubject;
}

}  // namespace

TEST(ObserverSubject, EveryAttachedObserverIsCalledOnceWithItsSubject) {
  Subject subject;
  RecordingObserver a, b;
  a.attach(&subject);
  b.attach(&subject);
  a.attach(&subject);  // a second attach keeps one link

  subject.notifyObservers();

  EXPECT_EQ(a.calls, std::vector<Subject*>{&subject});
  EXPECT_EQ(b.calls, std::vector<Subject*>{&subject});
  EXPECT_EQ(subject.getObservers().size(), 2u);
}

TEST(ObserverSubject, ObserverOfTwoSubjectsGetsEachSubjectAsArgument) {
  Subject first, second;
  RecordingObserver o;
  o.attach(&first);
  o.attach(&second);

  // Notified in the reverse order of attaching, so the recorded order can come only from these
  // calls.
  second.notifyObservers();
  first.notifyObservers();

  EXPECT_EQ(o.calls, (std::vector<Subject*>{&second, &first}));
  EXPECT_TRUE(linked(o, first));
  EXPECT_TRUE(linked(o, second));
}

TEST(ObserverSubject, DetachRemovesBothLinksAndStopsNotifications) {
  Subject subject, other;
  RecordingObserver o;
  o.attach(&subject);
  o.attach(&other);

  o.detach(&subject);
  o.detach(&subject);  // not attached any more: nothing happens
  subject.notifyObservers();
  other.notifyObservers();

  EXPECT_FALSE(linked(o, subject));
  EXPECT_TRUE(linked(o, other));
  EXPECT_EQ(o.calls, std::vector<Subject*>{&other});
}

TEST(ObserverSubject, DestroyedObserverLeavesAllItsSubjects) {
  Subject first, second;
  RecordingObserver survivor;
  survivor.attach(&first);
  {
    RecordingObserver gone;
    gone.attach(&first);
    gone.attach(&second);
  }
  // The observer that left its scope is gone from both sets; survivor is the one still linked.
  EXPECT_EQ(first.getObservers().size(), 1u);
  EXPECT_TRUE(second.getObservers().empty());

  first.notifyObservers();
  second.notifyObservers();
  EXPECT_EQ(survivor.calls, std::vector<Subject*>{&first});
}

TEST(ObserverSubject, ObserverMayOutliveItsSubject) {
  RecordingObserver o;
  {
    Subject shortLived;
    o.attach(&shortLived);
  }
  EXPECT_TRUE(o.getSubjects().empty());
  // Destroying o here must not touch the subject that is gone (checked by the sanitizer).
}

// A copy would carry links the other side does not know.
static_assert(!std::is_copy_constructible_v<Observer> && !std::is_copy_assignable_v<Observer>);
static_assert(!std::is_copy_constructible_v<Subject> && !std::is_copy_assignable_v<Subject>);

TEST(ObserverSubject, ObserverLeavingDuringNotificationIsNotCalledAfterwards) {
  Subject subject;
  auto first = std::make_unique<RecordingObserver>();
  auto second = std::make_unique<RecordingObserver>();
  first->attach(&subject);
  second->attach(&subject);

  // Whichever is called first destroys the other one.
  bool destroyed = false;
  // self is captured by value because it is a parameter that no longer exists when the inner
  // lambda runs; the two unique_ptrs and the flag are reached by reference.
  auto destroyOther = [&](RecordingObserver* self) {
    return [&, self](Subject*) {
      if (destroyed) return;
      destroyed = true;
      if (self == first.get())
        second.reset();
      else
        first.reset();
    };
  };
  first->onUpdate = destroyOther(first.get());
  second->onUpdate = destroyOther(second.get());

  subject.notifyObservers();

  ASSERT_TRUE(destroyed);
  // Just one of the two pointers is still set, and which one depends on the order of notification,
  // which this test leaves open.
  RecordingObserver* left = first ? first.get() : second.get();
  EXPECT_EQ(left->calls.size(), 1u);
  EXPECT_EQ(subject.getObservers().size(), 1u);
}
