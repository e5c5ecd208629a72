#pragma once
// The script event object: what an event-handler script reaches of the event
// being raised, as app.zoltLogicEvent: event values by name, the event's
// document and page items, and the mounted items' associations.

class inZOLTLogicScriptEventProvider {
 public:
  // Script object types of the host objects it hands out.
  static constexpr const char* kDocumentType = "document";
  static constexpr const char* kPageItemType = "pageItem";

  // Makes the object known to the host's scripting; does nothing when it is.
  static void define();
};
