// XML action requests from scripts, through both dispatchers, without a
// server connection: every request is answered and nothing breaks. Actions
// that would log on, rewrite the log options or start a pagination run are
// left out (the first reaches for the network, the second would point the
// log at paths from the input, the third has its own target).
#include "FuzzSetup.h"
#include "IDocument.h"
#include "dtpDocument.h"
#include "dtpXMLActionHandler.h"
#include "dtpXMLElement.h"
#include "inZOLTDocumentHelper.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zfuzz::environment();
  const std::wstring request = zfuzz::wideText(data, size);
  dtpXMLElement root;
  root.parseElement(request);
  for (const wchar_t* skipped : {L"connectToDatabase", L"setLogConfig", L"autopage2"})
    if (root.name == skipped) return 0;

  dtpXMLActionHandler::perform(request);

  const UIDRef doc = zhost::Documents::newDocument("fuzz.indd");
  {
    dtpDocument document(new inZOLTDocumentHelper(doc));
    dtpXMLActionHandler::perform(&document, request);
  }
  if (zhost::Documents::isOpen(doc.GetDataBase())) zhost::Documents::close(doc.GetDataBase());
  zfuzz::endInput();
  return 0;
}
