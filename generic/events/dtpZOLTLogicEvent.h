#pragma once
// The logic events: named moments of placement work announced to observers
// inside the plug-in and to customer event-handler scripts. One process-wide
// object holds the data of the event being raised; scripts and observers read
// and change it by value name while the raise runs.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "Subject.h"
#include "UIDRef.h"
#include "dtpObjectDetail.h"
#include "dtpVersionDetail.h"

class dtpDocument;
class dtpObjectWriteDetail;
class dtpPageItem;
class dtpPlaceData;
class dtpPlaceHandler;
class dtpTable;
class dtpTemplateItem;
namespace dtpTableMount {
class FilteredTable;
}

class dtpZOLTLogicEvent : public Subject {
 public:
  // Answers values of its own before the event object does. Registered
  // handlers are borrowed; they stay until removed.
  class ValueHandler {
   public:
    // found false: the handler does not know the name.
    virtual std::pair<bool, std::wstring> getValue(const std::wstring& name) = 0;
    // 0 not taken, 1 taken and accepted, 2 taken and refused; other numbers count as 0.
    virtual std::int32_t setValue(const std::wstring& name, const std::wstring& value) = 0;
  };

  using MountItems = std::vector<dtpTemplateItem*>;

  enum EventType : std::int32_t {
    kNoEvent = 0,
    kAfterAddPage = 1,
    kAfterAutopage = 2,
    kAfterMount = 3,
    kAfterMountAdjust = 4,
    kAfterMountPlan = 5,
    kAfterMountPlanCell = 6,
    kBeforeAddPage = 7,
    kBeforeMount = 8,
    kBeforeMountAdjust = 9,
    kBeforeMountPlan = 10,
    kBeforeMountPlanCell = 11,
    kCompletedMountItems = 12,
    kBeforeDocumentWrite = 13,
    kBeforeRelocateMountItems = 14,
    kAfterRelocateMountItems = 15,
    kSplitMountedItem = 16,
    kSplitRemainderItem = 17,
    kBeforeUnmount = 18,
    kBeforeInsertPages = 19,
    kAfterInsertPages = 20,
    kBeforeParagraphStyleCreation = 21,
    kAfterParagraphStyleCreation = 22,
    kBeforePagePickup = 23,
    kAfterPagePickup = 24,
    kBeforeLayoutPickup = 25,
    kAfterLayoutPickup = 26,
    kNotifyItemPickup = 27,
    kAfterApplyToTemplate = 28,
    kBeforeTableMount = 29,
    kPerformTableMountPlugin = 30,
    kBeforeApplyToTemplate = 31,
    kCustomEvent = 32,
    kStartApplyToTemplate = 33,
    kAfterColumnBalancing = 34,
    kBeforeCopyTemplateToDestination = 35,
    kAfterCopyTemplateToDestination = 36,
    kAfterSetRowData = 37
  };

  static dtpZOLTLogicEvent& getInstance();
  // The process-wide event lock: recursive, so that observers and scripts may
  // read values and raise further events on the raising thread.
  static std::recursive_mutex& getLock();
  // Destroys the instance; must not be called during a raise. Defined with the tests.
  static void resetForTesting();

  ~dtpZOLTLogicEvent() override;
  dtpZOLTLogicEvent(const dtpZOLTLogicEvent&) = delete;
  dtpZOLTLogicEvent& operator=(const dtpZOLTLogicEvent&) = delete;

  // Accessors for observers, value handlers and scripts inside a raise; no lock.
  std::wstring getEventName(std::int32_t eventType) const;
  std::int32_t getType() const { return type; }
  bool getRetriggerEvent() const { return retrigger; }
  dtpPlaceData* getPlaceData() const { return placeData; }
  MountItems* getMountItems() const { return mountItems; }
  const MountItems* getMountItemsConst() const { return mountItems; }
  dtpPageItem* getPageItem() const { return pageItem; }
  const dtpObjectDetail& getPlannedObjectDetail() const { return plannedObjectDetail; }
  dtpPlaceHandler* getPlaceHandler() const { return placeHandler; }
  dtpObjectWriteDetail* getWriteDetail() const { return writeDetail; }
  dtpTableMount::FilteredTable* getTableMount() const { return tableMount; }
  std::int32_t getPageNumber() const { return pageNumber; }
  const std::wstring& getParagraphStyleName() const { return paragraphStyleName; }
  bool getPickupState() const { return pickupState; }
  std::uint64_t getRowNumber() const { return rowNumber; }
  const std::vector<std::wstring>& getScriptEventHandlers() const { return scriptEventHandlers; }

  void setScriptEventHandlers(const std::vector<std::wstring>& names);

  // The host document of the event: stored from the document's host helper
  // (null for none), and the reference that scripts see, which falls back on
  // the event's page items when no document was given.
  void setDocument(dtpDocument* document);
  UIDRef getDocumentRef() const;

  // Event values by name.
  std::wstring getValue(const std::wstring& name);
  bool setValue(const std::wstring& name, const std::wstring& value);
  void addValueHandler(ValueHandler* handler);
  void removeValueHandler(ValueHandler* handler);

  // The server path of a "/restapi/" value, or false when the name is not one
  // or would leave the REST area of the server.
  static bool getRestApiPath(const std::wstring& name, std::string& path);

  // Raise operations. Every pointer is borrowed for the one raise.
  void raiseBeforeMount(dtpPlaceData* placeData, dtpDocument* document);
  void raiseAfterMount(dtpPlaceData* placeData, dtpDocument* document, dtpPlaceHandler* handler);
  void raiseStartApplyToTemplate(dtpPlaceData* placeData, MountItems* items, dtpPlaceHandler* handler);
  void raiseBeforeApplyToTemplate(dtpPlaceData* placeData, MountItems* items, dtpPlaceHandler* handler);
  void raiseAfterApplyToTemplate(MountItems* items, dtpPlaceHandler* handler);
  void raiseBeforeCopyTemplateToDestination(dtpPlaceData* placeData, dtpPlaceHandler* handler);
  void raiseAfterCopyTemplateToDestination(dtpPlaceData* placeData, dtpPlaceHandler* handler);
  void raiseBeforeMountAdjust(MountItems* items);
  void raiseAfterMountAdjust(MountItems* items);
  void raiseCompletedMountItems(MountItems* items, dtpPlaceHandler* handler);
  void raiseBeforeRelocateMountItems(MountItems* items, dtpPlaceHandler* handler);
  void raiseAfterRelocateMountItems(MountItems* items, dtpPlaceHandler* handler);
  void raiseSplitMountedItem(dtpPageItem* item);
  void raiseSplitRemainderItem(dtpPageItem* item);
  void raiseBeforeAddPage(const UIDRef& document);
  void raiseAfterAddPage(const UIDRef& document);
  void raiseBeforeInsertPages(const UIDRef& document);
  void raiseAfterInsertPages(const UIDRef& document);
  void raiseBeforeParagraphStyleCreation(const UIDRef& document, const std::wstring& styleName);
  void raiseAfterParagraphStyleCreation(const UIDRef& document, const std::wstring& styleName);
  void raiseBeforeUnmount(dtpDocument* document, std::int32_t page);
  void raiseAfterAutopage(dtpDocument* document, std::int32_t page);
  void raiseBeforeDocumentWrite(dtpDocument* document, dtpObjectWriteDetail* writeDetail);
  void raiseBeforePagePickup(dtpDocument* document, dtpPlaceData* placeData, dtpPlaceHandler* handler);
  void raiseAfterPagePickup(dtpDocument* document, dtpPlaceData* placeData);
  void raiseBeforeLayoutPickup(dtpDocument* document, dtpPlaceData* placeData, dtpPlaceHandler* handler);
  void raiseAfterLayoutPickup(dtpDocument* document, dtpPlaceData* placeData);
  void raiseNotifyItemPickup(dtpPlaceHandler* handler, dtpPageItem* item, bool& state);
  void raiseAfterSetRowData(dtpPageItem* item, std::uint64_t row);
  // Scripts see table-mount data built from the table; only its use-script
  // flag comes back into the table.
  void raiseBeforeTableMount(dtpTable& table);
  // Scripts change the caller's own table-mount data.
  void raisePerformTableMountPlugin(dtpPageItem* item, dtpTableMount::FilteredTable* data);
  void raiseAfterColumnBalancing(dtpDocument* document, dtpPlaceData* placeData);
  void raiseCustomEvent(dtpDocument* document, const std::wstring& eventName);
  // Scripts see a copy of the planned object's detail; the caller's stays as it was.
  void raiseBeforeMountPlan(dtpDocument* document, const dtpObjectDetail& detail);
  void raiseAfterMountPlan(dtpDocument* document, const dtpObjectDetail& detail);
  void raiseBeforeMountPlanCell(dtpDocument* document, const dtpObjectDetail& detail);
  void raiseAfterMountPlanCell(dtpDocument* document, const dtpObjectDetail& detail);
  void raisePlanEvent(std::int32_t eventType, dtpDocument* document, const dtpObjectDetail& detail);

 private:
  dtpZOLTLogicEvent();
  // Where the one instance is kept.
  static std::unique_ptr<dtpZOLTLogicEvent>& instanceSlot();

  // The common body of every raise. Each field stores the raiser's value under
  // the lock and is cleared on every way out, exceptions included, so that no
  // borrowed pointer outlives its raise.
  template <class... Fields>
  void raise(std::int32_t eventType, Fields... fields);

  bool getEventValue(const std::wstring& name, std::wstring& text);
  std::wstring getPageID();
  std::wstring getRestApiValue(const std::wstring& name);
  dtpVersionDetail getPlaceEntryVersion() const;
  std::wstring getPlaceEntryValue(const std::wstring& name);
  bool setPlaceDataValue(const std::wstring& name, const std::wstring& value);
  std::wstring getPlaceEntryUserType(const dtpZOLTObjectRef& objectRef);
  std::wstring getAttributeText(const dtpContextID& contextID, const dtpWorkspaceID& workspaceID,
                                const std::wstring& versionObjectID, const dtpZOLTObjectRef& objectRef,
                                const std::wstring& name);
  std::wstring getPlannedParentValue(const std::wstring& name);
  std::wstring getWriteDetailValue(const std::wstring& name) const;
  void setTableMountValue(const std::wstring& value);
  void setWriteDetailValue(const std::wstring& name, const std::wstring& value);

  std::vector<std::wstring> scriptEventHandlers;
  UIDRef documentRef;
  dtpPlaceData* placeData = nullptr;
  MountItems* mountItems = nullptr;
  dtpPageItem* pageItem = nullptr;
  dtpObjectDetail plannedObjectDetail;
  dtpObjectWriteDetail* writeDetail = nullptr;
  std::int32_t type = kNoEvent;
  dtpPlaceHandler* placeHandler = nullptr;
  std::int32_t pageNumber = -1;
  std::wstring paragraphStyleName;
  std::vector<ValueHandler*> valueHandlers;
  bool pickupState = false;
  std::map<std::int32_t, std::wstring> hookNames;
  bool retrigger = false;
  dtpTableMount::FilteredTable* tableMount = nullptr;
  std::wstring customEventName;
  std::uint64_t rowNumber = 0;
};
