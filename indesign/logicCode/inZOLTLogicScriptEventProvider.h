#pragma once
// The script event object: what an event-handler script reaches of the event
// being raised, as app.zoltLogicEvent. It reads and changes event values; the
// document and page-item members follow with the host documents.

class inZOLTLogicScriptEventProvider {
 public:
  // Makes the object known to the host's scripting; does nothing when it is.
  static void define();
};
