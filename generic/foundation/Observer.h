#pragma once
// Change notification, observer side. An observer keeps the subjects it is
// attached to so that detaching and destruction leave both sides consistent.

#include <set>

class Subject;

class Observer {
 public:
  Observer();
  // A copy starts unattached: the subjects of the original do not know it.
  Observer(const Observer& other);
  Observer& operator=(const Observer& other);
  virtual ~Observer();

  // Called by a subject when it notifies; tell subjects apart by identity.
  virtual void update(Subject* subject) = 0;

  void attach(Subject* subject);
  void detach(Subject* subject);

  const std::set<Subject*>& getSubjects() const { return subjects; }

 private:
  friend class Subject;

  std::set<Subject*> subjects;
};
