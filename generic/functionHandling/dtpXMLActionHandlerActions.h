#pragma once
// The actions the two dispatchers run, one function each: the request text
// in, the reply out. Document actions also get the parsed request tree.

#include <string>

class dtpDocument;
class dtpXMLElement;

namespace dtpXMLDocumentActions {
std::wstring updateOptions(dtpDocument* document, const std::wstring& request, const dtpXMLElement& tree);
std::wstring changePlacedItem(dtpDocument* document, const std::wstring& request, const dtpXMLElement& tree);
std::wstring relinkDocument(dtpDocument* document, const std::wstring& request, const dtpXMLElement& tree);
std::wstring saveDocumentToDB(dtpDocument* document, const std::wstring& request, const dtpXMLElement& tree);
std::wstring closeDocument(dtpDocument* document, const std::wstring& request, const dtpXMLElement& tree);
std::wstring plansUpdate(dtpDocument* document, const std::wstring& request, const dtpXMLElement& tree);
std::wstring customEvent(dtpDocument* document, const std::wstring& request, const dtpXMLElement& tree);
std::wstring displayErrorsOnDocument(dtpDocument* document, const std::wstring& request, const dtpXMLElement& tree);
}  // namespace dtpXMLDocumentActions
