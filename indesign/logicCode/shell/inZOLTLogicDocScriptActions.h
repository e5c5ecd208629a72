#pragma once
// XML actions that need the host's export machinery, answered by the document
// script object itself, and the PDF export of scripts.

#include <string>
#include <vector>

#include "FileUtils.h"
#include "IScript.h"
#include "UIDRef.h"

class ICommand;
class dtpDocument;
class dtpDocumentHelper;
class dtpXMLElement;

namespace inZOLTLogicDocScriptActions {
// Zoom of previews, in percent of the page.
constexpr int32 kMinZoom = 10;
constexpr int32 kMaxZoom = 800;
constexpr int32 kDefaultZoom = 200;

ErrorCode xmlAction_getProof(IScriptRequestData* data, IScript* target, ScriptID methodID, const UIDRef& document,
                             dtpDocumentHelper& helper, const dtpXMLElement& request);
// Always 0: the document information XML with page previews.
ErrorCode xmlAction_getDocInfo(IScriptRequestData* data, IScript* target, ScriptID methodID, dtpDocument& document,
                               const dtpXMLElement& request);
ErrorCode xmlAction_savePDFToPath(IScriptRequestData* data, IScript* target, ScriptID methodID,
                                  const UIDRef& document, const dtpXMLElement& request);
// Exports the document's pages (all of them without page numbers) and answers
// the PDF as base64 text, or uploads that text to the server path and answers "OK".
ErrorCode getPDFReturnData(const UIDRef& document, IScriptRequestData* data, IScript* target, ScriptID methodID,
                           const std::wstring& presetName, const std::wstring& serverPath,
                           const std::vector<int32>& pageNumbers);
// 0 set, 1 unknown preset, 0xA7A00 failure.
ErrorCode setPDFExportPrefs(ICommand* pdfExportCmd, const std::wstring& presetName);
ErrorCode setOutputPages(ICommand* pdfExportCmd, const UIDRef& document, const std::vector<int32>& pageNumbers);
std::vector<std::string> splitString(const std::string& text, char delimiter);
}  // namespace inZOLTLogicDocScriptActions
