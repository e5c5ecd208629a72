#pragma once
// Everything written back to the server in one request, and the server's
// answer to it: the object (a server object, or the layout document with its
// pages), its attribute values, pages with placed items and plan-note
// changes, further objects, and the bytes of a document file. Built by both
// plug-ins from this one definition, so it holds no SOAP type.

#include <cstdint>
#include <string>
#include <vector>

#include "dtpAttribID.h"
#include "dtpContextID.h"
#include "dtpServiceResult.h"
#include "dtpWorkspaceID.h"
#include "dtpZOLTObjectRef.h"

class dtpObjectWriteDetail : public dtpServiceResult {
 public:
  // One attribute written: only the ID text and the attribute reference of
  // attribID reach the server.
  struct Attrib {
    dtpAttribID attribID;
    std::vector<std::wstring> values;
    // The server's result code for this attribute in a reply; never sent.
    std::int32_t result = 0;
  };

  struct AutopageSection {
    std::wstring sectionID;
    std::int32_t nthInSection = 0;
  };

  struct PlacedObjectDetail {
    dtpZOLTObjectRef item;
    std::vector<AutopageSection> autopageSections;
  };

  // A changed plan note. Edges are kept as left, top, bottom, right; the wire
  // order is l, t, r, b.
  struct NoteSetting {
    double left = 0;
    double top = 0;
    double bottom = 0;
    double right = 0;
    std::wstring noteID;
    bool status = false;
    std::wstring newText;  // empty: the note's text is unchanged
  };

  struct PageDetail {
    std::vector<Attrib> attributes;
    std::vector<unsigned char> content;  // the page preview; sent as base64
    std::vector<PlacedObjectDetail> placedItems;
    std::wstring versionObjectID;
    std::wstring plannedPageObjectID;
    std::vector<NoteSetting> noteSettings;
  };

  // A further object written in the same request.
  struct AdditionalWrites {
    std::vector<Attrib> attributes;
    dtpZOLTObjectRef objectRef;
  };

  // Every field but the status text empty, both flags false.
  explicit dtpObjectWriteDetail(const std::wstring& status = std::wstring());
  dtpObjectWriteDetail(const dtpObjectWriteDetail& other);
  // Lists, document data and strings are taken over; identifiers and
  // references are copied.
  dtpObjectWriteDetail(dtpObjectWriteDetail&& other) noexcept;
  dtpObjectWriteDetail& operator=(const dtpObjectWriteDetail& other);
  dtpObjectWriteDetail& operator=(dtpObjectWriteDetail&& other) noexcept;
  ~dtpObjectWriteDetail();

  dtpWorkspaceID workspaceID;
  dtpContextID contextID;
  dtpZOLTObjectRef objectRef;
  std::wstring name;  // also the document name of the document upload
  std::vector<PageDetail> pages;
  std::vector<AdditionalWrites> additionalWrites;
  std::vector<Attrib> attributes;
  dtpZOLTObjectRef parentRef;
  // Uploaded before the SOAP call; its server path goes with the request.
  std::vector<unsigned char> documentData;
  bool renameExisting = false;
  std::wstring beforePageInternalID;
  std::wstring currentRevision;
  bool canWriteInheritedAttribute = false;
};
