#pragma once
// One written page: its attributes, preview, placed objects, version and
// planned page, and changed plan notes.

#include <string>

#include "NoteSettingSoapPointerArrayHolder.h"
#include "PlacedObjectDetailPointerArrayHolder.h"
#include "SoapDataAdaptor.h"
#include "dtpAttributeWriteSoapPointerArrayHolder.h"
#include "dtpObjectWriteDetail.h"
#include "soapH.h"

class PageDetailSoapDataAdaptor : public SoapDataAdaptor<dtpObjectWriteDetail::PageDetail, objw__PageDetail> {
 public:
  explicit PageDetailSoapDataAdaptor(const dtpObjectWriteDetail::PageDetail* source);
  void convert() override;

  PlacedObjectDetailPointerArrayHolder placedItemHolder;
  dtpAttributeWriteSoapPointerArrayHolder attributeHolder;
  NoteSettingSoapPointerArrayHolder noteHolder;
  std::string base64Content;  // empty until converted
  std::string utf8VersionObjectID;
  std::string utf8PlannedPageObjectID;
};
