#pragma once
// Objects that a story owns at one of its characters: table frames, and items
// anchored in text (see host/README.md).

#include <vector>

#include "IPMUnknown.h"
#include "UIDRef.h"

typedef int32 TextIndex;

class IOwnedItem : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x282;
  // The index of the owning character in its story, -1 when none.
  virtual TextIndex GetTextIndex() const = 0;
  // The characters it owns from that index: 1 (its anchor), 0 when none.
  virtual int32 GetTextSpan() const = 0;
  // The story that owns the object, the null reference when none.
  virtual UIDRef GetStoryRef() const = 0;
  // The text frame column (class kFrameItemBoss) in which the object is shown;
  // the null reference when it is shown in none (overset).
  virtual UIDRef GetOwnerRef() const = 0;
};

// The owned-item strand of a story (class kOwnedItemStrandBoss through
// ITextModel::QueryStrand): the objects that characters own.
constexpr uint32 kOwnedItemStrandBoss = 0x208;
struct OwnedItemData {
  TextIndex fAt = -1;
  UID fUID;
  ClassID fClassID;
};
class IItemStrand : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x215;
  // Appends the objects owned in [start, start + length), in text order: the
  // inline objects (class kInlineBoss) and the tables (their models).
  virtual void CollectOwnedItems(TextIndex start, int32 length, std::vector<OwnedItemData>* list) const = 0;
};
