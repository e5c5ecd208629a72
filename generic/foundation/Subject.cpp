#include "Subject.h"

#include "Observer.h"

Subject::Subject() = default;

// Observers that outlive their subject (for example at library unload) must
// not reach back into it when they go.
Subject::~Subject() {
  for (Observer* observer : observers) observer->subjects.erase(this);
  observers.clear();
}

void Subject::notifyObservers() {
  // Look the next observer up in the live set each time, so that an observer
  // removed from the set during an update is never called through a stale
  // pointer.
  auto it = observers.begin();
  while (it != observers.end()) {
    Observer* observer = *it;
    observer->update(this);
    it = observers.upper_bound(observer);
  }
}
