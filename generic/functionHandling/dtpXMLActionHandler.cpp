#include "dtpXMLActionHandler.h"

#include <vector>

#include "dtpAutoPlaceHandler2.h"
#include "dtpConvertToZOLTLinksHandler.h"
#include "dtpDocument.h"
#include "dtpFrameUpdateDataManipulator.h"
#include "dtpJustifyPageHandler.h"
#include "dtpLogFunctions.h"
#include "dtpPerformance.h"
#include "dtpReapplyPubTemplateHandler.h"
#include "dtpRelinkAssetHandler.h"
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

struct GlobalRow {
  std::wstring name;
  GlobalAction run;
};
struct DocumentRow {
  std::wstring name;
  DocumentAction run;
};

std::wstring autopage2(const std::wstring& request) {
  const dtpAutoPlaceHandler2::Params params(request);
  dtpAutoPlaceHandler2 engine(params, false, nullptr, 0);
  return engine.perform();
}

std::wstring log(const std::wstring& request) {
  dtpXMLLogAction::perform(request);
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

bool isNameChar(wchar_t c) { return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9'); }

bool isQuote(wchar_t c) {
  return c == L'"' || c == L'\u00AB' || c == L'\u00BB' || c == L'\u201C' || c == L'\u201D';
}

// Replaces the quoted value after every whole-word occurrence of key.
void redact(std::wstring& text, const std::wstring& key) {
  std::size_t at = 0;
  while ((at = text.find(key, at)) != std::wstring::npos) {
    const std::size_t after = at + key.size();
    const bool word = (at == 0 || !isNameChar(text[at - 1])) && (after >= text.size() || !isNameChar(text[after]));
    at = after;
    if (!word) continue;
    std::size_t open = after;
    while (open < text.size() && !isQuote(text[open])) ++open;
    if (open >= text.size()) return;
    std::size_t close = open + 1;
    while (close < text.size() && !isQuote(text[close])) ++close;
    text.replace(open + 1, close - open - 1, L"***");
    at = open + 5;
  }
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

std::wstring dtpXMLActionHandler::loggableRequest(const std::wstring& request) {
  std::wstring text = request;
  redact(text, L"encPass");
  redact(text, L"encPrPW");
  return text;
}

std::wstring dtpXMLActionHandler::perform(const std::wstring& request) {
  std::wstring reply;
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "global perform action\n %ls\n",
                        loggableRequest(request).c_str());
  dtpXMLElement element;
  element.parseElement(request);
  {
    dtpPerformance::Item timing(dtpPerformance::kScriptAction, element.name);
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
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "document perform action\n %ls\n",
                        loggableRequest(request).c_str());
  dtpXMLElement tree;
  const bool read = tree.parseTree(request);
  {
    dtpPerformance::Item timing(dtpPerformance::kScriptAction, tree.name);
    reply = read ? getNotMappedReply() : getTooDeepReply();
    for (const DocumentRow& row : documentActions()) {
      if (read && row.name == tree.name) {
        reply = row.run(document, request, tree);
        break;
      }
    }
  }
  return reply;
}
