#pragma once
// A text frame, or the text of a table cell, as a page item. Its story holds
// the story tags; no tree of references is kept: every pass walks the story
// with a fresh tag iterator, turns each tag into a short-lived reference
// (createRef), lets it work and deletes it. Before a pass the item records in
// its state word what the pass changes in the references and what kind of pass
// it is; the references read the bits back and call performAction.

#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dtpAttribID.h"
#include "dtpContextID.h"
#include "dtpDocumentHelper.h"
#include "dtpPageItem.h"
#include "dtpPageItemIDData.h"
#include "dtpWorkspaceID.h"
#include "dtpZOLTObjectRef.h"

class dtpAttributeValue;
class dtpCellOrigin;
class dtpDocument;
class dtpPageItemTextNewHelper;
class dtpPlaceData;
class dtpQueryHolder;
class dtpRef;
class dtpUpdateOptions;
class dtpZOLTTextIterator;

class dtpPageItemText : public dtpPageItem {
  // A table hands the helpers of one of its cells over to its caller.
  friend class dtpPageItemTable;

 public:
  // Story tags nested deeper than this are left alone, with an error.
  static constexpr std::size_t kMaxTagDepth = 256;

  // Bits of the state word.
  enum StateBit : uint32_t {
    kSetContext = 0x1,
    kSetWorkspace = 0x2,
    kSetObject = 0x4,
    // Context and workspace are written even where the reference has one.
    kForceContext = 0x8,
    kSetVersion = 0x10,
    kForcedUpdate = 0x20,
    kClearContext = 0x40,
    // An unchanged value keeps its text; only its tagging is renewed.
    kRetagOnly = 0x80,
    kLayerAction = 0x100,
    kRepeatAreaUpdate = 0x200,
    // Values are left out: placed empty, conditions, repeats and tables do nothing.
    kNoValues = 0x400,
    kClearVersion = 0x800,
    kDontUpdateValue = 0x1000,
    kFullTableUpdate = 0x2000
  };

  // One piece of a text being converted into references: plain text has an
  // empty attribute.
  struct Segment {
    std::wstring text;
    dtpAttribID attribID;
  };
  using SegmentList = std::list<Segment>;

  dtpPageItemText();
  // Takes over both helpers, either of which may be null; the options are
  // the caller's and only read while a pass runs.
  dtpPageItemText(dtpPageItemHelper* helper, dtpPageItemTextHelper* textHelper, const dtpUpdateOptions* options);
  ~dtpPageItemText() override;

  // ---- references ----
  // The reference for the tag at the iterator, or null for a tag no class
  // takes or one the update options leave out; skipped is set when a
  // host-tagged element was left out, so that its content can still be walked.
  std::unique_ptr<dtpRef> createRef(dtpZOLTTextIterator& iterator, bool& skipped, dtpRef* parent);
  // Applies the pending changes of the state word to the reference; true when
  // it changed. keepObject leaves its object alone.
  bool performAction(dtpRef* ref, bool keepObject);

  // ---- state read by the references ----
  bool isForcedUpdate() const;
  bool isRepeatAreaUpdate() const;
  bool isForcedAttributeGroupUpdate() const;
  bool hasUpdateOptions() const { return fUpdateOptions != nullptr; }
  bool isStateBit7Set() const { return (fState & kRetagOnly) != 0; }
  bool isStateBit8Set() const { return (fState & kLayerAction) != 0; }
  bool isStateBit10Set() const { return (fState & kNoValues) != 0; }
  // Story processing starts again from the beginning (after a version relink).
  void resetProcessPosition() { fProcessToIndex = 0; }
  bool isDontUpdateValue() const { return (fState & kDontUpdateValue) != 0; }
  bool isFullTableUpdate() const { return (fState & kFullTableUpdate) != 0; }
  void setDontUpdateValue() { fState |= kDontUpdateValue; }
  bool getPassFlag() const { return fPassFlag; }
  // Set while adjust lets the references place on.
  bool isInAdjust() const { return fInAdjust; }
  // The state word, the values it writes and the options of another item; nothing for null.
  void copyUpdateState(const dtpPageItemText* other);
  dtpPageItemTextHelper* getTextHelper() const override;
  // Points; 0 without a text helper.
  double getUsedWidth() const;

  // ---- walking and processing ----
  // Every reference of the story, from the last to the first, so that a value
  // that changes length leaves the positions of those still to come intact.
  void processInReverse();
  // The innermost tag whose range covers [start, end), or null. Nesting
  // deeper than kMaxTagDepth is not searched.
  std::unique_ptr<dtpZOLTTextIterator> findTagCovering(std::unique_ptr<dtpZOLTTextIterator> iterator, int64_t start,
                                                       int64_t end);
  // Registers the queries of the references of the object (all for an empty one).
  void addRefQueries(dtpQueryHolder& queryHolder, const dtpZOLTObjectRef& object);
  void setStateFromUpdateOptions(const dtpUpdateOptions& options);

  // ---- placing ----
  virtual bool placeAt(dtpPlaceData& placeData, int64_t position);
  std::unique_ptr<dtpRef> createRefFromPlaceData(const dtpPlaceData& placeData);
  // Processes the references from fProcessToIndex on. Mode 0 all of them,
  // mode 1 stops at a table outside the frame, mode 2 at any reference
  // outside it. Answers how many references left content.
  int processFromIndex(int mode);
  int processRange(int64_t start, int64_t end);

  // ---- identity, children and small forwarders ----
  virtual void resetPageItemTableModelIDData(const dtpPageItemIDData& id);
  // At the story position nearest the point; false without a text helper.
  virtual bool insertTextAt(const std::wstring& text, double x, double y);
  // The cell origins the text refers to.
  virtual std::vector<dtpCellOrigin> getPageItemRefs() const;

  // ---- conversion ----
  // Cuts the plain segments at the value; true when no plain segment is left.
  bool findAttributeValue(SegmentList& segments, const std::wstring& value, const dtpAttributeValue& attributeValue);

  // ---- layer actions and reference edits ----
  void setStateFromPlaceData(const dtpPlaceData& placeData);
  // Writes the reference at the iterator anew: processed again when it has an
  // object, else its tag text rewritten.
  void replaceRef(dtpZOLTTextIterator& iterator, dtpRef& ref, bool erase);
  void applyColour(const std::wstring& colourName, double tint);

  // ---- thread ----
  // The frame after this one in the thread; none when this is the last or
  // not in the thread at all.
  std::optional<dtpPageItemIDData> getNextFrameID() const;
  bool isLastInChain() const;

  // ---- page-item operations ----
  void setPageItemIDData(const dtpPageItemIDData& id) override;
  void addPageItemDataTo(dtpQueryHolder& queryHolder) override;
  void addUpdateQueries(dtpQueryHolder& queryHolder, const dtpUpdateOptions& options, bool flag) override;
  void addDBQueryTo(dtpQueryHolder& queryHolder, const std::vector<dtpVersionDetail>& versions,
                    const dtpZOLTObjectRef& newObject, int64_t start, int64_t end) override;
  void addVersionChangeQueries(dtpQueryHolder& queryHolder, const dtpLayerVersion& entry, bool linked) override;
  bool update(const dtpUpdateOptions& options) override;
  // True when no reference waits for more room.
  bool isPlaceComplete() const override;
  int getOversetState() override;
  void updateAfterMove() override;
  void copyInto(dtpPageItem* other, double x, double y) override;
  void setTableCellData(const dtpTable::Cell& cell, const dtpXMLElement& tableRef, const dtpTable& table,
                        dtpPageItemTableHelper* tableHelper) override;
  void updateTableCell(const dtpTable::Cell& cell, const dtpXMLElement& tableRef, const dtpTable& table,
                       dtpPageItemTableHelper* tableHelper, const dtpUpdateOptions* options) override;
  dtpPageItemTextHelper* cloneTextHelper() override;
  // The frames of the story in thread order.
  std::vector<dtpPageItemIDData> getPageItemDataList() override;
  bool canModify() const override;
  void* getExtension() override;
  double getMinimumHeight() override;
  void setLocked(bool locked) override;
  bool isLocked() const override;
  dtpPageItem* duplicate() override;

  // Placing.
  // The entries of the place data at the story position nearest the place
  // data's own position (the x and y given are not used).
  bool place(dtpPlaceData& placeData, double x, double y) override;
  // A thread of linked frames is placed as a whole by the frame met first.
  int applyToTemplate(dtpPlaceData& placeData, bool flag, dtpTemplateItemIDMap& itemMap, int* mountCount,
                      dtpTemplateItem* parent) override;
  int applyToTemplateSection(dtpTemplateItem* templateItem, dtpPlaceData& placeData,
                             dtpTemplateItemIDMap& itemMap) override;
  bool finishTemplateSection() override;
  // Grows the frame towards the limit while references place on.
  bool adjust(double* newBottom, double limit) override;
  // Copies [start, end) of the source's story (clamped to it; negative: its
  // whole frame on) to the end of this story and processes the references copied.
  bool insertTextFrom(dtpPageItem* source, dtpPlaceData& placeData, int64_t start, int64_t end) override;
  bool updateTextFrom(dtpPageItem* source, const dtpUpdateOptions& options, int64_t start, int64_t end) override;

  // Comparison, conversion and reports.
  dtpFrameUpdateData getUpdateData(dtpQueryHolder& queryHolder, bool writeback) override;
  bool compareFrameUpdateDataWithDB(dtpFrameUpdateData& updateData, dtpFrameUpdateItem& item,
                                    const dtpObjectDetail& objectDetail, bool withConversions) override;
  void getMountedLayerVersionData(dtpLayerVersionMap& layerMap) override;
  dtpTable::Cell getTableCell() override;
  void convertToTemplate(const dtpObjectDetail& object, const std::wstring& fillColour, int& made, int& framesLeft,
                         int& charsLeft) override;
  void dump(dtpDumpDocumentHandler& dumper) override;

  // Layer actions and reference edits.
  void setStateFromLayerEntry(const dtpLayerVersion& entry);
  bool layerAction(const dtpLayerVersionMap& layerMap, bool sections, bool flag, int kind,
                   bool contextChanged) override;
  bool layerActionWithObject(const dtpZOLTObjectRef& objectRef, const dtpLayerVersionMap& layerMap, bool flag,
                             int kind, bool contextChanged) override;
  int eraseVersionInformation() override;
  void replacePlacedItem(int64_t start, int64_t end, dtpPlaceData& placeData) override;
  dtpPlaceData getPlaceDataAt(int64_t start, int64_t end, int64_t* tagStart) override;
  bool coversTextRange(int64_t start, int64_t end) override;
  void getRefDataAt(int64_t start, int64_t end, dtpZOLTPageItemDataHolder& holder) override;
  bool wrapRange(int64_t start, int64_t end, int kind, dtpPlaceData& placeData) override;
  void relinkDocument(const std::map<std::wstring, std::wstring>& itemArg, const dtpRelinkMap& relinkMap,
                      const dtpUpdateOptions& options) override;
  void collectObjectRefs(std::set<dtpZOLTObjectRef>& objects) override;
  void collectInvalidTransformations(dtpTransformationSet& transformations) override;
  bool removeTransformations(const dtpTransformationSet& transformations) override;

  // Splitting and space.
  bool canSplit(bool strict, double* position, bool fromEnd) override;
  bool canSplitFrame(bool strict, double* position, bool fromEnd) override;
  dtpPageItem* split(bool& done, double position) override;
  dtpPageItem* splitFrame(bool& done, double position) override;
  void getSpaceUsage(dtpSpaceUsage& record) override;

  std::string getTypeName() const override;

 protected:
  uint32_t fState = 0;
  dtpContextID fContext;
  dtpWorkspaceID fWorkspace;
  dtpZOLTObjectRef fNewObject;
  std::wstring fVersion;
  const dtpUpdateOptions* fUpdateOptions = nullptr;
  // Where the next placing pass resumes in the story.
  int64_t fProcessToIndex = 0;
  // A reference that ran out of room in this frame and places on when the
  // frame grows or is split.
  std::unique_ptr<dtpRef> fContinuingRef;
  bool fPassFlag = false;
  bool fInAdjust = false;
  dtpPageItemTextHelper* textHelper = nullptr;

 private:
  // The entries of the place data from the last to the first at one position;
  // with bareTags an entry without object is written as its tag text.
  bool placeEntries(dtpPlaceData& placeData, int64_t position, bool bareTags);
  // Any overset state but 0, which says more room would show no more.
  bool isOverset();
  // Tags nested deeper than the bound are not searched or walked.
  std::unique_ptr<dtpZOLTTextIterator> findTagCovering(std::unique_ptr<dtpZOLTTextIterator> iterator, int64_t start,
                                                       int64_t end, std::size_t depth);
  int processRange(int64_t start, int64_t end, std::size_t depth);
  // The tables placed for the table tag take the object, as the tag does.
  void moveTablesTo(const dtpXMLElement& tag, const dtpZOLTObjectRef& object);
};

// A text frame still to be made: placed, given a layer and a document, then
// made once; afterwards it is an ordinary text item of the made frame.
class dtpPageItemTextNew : public dtpPageItemText {
 public:
  // Takes over the helper, which may be null.
  explicit dtpPageItemTextNew(dtpPageItemTextNewHelper* newHelper);
  ~dtpPageItemTextNew() override;

  // Pasteboard points; false without a helper.
  bool setLocation(const dtpDocPoint& topLeft, double right, double bottom);
  bool setLocationFromItem(const dtpPageItem* item);
  bool setLayer(const std::wstring& name, bool create);
  bool setDocument(const dtpDocument* document);
  // True once the frame exists.
  bool create();

 private:
  bool fCreated = false;
  dtpPageItemTextNewHelper* fNewHelper = nullptr;
};
