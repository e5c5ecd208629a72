#pragma once
// Text frames: the multi-column item, its columns and settings, the frame list
// of a thread, parcels, composers, threading and frame options (see "Text" in
// host/README.md).

#include <vector>

#include "ICommand.h"
#include "ITextAttributes.h"
#include "ITextModel.h"
#include "PMRect.h"

class IGraphicFrameData;
class ITextModel;

constexpr uint32 kMultiColumnItemBoss = 0x7F503;
constexpr uint32 kFrameItemBoss = 0x7F504;
constexpr uint32 kFrameListBoss = 0x7F505;
constexpr uint32 kTextLinkCmdBoss = 0x213;
constexpr uint32 kTextUnlinkCmdBoss = 0x214;
constexpr uint32 kTextFrameOptionsCmdBoss = 0x7F530;

class ITextFrameColumn;

// The text child of a text frame.
class IMultiColumnTextFrame : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0xCA12;
  virtual UID GetTextModelUID() const = 0;
  virtual ITextModel* QueryTextModel() const = 0;
  virtual IFrameList* QueryFrameList() const = 0;
  // The first index shown and how many are shown, over all columns.
  virtual TextIndex TextStart() const = 0;
  virtual int32 TextSpan() const = 0;
  // The index under a pasteboard point (README: hit test), -1 for an empty frame.
  virtual TextIndex HitTest(const PMPoint& pasteboardPoint) const = 0;
  virtual bool IsLastFrame() const = 0;
  // The next and previous multi-column items of the thread (one reference), nil at its ends.
  virtual IMultiColumnTextFrame* QueryNextFrame() const = 0;
  virtual IMultiColumnTextFrame* QueryPreviousFrame() const = 0;
  // True when the frame shows no character.
  virtual bool GetIsEmpty() const = 0;
  // How many columns the frame has (its column children).
  virtual int32 GetFrameCount() const = 0;
};

// One column of a text frame.
class ITextFrameColumn : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x18F;
  virtual TextIndex TextStart() const = 0;
  virtual int32 TextSpan() const = 0;
  // The column's area in the frame's inner coordinates.
  virtual PMRect GetColumnBounds() const = 0;
  // Its multi-column item (one reference).
  virtual IMultiColumnTextFrame* QueryMultiColumnTextFrame() const = 0;
  // The index of its first composed line among the story's lines, and how many it has.
  virtual int32 GetFirstLineIndex() const = 0;
  virtual int32 GetLineCount() const = 0;
};

// Column settings of a multi-column item.
class ITextColumnSizer : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x256;
  virtual int32 GetNumberOfColumns() const = 0;
  // The gutter (the same for every width).
  virtual PMReal GetGutter(PMReal width = 0) const = 0;
  virtual bool GetUseFixedColumnWidth() const = 0;
  virtual PMReal GetFixedWidth() const = 0;
  virtual bool GetAutoHeight() const = 0;
  virtual bool GetIgnoreWrap() const = 0;
};

// The columns of a thread, in order.
class IFrameList : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x7F522;
  virtual UID GetTextModelUID() const = 0;
  virtual ITextModel* QueryTextModel() const = 0;
  virtual int32 GetFrameCount() const = 0;
  virtual UID GetNthFrameUID(int32 index) const = 0;
  virtual ITextFrameColumn* QueryNthFrame(int32 index) const = 0;
  // -1 for a column of another thread.
  virtual int32 GetFrameIndex(UID column) const = 0;
  // The column that shows the index (nil for overset text); its index when asked.
  virtual ITextFrameColumn* QueryFrameContaining(TextIndex at, int32* index = nil) const = 0;
};

// On the frame list boss: the list as the composer sees it.
class ITextParcelList : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x7F523;
  virtual UID GetTextModelUID() const = 0;
  // True when the story or its frames changed since the last composition.
  virtual bool GetIsDamaged() const = 0;
};

class IParcelList : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x191;
  virtual int32 GetParcelCount() const = 0;
  virtual TextIndex GetParcelTextStart(int32 index) const = 0;
  virtual int32 GetParcelTextSpan(int32 index) const = 0;
  virtual UID GetParcelFrameUID(int32 index) const = 0;
  virtual int32 GetParcelIndex(UID column) const = 0;
};

class ITextParcelListComposer : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x28F;
  virtual void RecomposeThruLastParcel() = 0;
  virtual void RecomposeThru(int32 parcelIndex) = 0;
};

class IFrameListComposer : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x241;
  virtual void RecomposeThruLastFrame() = 0;
  virtual void RecomposeThruTextIndex(TextIndex at) = 0;
};

// On the utilities object.
class IFrameInsetUtils : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x620B;
  // Left, top, right and bottom insets of a text frame's graphic-frame data (zeros otherwise).
  virtual PMRect GetInsets(const IGraphicFrameData* frame) const = 0;
};

class ITextUtils : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x28A;
  // The story of a text frame, its multi-column item or a column (one reference), nil otherwise.
  virtual ITextModel* QueryTextModel(const UIDRef& item) const = 0;
};


struct TextFrameOptions {
  int32 columns = 1;
  PMReal gutter = 12;
  bool fixedColumnWidth = false;
  PMReal columnWidth = 0;
  PMRect insets;  // left, top, right, bottom
  bool autoHeight = false;
  bool ignoreWrap = false;
};

// Data of the text frame options command.
class ITextFrameOptionsData : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x7F531;
  virtual void Set(const TextFrameOptions& options) = 0;
  virtual TextFrameOptions Get() const = 0;
};

// The layout helper of the SDK's samples, as far as the host offers it.
class ZHOST_API SDKLayoutHelper {
 public:
  // A text frame with a new empty story under a spread layer, group or state, its
  // bounds in the parent's coordinates; recorded for undo. The null reference on failure.
  UIDRef CreateTextFrame(const UIDRef& parent, const PMRect& boundsInParent, int32 numberOfColumns = 1,
                         bool verticalFrame = false, UIDRef* storyRef = nil);
};

namespace zhost {
// Builders without undo for tests and fixtures.
class ZHOST_API Text {
 public:
  // A text frame under a parent (spread layer, group), bounds in the parent's coordinates.
  static UIDRef createTextFrame(const UIDRef& parent, const PMRect& bounds, const TextFrameOptions& options = {});
  static UIDRef multiColumnItem(const UIDRef& textFrame);
  static UIDRef story(const UIDRef& textFrame);
  static void setOptions(const UIDRef& textFrame, const TextFrameOptions& options);
  // False when the index is out of range.
  static bool insert(const UIDRef& story, TextIndex at, const std::u16string& text);
  static bool insert(const UIDRef& story, TextIndex at, const std::string& utf8);
  // Anchors an item (taken out of its parent) at the index.
  static bool insertAnchor(const UIDRef& story, TextIndex at, UID item);
  static bool applyStyle(const UIDRef& story, TextIndex start, int32 length, UID style, ClassID strand);
  static bool applyOverrides(const UIDRef& story, TextIndex start, int32 length, const AttributeBossList& overrides,
                             ClassID strand);
  // b's thread follows a (README: link).
  static bool link(const UIDRef& textFrameA, const UIDRef& textFrameB);
  static UID addCharacterStyle(const UIDRef& workspace, const std::vector<std::string>& groups, const std::string& name);
  static void setStyleAttributes(const UIDRef& style, const AttributeBossList& attributes, UID basedOn = kInvalidUID);
  static void setStoryAttributes(const UIDRef& story, const AttributeBossList& attributes);
  // The story's whole text as UTF-8 (tests).
  static std::string text(const UIDRef& story);
};
}  // namespace zhost
