#pragma once
// A write record as a document save fills it: attributes with and without an
// attribute reference, two pages (one with preview, placed items and notes),
// a further object, a parent and a revision.

#include "dtpObjectWriteDetail.h"

inline dtpAttribID referencedAttribute(const std::wstring& id, const std::wstring& referenceID) {
  dtpAttribID attribID(id);
  attribID.setAttributeRefID(referenceID);
  return attribID;
}

inline dtpObjectWriteDetail sampleWriteDetail() {
  dtpObjectWriteDetail detail;
  detail.workspaceID = dtpWorkspaceID(L"Main");
  detail.contextID = dtpContextID(L"DE");
  detail.objectRef = dtpZOLTObjectRef(L"DOC-7", L"DTPDocument");
  detail.name = L"Katalog Gr\u00FC\u00DFe";
  detail.parentRef = dtpZOLTObjectRef(L"PUB-1", L"Publication");
  detail.renameExisting = true;
  detail.beforePageInternalID = L"p-3";
  detail.currentRevision = L"12";
  detail.canWriteInheritedAttribute = true;

  // Parts of the attribute ID other than A and AR stay on this side.
  dtpAttribID withPosition(L"Price", 2, dtpDB_ID(L"EUR"));
  detail.attributes.push_back({referencedAttribute(L"Status", L"REF-9"), {L"ready", L"checked"}, 0});
  detail.attributes.push_back({withPosition, {}, 0});

  dtpObjectWriteDetail::PageDetail page;
  page.attributes.push_back({dtpAttribID(L"PageNo"), {L"4"}, 0});
  page.content = {'J', 'P', 'G', 0xFF};
  dtpObjectWriteDetail::PlacedObjectDetail placed;
  placed.item = dtpZOLTObjectRef(L"P-100", L"Product");
  placed.autopageSections = {{L"S1", 2}, {L"S2", -1}};
  page.placedItems.push_back(placed);
  page.placedItems.push_back({dtpZOLTObjectRef(L"A-5", L"Asset"), {}});
  page.versionObjectID = L"VER-DE";
  page.plannedPageObjectID = L"PP-4";
  page.noteSettings.push_back({1.5, 2.0, 20.25, 100.0, L"N-1", true, L"Bitte k\u00FCrzen"});
  page.noteSettings.push_back({0, 0, 10, 10, L"N-2", false, L""});
  detail.pages.push_back(page);
  detail.pages.push_back(dtpObjectWriteDetail::PageDetail());

  detail.additionalWrites.push_back({{{dtpAttribID(L"Headline"), {L"New"}, 0}}, dtpZOLTObjectRef(L"P-100", L"Product")});
  return detail;
}
