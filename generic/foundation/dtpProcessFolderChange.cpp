/*
 * Holds the single subject through which process folder changes reach attached observers.
 */
#include "dtpProcessFolderChange.h"

dtpProcessFolderChange& dtpProcessFolderChange::instance() {
  static dtpProcessFolderChange subject;
  return subject;
}

void dtpProcessFolderChange::announce() { instance().notifyObservers(); }
