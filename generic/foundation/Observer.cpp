/*
 * Changes the observer's set and the subject's set together, so that an observer being destroyed
 * leaves no pointer to itself in its subjects.
 */
#include "Observer.h"

#include "Subject.h"

Observer::Observer() = default;

Observer::~Observer() {
  for (Subject* subject : subjects) subject->observers.erase(this);
  subjects.clear();
}

void Observer::attach(Subject* subject) {
  if (subjects.count(subject) != 0) return;
  subject->observers.insert(this);
  subjects.insert(subject);
}

void Observer::detach(Subject* subject) {
  if (subjects.count(subject) == 0) return;
  subject->observers.erase(this);
  subjects.erase(subject);
}
