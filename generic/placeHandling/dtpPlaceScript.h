#pragma once
// A host script that repeats one placement on its own: it connects to the
// same server, opens the same document version, gives it the destination's
// page count and numbering, runs the same "placedata" action on the same page
// and saves the result in the process folder. Passwords and the preferences
// file are left as placeholders for whoever runs it.

#include <string>

class dtpDocument;
class dtpPlaceData;

class dtpPlaceScript {
 public:
  // Missing values are written empty or 0.
  static std::wstring build(dtpDocument* document, const dtpPlaceData& placeData);
  // Logs the script in category "writePlaceScript" at debug level.
  static void write(dtpDocument* document, const dtpPlaceData& placeData);
};
