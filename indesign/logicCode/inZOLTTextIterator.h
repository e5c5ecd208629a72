#pragma once
// The host side of the tagged-text iterator over a story: finding the XML
// element that tags a text index. The iterator itself joins when the generic
// tagged-text iterator it extends exists.

#include "ITextModel.h"

class IIDXMLElement;

class inZOLTTextIterator {
 public:
  // The innermost text element whose range [start marker, end marker] holds
  // the index (one reference), or nil; the story's own element never answers.
  static IIDXMLElement* queryElemAtLocation(const ITextModel* model, TextIndex location);
  // The deepest descendant of the element whose range holds the location (one reference), or nil.
  static IIDXMLElement* iterateToLocation(const IIDXMLElement* element, TextIndex location);
};
