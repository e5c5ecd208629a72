#pragma once
// Change notification, observer side. An observer keeps the subjects it is
// attached to so that detaching and destruction leave both sides consistent.

#include <set>

class Subject;

class Observer {
 public:
  Observer();
  // Not copyable: a copy's links would be known to one side only.
  Observer(const Observer&) = delete;
  Observer& operator=(const Observer&) = delete;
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
