// Filling an object link from what the structure or publication view has
// selected, in the UI's current version.

#include <cwctype>

#include "indesign/uiCode/shell/bridge/dtpUIDBFacade.h"
#include "dtpZOLTPageItemDataHolder.h"
#include "inZOLTObjectLink.h"
#include "indesign/uiCode/publication/inZOLTPublicationViewUtils.h"
#include "indesign/uiCode/structure/inZOLTTreeViewUtils.h"

namespace {
// The path kind naming the object: template documents by their user type,
// the others by their object type.
std::wstring selectionPathKind(const std::wstring& objectType, const std::wstring& userType) {
  // Planned pages are settled here, before the user type is looked at.
  if (objectType == L"Planned Page") return L"PlannedPage";
  static const std::pair<std::wstring, const wchar_t*> templates[] = {
      {dtpZOLTObjectRef::createMasterDocumentTypeRef().objectTypeID, L"PublicationTemplate"},
      {L"vemra.PageTemplate.InDesign", L"PageTemplateDocument"},
      {L"vemra.ProductTemplate.InDesign", L"ProductTemplate"},
      {L"vemra.PriceTemplate.InDesign", L"PriceTemplate"}};
  // A matching user type decides ahead of the object type: vemra.PageTemplate.InDesign gives
  // InDesignPageTemplateDocument even if the object type is DTPDocument.
  for (const auto& [type, kind] : templates)
    if (userType == type) return std::wstring(L"InDesign") + kind;
  if (objectType == L"DTPDocument") return L"publicationdocument";
  if (objectType == L"Actual Page") return L"ActualPage";
  // Types without a rule of their own keep their name with only the first letter lowered, so a
  // type named Asset would give asset. The caller returns early on an empty type, so there is a
  // first letter to change.
  std::wstring kind = objectType;
  kind[0] = static_cast<wchar_t>(std::towlower(kind[0]));
  return kind;
}
}  // namespace

inZOLTObjectLink& inZOLTObjectLink::setFromSelection(const std::wstring& view) {
  // Clearing first means that an empty selection yields an empty link, not the values of an
  // earlier one.
  clear();
  dtpZOLTObjectRef object;
  std::wstring userType;
  // Any other view name is read from the structure tree. Only that branch fills userType; for the
  // publication view it stays empty.
  if (view == L"DTPPublicationView") {
    object = inZOLTPublicationViewUtils::getSelectedObjectRef();
  } else {
    dtpZOLTPageItemDataHolder linkData;
    inZOLTTreeViewUtils::getSelectedObjectRefAndName(linkData, userType);
    object = linkData.O;
  }
  if (object.objectTypeID.empty()) return *this;
  pathKind = selectionPathKind(object.objectTypeID, userType);
  // The context, version and workspace come from the UI's current version, not from the selected
  // object.
  const dtpVersionDetail& version = dtpUIDBFacade::getInstance().getCurrentVersion();
  setValue(L"contextid", version.contextID.getID());
  setValue(L"versionid", version.versionObjectID);
  setValue(L"workspaceid", version.workspaceID.getID());
  setValue(L"id", object.objectID);
  setValue(L"editor", view);
  return *this;
}
