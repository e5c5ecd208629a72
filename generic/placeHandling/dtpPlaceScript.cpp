/*
 * Turns one placement into the text of a host script and logs it. The build step reads the page,
 * page count and page numbers through the destination's helper, and the version, object and mount
 * source from the place data. It then streams the script in the order in which it will run:
 * connect, open, fit the pages, run the command, save and close. Nothing here runs the script.
 */
#include "dtpPlaceScript.h"

#include <sstream>

#include "dtpDBConnection.h"
#include "dtpDBInterface.h"
#include "dtpDocument.h"
#include "dtpLogFunctions.h"
#include "dtpPagePlaceData.h"
#include "dtpPlaceData.h"

std::wstring dtpPlaceScript::build(dtpDocument* document, const dtpPlaceData& placeData) {
  const dtpDBConnection& connection = dtpDBInterface::getInstance().getConnection();

  // These stay 0 without a document or helper. The page index also stays 0 when no column is found
  // at the placement's x and y, so the script then mounts on the first page.
  int64_t pageIndex = 0;
  int32_t firstPageNumber = 0, pageCount = 0, mountPageNumber = 0;
  if (dtpDocumentHelper* helper = document ? document->getDocumentHelper() : nullptr) {
    dtpPagePlaceData page;
    if (helper->getColumnDataForItem(page, placeData.getX(), placeData.getY(), false)) pageIndex = page.pageIndex;
    firstPageNumber = helper->getPageNumber(0);
    pageCount = helper->getNumPages();
    mountPageNumber = helper->getPageNumber(int32_t(pageIndex));
  }
  // When there is a list of version details, its first entry names the version to open and the
  // single detail is ignored.
  const dtpVersionDetail& version =
      placeData.getVersionDetails().empty() ? placeData.getVersionDetail() : placeData.getVersionDetails().front();
  const dtpZOLTObjectRef& object = placeData.getCurrentObjectRef();
  const std::wstring& mountSource = placeData.getMountSource();

  std::wostringstream s;
  // The page count is written in as a number but compared when the script runs. With a count of 4,
  // a document of 2 pages gets 2 more, and one of 6 loses indexes 5 and then 4. Removing from the
  // end keeps the remaining indexes valid.
  s << L"var result = null;\n"
    << L"if (app.zoltLogicPlugin.connectToDatabase(\"" << connection.serverURL << L"\", \"" << connection.userName
    << L"\", \"*PASSWORD*\", \"" << connection.proxyHost << L"\", " << connection.proxyPort << L", \""
    << connection.proxyUser << L"\", \"*ProxyPassword*\")) {\n"
    << L"   app.zoltLogicPlugin.loadPreferences(\"*PATH_TO_YOUR_CONFIG.XML*\");\n"
    << L"   var inDoc = app.zoltLogicPlugin.openDocumentFromZoltDb(\"" << version.contextID.getID() << L"\", \""
    << dtpDBInterface::getMainWorkspaceID().getID() << L"\", \"" << version.versionObjectID
    << L"\", \"Version\", 3);\n"
    << L"   with (inDoc) {\n"
    << L"      var currentPageCount = pages.count();\n"
    << L"      if (" << pageCount << L" > currentPageCount) {\n"
    << L"         var pagesToAdd = " << pageCount << L" - currentPageCount;\n"
    << L"         for (var addPageIndex = 0; addPageIndex < pagesToAdd; addPageIndex++) {\n"
    << L"            pages.add();\n"
    << L"         }\n"
    << L"      } else if (" << pageCount << L" < currentPageCount) {\n"
    << L"         var pagesToRemove =  currentPageCount - " << pageCount << L";\n"
    << L"         for (var removePageIndex = currentPageCount - 1; removePageIndex >= " << pageCount
    << L"; removePageIndex--) {\n"
    << L"            pages[removePageIndex].remove();\n"
    << L"         }\n"
    << L"      }\n"
    << L"      sections[0].continueNumbering = false;\n"
    << L"      sections[0].pageNumberStart = " << firstPageNumber << L";\n"
    << L"      var mountPage = pages.item(" << pageIndex << L");\n";
  // The quotes are escaped twice: the C++ literal writes \" into the script, whose own string
  // turns that into a plain quote in the XML. The text ends by closing the start tag and the
  // script string and adding a plus sign, so whatever follows must open a new quoted string.
  const std::wstring position = L"x=\\\"" + (std::wostringstream() << placeData.getX()).str() + L"\\\" y=\\\"" +
                                (std::wostringstream() << placeData.getY()).str() + L"\\\" mountSource=\\\"" +
                                mountSource + L"\\\" mountType=\\\"" +
                                (std::wostringstream() << placeData.getMountType()).str() + L"\\\" >\" +\n";
  // Several versions go in as one child element each; a single version is an attribute of the
  // start tag instead.
  if (!placeData.getVersionDetails().empty()) {
    s << L"      var command = \"<placedata isPasteboardLocation=\\\"1\\\" " << position;
    for (const dtpVersionDetail& detail : placeData.getVersionDetails())
      s << L"      \"   <multiversionid versionid=\\\"" << detail.versionObjectID << L"\\\" />\" +\n";
  } else {
    s << L"      var command = \"<placedata isPasteboardLocation=\\\"1\\\" versionid=\\\"" << version.versionObjectID
      << L"\\\" " << position;
  }
  // The saved name joins page number, object ID and mount source: 14, 77 and A give
  // 14_77_A_TestMount.indd. The final line makes result the script's value, which is still null if
  // the connection failed.
  s << L"      \"   <objectplace>\" +\n"
    << L"      \"      <objectref  O=\\\"" << object.objectID << L"\\\"  OT=\\\"" << object.objectTypeID
    << L"\\\" />\" +\n"
    << L"      \"   </objectplace>\" +\n"
    << L"      \"</placedata>\";\n"
    << L"      result = mountPage.xmlAction(command);\n"
    << L"      var processFolder = app.zoltLogicPlugin.getPreference(\"PF\");\n"
    << L"      save(File(processFolder+\"/tmp/" << mountPageNumber << L"_" << object.objectID << L"_" << mountSource
    << L"_TestMount.indd\"));\n"
    << L"      close(SaveOptions.no);\n"
    << L"   }\n"
    << L"}\n"
    << L"result;\n";
  return s.str();
}

void dtpPlaceScript::write(dtpDocument* document, const dtpPlaceData& placeData) {
  // The %ls conversion lets the narrow format string take the wide script text.
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, "writePlaceScript", "\n%ls\n", build(document, placeData).c_str());
}
