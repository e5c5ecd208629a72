// Document XML action requests of the update check, the layer mapping and the
// conversion to links, as scripts send them, on a small document whose layer
// "Products" shows a version. No connection: every server answer is empty.
// Whatever a request holds, its action answers without harm and the update
// check's answer stays a whole element.
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "FuzzSetup.h"
#include "IDocument.h"
#include "ITextFrame.h"
#include "PageItemDocument.h"
#include "dtpConvertToZOLTLinksHandler.h"
#include "dtpDocument.h"
#include "dtpFrameUpdateDataManipulator.h"
#include "dtpXMLLayerVersionController.h"
#include "dtpZOLTStringUtils.h"
#include "inZOLTDocumentHelper.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zfuzz::environment();
  const std::wstring request = zfuzz::wideText(data, size);
  {
    PageItemDocument doc("requests");
    doc.newLayer("Products", false);
    const UIDRef frame = zhost::Text::createTextFrame(doc.spreadLayer(0, 1), PMRect(0, 0, 300, 100), {});
    zhost::Text::insert(zhost::Text::story(frame), 0,
                        "Name: <ZOLTREF A=\"ProductName\" C=\"EN\" O=\"P-1\" OT=\"Product\" VO=\"V1\" W=\"Main\" />");
    dtpDocument document(new inZOLTDocumentHelper(doc.doc));

    const std::wstring check = dtpFrameUpdateDataManipulator::getInstance().perform(&document, request);
    const std::wstring closing = L"</checkDBUpdate>";
    if (check.rfind(L"<checkDBUpdate ", 0) != 0 || check.size() < closing.size() ||
        check.compare(check.size() - closing.size(), closing.size(), closing) != 0) {
      std::fprintf(stderr, "update check answered: %s\n", dtpZOLTStringUtils::toUTF8(check).c_str());
      std::abort();
    }
    const std::wstring mapping = dtpXMLLayerVersionController::getInstance().perform(&document, request);
    if (mapping.find(L"name=\"Products\"") == std::wstring::npos) {
      std::fprintf(stderr, "layer mapping answered: %s\n", dtpZOLTStringUtils::toUTF8(mapping).c_str());
      std::abort();
    }
    (void)dtpConvertToZOLTLinksHandler::perform(&document, request);
    zhost::Documents::close(doc.db());
  }
  zfuzz::endInput();
  return 0;
}
