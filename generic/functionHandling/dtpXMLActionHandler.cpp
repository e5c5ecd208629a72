/*
 * Takes a request as XML text, finds the action by the name of its element and returns the reply
 * text of whatever ran. One table serves requests without a document, a second those for a given
 * document, and each perform overload searches only its own. Small adapter functions bring
 * handlers with different signatures to the one function type a table row holds. Both overloads
 * log the masked request, parse it, time the action and run the first row that matches.
 */
#include "dtpXMLActionHandler.h"

#include <vector>

#include "dtpAutoPlaceHandler2.h"
#include "dtpConvertToZOLTLinksHandler.h"
#include "dtpDocument.h"
#include "dtpFrameUpdateDataManipulator.h"
#include "dtpJustifyPageHandler.h"
#include "dtpLog.h"
#include "dtpLogFunctions.h"
#include "dtpPerformance.h"
#include "dtpReapplyPubTemplateHandler.h"
#include "dtpRelinkAssetHandler.h"
#include "dtpRequestMask.h"
#include "dtpXMLActionHandlerActions.h"
#include "dtpXMLElement.h"
#include "dtpXMLLayerVersionController.h"
#include "dtpXMLLogAction.h"
#include "xmlAction_fileActions.h"
#include "xmlAction_logActions.h"

namespace {

constexpr const char* kCategory = "dtpXMLActionHandler";

using GlobalAction = std::wstring (*)(const std::wstring& request);
using DocumentAction = std::wstring (*)(dtpDocument* document, const std::wstring& request,
                                        const dtpXMLElement& tree);

// The name is an owned string because some rows take theirs from a handler at run time. A plain
// function pointer is enough for the action, since the lambdas in the table capture nothing.
struct GlobalRow {
  std::wstring name;
  GlobalAction run;
};
struct DocumentRow {
  std::wstring name;
  DocumentAction run;
};

// Parameters and engine are built for each request and end with it, so no engine state carries
// over from one call to the next.
std::wstring autopage2(const std::wstring& request) {
  const dtpAutoPlaceHandler2::Params params(request);
  dtpAutoPlaceHandler2 engine(params, false, nullptr, 0);
  return engine.perform();
}

std::wstring log(const std::wstring& request) {
  dtpXMLLogAction::perform(request);
  // The reply is fixed; the caller learns that the request was handed on, not what was logged.
  return L"OK";
}

std::wstring layerMapping(dtpDocument* document, const std::wstring& request, const dtpXMLElement&) {
  return dtpXMLLayerVersionController::getInstance().perform(document, request);
}

std::wstring checkDBUpdate(dtpDocument* document, const std::wstring& request, const dtpXMLElement&) {
  return dtpFrameUpdateDataManipulator::getInstance().perform(document, request);
}

std::wstring convertToZOLTLinks(dtpDocument* document, const std::wstring& request, const dtpXMLElement&) {
  return dtpConvertToZOLTLinksHandler::perform(document, request);
}

// Dereferences the document, as do the two adapters below, so these actions need a non-null
// document.
std::wstring justifyPage(dtpDocument* document, const std::wstring& request, const dtpXMLElement&) {
  return dtpJustifyPageHandler::perform(*document, request);
}

std::wstring relinkAssets(dtpDocument* document, const std::wstring&, const dtpXMLElement&) {
  return dtpRelinkAssetHandler::getInstance().perform(*document, false);
}

std::wstring reapplyPublicationTemplate(dtpDocument* document, const std::wstring&, const dtpXMLElement&) {
  return dtpReapplyPubTemplateHandler::getInstance().perform(*document);
}

// Matching order matters only where names repeat, which they do not; it is
// kept as the tables of the protocol list them. Handlers that own their
// action name supply it.
const std::vector<GlobalRow>& globalActions() {
  // Built on the first call and then kept. Handlers are thus asked for their names at run time,
  // not during static initialisation, when their own statics might not exist yet.
  static const std::vector<GlobalRow> rows = {
    {L"autopage2", autopage2},
    {dtpXMLLogAction::getActionName(), log},
    {L"fetchAndUploadDocument", xmlAction_fetchAndUploadDocument},
    {L"uploadPackage", xmlAction_uploadPackage},
    {L"downloadFile", xmlAction_downloadFile},
    {L"clearPackageDirectory", [](const std::wstring&) { return xmlAction_clearPackageDirectory(); }},
    {L"logMonitoring", xmlAction_logMonitoring},
    {L"uploadFolio", [](const std::wstring&) { return xmlAction_uploadFolio(); }},
    {L"performance", xmlAction_performance},
    {L"connectToDatabase", xmlAction_connectToDatabase},
    {L"setLogConfig", xmlAction_setLogConfig},
    {L"getLogConfig", [](const std::wstring&) { return xmlAction_getLogConfig(); }},
    {L"uploadLogFile", xmlAction_uploadLogFile},
    {L"getLogFileNames", [](const std::wstring&) { return xmlAction_getLogFileNames(); }},
  };
  return rows;
}

// Not a fallback for the global table or the reverse: "performance" sent with a document finds no
// row here and gets the not-mapped reply.
const std::vector<DocumentRow>& documentActions() {
  static const std::vector<DocumentRow> rows = {
    {L"updateOptions", dtpXMLDocumentActions::updateOptions},
    {dtpXMLLayerVersionController::getActionName(), layerMapping},
    {dtpFrameUpdateDataManipulator::getActionName(), checkDBUpdate},
    {L"changePlacedItem", dtpXMLDocumentActions::changePlacedItem},
    {dtpJustifyPageHandler::getActionName(), justifyPage},
    {L"relinkDocument", dtpXMLDocumentActions::relinkDocument},
    {dtpRelinkAssetHandler::getActionName(), relinkAssets},
    {L"saveDocumentToDB", dtpXMLDocumentActions::saveDocumentToDB},
    {L"closeDocument", dtpXMLDocumentActions::closeDocument},
    {dtpReapplyPubTemplateHandler::getActionName(), reapplyPublicationTemplate},
    {L"plansUpdate", dtpXMLDocumentActions::plansUpdate},
    {L"customEvent", dtpXMLDocumentActions::customEvent},
    {L"displayErrorsOnDocument", dtpXMLDocumentActions::displayErrorsOnDocument},
    {dtpConvertToZOLTLinksHandler::getActionName(), convertToZOLTLinks},
  };
  return rows;
}

}  // namespace

const std::wstring& dtpXMLActionHandler::getNotMappedReply() {
  static const std::wstring reply = L"Action not mapped";
  return reply;
}

const std::wstring& dtpXMLActionHandler::getTooDeepReply() {
  static const std::wstring reply = L"Error: request nested too deeply";
  return reply;
}

// Every request text goes through this before it is logged, so passwords are masked in the debug
// line. The action itself receives the unmasked request.
std::wstring dtpXMLActionHandler::loggableRequest(const std::wstring& request) {
  return maskRequestPasswords(request);
}

// Serves actions that need no document. Only the element's name is used here; the action receives
// the request text and reads the rest itself.
std::wstring dtpXMLActionHandler::perform(const std::wstring& request) {
  std::wstring reply;
  // Masking reads the whole request: done only when the line is written.
  if (dtpLog::getInstance().isEnabled(kLogDebug, kCategory))
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "global perform action\n %ls\n",
                          loggableRequest(request).c_str());
  dtpXMLElement element;
  element.parseElement(request);
  {
    // Needs the parsed name, so it follows the parsing. The inner block limits its lifetime to the
    // lookup and the action.
    dtpPerformance::Item timing(dtpPerformance::kScriptAction, element.name);
    // Set before the search, so an unknown or missing name needs no case of its own: the reply
    // simply stays as it is.
    reply = getNotMappedReply();
    for (const GlobalRow& row : globalActions()) {
      if (row.name == element.name) {
        reply = row.run(request);
        break;
      }
    }
  }
  return reply;
}

std::wstring dtpXMLActionHandler::perform(dtpDocument* document, const std::wstring& request) {
  std::wstring reply;
  if (dtpLog::getInstance().isEnabled(kLogDebug, kCategory))
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "document perform action\n %ls\n",
                          loggableRequest(request).c_str());
  dtpXMLElement tree;
  // Parses the whole tree, unlike the global overload, because document actions are given the tree
  // along with the text.
  const bool read = tree.parseTree(request);
  {
    dtpPerformance::Item timing(dtpPerformance::kScriptAction, tree.name);
    // A tree that could not be read gets its own reply, which tells the sender that the structure
    // and not the action name was refused.
    reply = read ? getNotMappedReply() : getTooDeepReply();
    for (const DocumentRow& row : documentActions()) {
      // The read test keeps a partly parsed tree from starting an action, even if its name was
      // already filled in and matches a row.
      if (read && row.name == tree.name) {
        reply = row.run(document, request, tree);
        break;
      }
    }
  }
  return reply;
}
