#pragma once
// Places an object through a galley template: a document whose text frame
// holds the object's tagged text, one frame per version layer. No frame is
// made: the source frame's text is copied into the destination frame under
// the place position, once for every layer each placed version owns.

#include <memory>
#include <string>

#include "dtpPlaceHandler.h"
#include "dtpVersionDetail.h"

class dtpPageItem;
class dtpPageItemIteratorFilter;

class dtpGalleyPlaceHandler : public dtpPlaceHandler {
 public:
  // What placeIntoDestination answers.
  enum DestinationResult : int { kNoDestination = 0, kRefused = 1, kCopied = 2 };

  // Borrows all three.
  dtpGalleyPlaceHandler(dtpDocument* templateDoc, dtpDocument* destDoc, dtpPlaceData* placeData);
  ~dtpGalleyPlaceHandler() override;

  // False when a source frame was missing or a destination refused the text;
  // true after a layer-version mismatch, which was shown.
  bool place() override;

  // The template's text frame on a layer the version maps; with anyLayer and
  // a version without mappings, on any layer.
  std::unique_ptr<dtpPageItem> locateSrcItem(const dtpVersionDetail& version, bool anyLayer);
  int placeIntoDestination(const dtpPageItemIteratorFilter& filter, const std::wstring& layerName,
                           dtpPageItem* source);
  // True when a version's source text holds a key-letter reference.
  bool hasKeyLetter();

  static const dtpPageItemIteratorFilter& itemFilter();
};
