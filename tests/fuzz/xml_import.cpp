// The stand-in host's XML import on any file, into a text element of a story:
// imported elements whose markers all stand where they say, or a clear error
// and the story as it was.
#include <cstdlib>

#include "CmdUtils.h"
#include "FuzzSetup.h"
#include "IDocument.h"
#include "ISession.h"
#include "ITextFrame.h"
#include "ITextModel.h"
#include "IXMLUtils.h"
#include "InterfacePtr.h"

namespace {
template <class I>
InterfacePtr<I> utilsOf() {
  return InterfacePtr<I>(static_cast<I*>(UtilsBoss::QueryUtils(PMIID(I::kDefaultIID))));
}

struct Target {
  UIDRef story;
  XMLReference element;
};

const Target& target() {
  static const Target t = [] {
    UIDRef doc = zhost::Documents::newDocument("fuzz");
    UIDRef frame = zhost::Text::createTextFrame(UIDRef(doc.GetDataBase(), kInvalidUID), PMRect(0, 0, 200, 200));
    Target made{zhost::Text::story(frame), XMLReference()};
    zhost::Text::insert(made.story, 0, std::string("abcd"));
    utilsOf<IXMLElementCommands>()->CreateElement(WideString("A"), made.story, 1, 3, XMLReference(), 1, &made.element);
    return made;
  }();
  return t;
}

// Every marker belongs to the element found at it, at one of its two positions.
bool markersSound(const UIDRef& story) {
  auto xml = utilsOf<IXMLUtils>();
  std::u16string text = zhost::utf8ToUTF16(zhost::Text::text(story));
  for (TextIndex i = 0; i < TextIndex(text.size()); ++i) {
    if (text[size_t(i)] != 0xFEFF) continue;
    TextIndex s = -1, e = -1;
    if (xml->GetElementMarkerPositions(xml->GetElementAt(story, i), &s, &e) != kSuccess || (s != i && e != i))
      return false;
  }
  return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::filesystem::path file = zfuzz::environment() / "import.xml";
  const Target& t = target();
  const std::string before = zhost::Text::text(t.story);
  zfuzz::writeFile(file, zfuzz::bytes(data, size));

  IAbortableCmdSeq* seq = CmdUtils::BeginAbortableCmdSeq();
  InterfacePtr<IImportXMLData> importData(CreateObject2<IImportXMLData>(ClassID(kXMLImportDataBoss)));
  importData->Set(t.story.GetDataBase(), IDFile(file.string()), t.element);
  InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(ClassID(kImportXMLCmdBoss)));
  InterfacePtr<IPMUnknownData>(cmd, PMIID(IPMUnknownData::kDefaultIID))->SetPMUnknown(importData.get());
  ErrorCode result = CmdUtils::ProcessCommand(cmd.get());
  const std::string after = zhost::Text::text(t.story);
  if (result == kSuccess ? !markersSound(t.story) : after != before) std::abort();
  ErrorUtils::PMSetGlobalErrorCode(kSuccess);
  CmdUtils::AbortCommandSequence(seq);
  if (zhost::Text::text(t.story) != before || !markersSound(t.story)) std::abort();
  zfuzz::endInput();
  return 0;
}
