#pragma once
// The common entry that places the current entry of one place request on a
// document: drag and drop and the playback of recorded actions go through it.

#include <string>

class dtpDocument;
class dtpPlaceData;

// A module object starts automatic pagination at the place position; any other
// object is placed the ordinary way. While messages are recorded the request
// is recorded first.
bool performPlace(dtpDocument* document, dtpPlaceData& placeData, std::wstring text);
