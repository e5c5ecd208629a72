#pragma once
// The entry of scripted, unattended work: one XML element per request, the
// root tag naming the action, one wide text as the reply. The global
// dispatcher serves actions that need no document; the document dispatcher
// runs inside the caller's command sequence on one open document.

#include <string>

class dtpDocument;
class dtpXMLElement;

class dtpXMLActionHandler {
 public:
  static std::wstring perform(const std::wstring& request);
  static std::wstring perform(dtpDocument* document, const std::wstring& request);

  // The request as it may be logged: the values of the password parameters
  // are replaced.
  static std::wstring loggableRequest(const std::wstring& request);

  static const std::wstring& getNotMappedReply();
  static const std::wstring& getTooDeepReply();
};
