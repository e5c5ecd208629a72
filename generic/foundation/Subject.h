#pragma once
// Change notification, subject side. A subject does not own its observers.

#include <set>

class Observer;

class Subject {
 public:
  Subject();
  // A copy starts without observers: they are attached to the original only.
  Subject(const Subject& other);
  Subject& operator=(const Subject& other);
  virtual ~Subject();

  const std::set<Observer*>& getObservers() const { return observers; }

  // Calls update(this) on every attached observer, in the order of the set.
  // An observer that detaches or goes away meanwhile is not called after that.
  void notifyObservers();

 private:
  friend class Observer;

  std::set<Observer*> observers;
};
