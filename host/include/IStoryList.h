#pragma once
// The stories of a document and their composition as a whole (see "Stories of
// a document" in host/README.md).

#include "IPMUnknown.h"
#include "UIDRef.h"

// On the document.
class IStoryList : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x238;
  virtual int32 CountStories() const = 0;
  // The story at an index (UID order); the null reference outside the list.
  virtual UIDRef GetNthStory(int32 index) const = 0;
};

// On the document.
class IGlobalRecompose : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x253;
  // Composes every story of the document now.
  virtual void RecomposeAllStories() = 0;
};
