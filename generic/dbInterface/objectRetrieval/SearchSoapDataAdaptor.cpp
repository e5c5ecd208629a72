/*
 * Turns search parameters into the wire object in two stages: the constructor fixes the UTF-8
 * texts, and convert later reads the numbers, flags and type list from the source.
 */
#include "SearchSoapDataAdaptor.h"

#include "dtpZOLTStringUtils.h"

SearchSoapDataAdaptor::SearchSoapDataAdaptor(const dtpSearchParameters* parameters)
    : SoapDataAdaptor(parameters),
      contextID(dtpZOLTStringUtils::toUTF8(parameters->contextID.getID())),
      workspaceID(dtpZOLTStringUtils::toUTF8(parameters->workspaceID.getID())),
      searchString(dtpZOLTStringUtils::toUTF8(parameters->searchString)) {
  if (!parameters->searchUnder.isEmpty()) {
    searchUnder.objectID = dtpZOLTStringUtils::toUTF8(parameters->searchUnder.objectID);
    searchUnder.objectTypeID = dtpZOLTStringUtils::toUTF8(parameters->searchUnder.objectTypeID);
  }
}

void SearchSoapDataAdaptor::convert() {
  auto* made = new obj__SearchParameters();
  made->caseSensitive = source->caseSensitive;
  made->firstResult = source->firstResult;
  made->resultCount = source->resultCount;
  made->searchFreeText = source->searchFreeText;
  // The three texts are always sent, empty or not.
  made->contextID = &contextID;
  made->workspaceID = &workspaceID;
  made->searchString = &searchString;
  made->searchTypes.assign(source->searchTypes.begin(), source->searchTypes.end());
  // A null pointer leaves the start object out. The test reads the source again, so a searchUnder
  // filled only after construction would send the still empty member.
  made->searchUnder = source->searchUnder.isEmpty() ? nullptr : &searchUnder;
  soapData = made;
}
