#pragma once
// Change notification, subject side. A subject does not own its observers.

#include <set>

class Observer;

class Subject {
 public:
  Subject();
  // Not copyable: a copy's links would be known to one side only.
  Subject(const Subject&) = delete;
  Subject& operator=(const Subject&) = delete;
  virtual ~Subject();

  const std::set<Observer*>& getObservers() const { return observers; }

  // Calls update(this) on every attached observer, in the order of the set.
  // An observer that detaches or goes away meanwhile is not called after that.
  void notifyObservers();

 private:
  friend class Observer;

  std::set<Observer*> observers;
};
