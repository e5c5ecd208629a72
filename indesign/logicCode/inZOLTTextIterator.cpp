/*
 * Finds the XML element that tags a text index, starting from the XML reference data at that index
 * and descending through children whose markers enclose it. A returned element carries a reference
 * that the caller must release.
 */
#include "inZOLTTextIterator.h"

#include "IIDXMLElement.h"
#include "ISession.h"
#include "IXMLUtils.h"
#include "InterfacePtr.h"
#include "dtpLogFunctions.h"

namespace {
InterfacePtr<IXMLUtils> queryXMLUtils() {
  return InterfacePtr<IXMLUtils>(static_cast<IXMLUtils*>(UtilsBoss::QueryUtils(PMIID(IXMLUtils::kDefaultIID))));
}
}  // namespace

IIDXMLElement* inZOLTTextIterator::queryElemAtLocation(const ITextModel* model, TextIndex location) {
  InterfacePtr<IXMLUtils> xmlUtils(queryXMLUtils());
  if (!model || !xmlUtils) return nil;
  InterfacePtr<IXMLReferenceData> referenceData(xmlUtils->QueryXMLReferenceData(::GetUIDRef(model), location));
  XMLReference reference = referenceData ? referenceData->GetReference() : XMLReference();
  if (reference == XMLReference()) {
    dtpLogMessage(DTP_SRC, kLogDebug, "getXMLAtLocation() no XML Data[%d]\n", int(location));
    return nil;
  }
  InterfacePtr<IIDXMLElement> element(reference.Instantiate());
  if (!element) {
    dtpSoftwareAssert(DTP_SRC, "xmlElement");
    return nil;
  }
  return iterateToLocation(element, location);
}

IIDXMLElement* inZOLTTextIterator::iterateToLocation(const IIDXMLElement* element, TextIndex location) {
  InterfacePtr<IXMLUtils> xmlUtils(queryXMLUtils());
  if (!element || !xmlUtils) return nil;
  for (int32 i = 0; i < element->GetChildCount(); ++i) {
    XMLReference childReference = element->GetNthChild(i);
    InterfacePtr<IIDXMLElement> child(childReference.Instantiate());
    if (!child) {
      dtpSoftwareAssert(DTP_SRC, "xmlElement");
      continue;
    }
    TextIndex start = 0, end = 0;
    // A child without marker positions is skipped along with its descendants.
    if (xmlUtils->GetElementMarkerPositions(childReference, &start, &end) != kSuccess) continue;
    // Both ends count: markers at 5 and 9 hold 5 and 9 alike. The first child that matches ends
    // the search.
    if (start <= location && location <= end) {
      IIDXMLElement* deeper = iterateToLocation(child, location);
      if (deeper) return deeper;
      // forget passes the reference to the caller; otherwise the smart pointer would release it on
      // return.
      return child.forget();
    }
  }
  return nil;
}
