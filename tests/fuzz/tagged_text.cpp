// The stand-in host's tagged-text reader on any text an import is given, and
// the string routines that take tagged text apart. What the reader accepts is
// written with every preference and must read back the same, and is imported
// into a document and exported again inside a sequence that is then aborted.
#include <cstdlib>

#include "CmdUtils.h"
#include "FuzzSetup.h"
#include "IDocument.h"
#include "ITaggedText.h"
#include "ITextModel.h"
#include "InterfacePtr.h"
#include "TaggedText.h"
#include "inZOLTPageItemBaseTextStrings.h"

namespace {
std::u16string utf16(const std::wstring& text) {
  std::u16string out;
  for (wchar_t c : text) {
    // Characters above 0xFFFF become a surrogate pair: 0x1F600 less 0x10000 is 0xF600, whose upper
    // bits give 0xD83D and lower ten bits 0xDE00. Smaller values are copied as they are, lone
    // surrogates included.
    if (c > 0xFFFF) {
      out += char16_t(0xD800 + ((c - 0x10000) >> 10));
      out += char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      out += char16_t(c);
    }
  }
  return out;
}

void checkRoundTrips(const zhost::TaggedText::Content& first) {
  // All four pairings of encoding and form must give back the same text, paragraphs, characters
  // and hyperlinks; a reader that refuses the writer's own output aborts as well.
  for (int32 encoding : {0, 1})
    for (int32 form : {0, 1}) {
      zhost::TaggedText::Content again;
      std::string error;
      if (!zhost::TaggedText::read(zhost::TaggedText::write(first, encoding, form), again, error)) std::abort();
      if (again.text != first.text || again.paragraphs != first.paragraphs || again.characters != first.characters ||
          again.hyperlinks != first.hyperlinks)
        std::abort();
    }
}
void importAndExport(const std::u16string& text) {
  // One document is made on the first call and shared by all later inputs, which is why each
  // import has to be rolled back below.
  static IDataBase* db = zhost::Documents::newDocument("fuzz").GetDataBase();
  std::string bytes;
  // Low byte first: 0x0416 becomes 0x16, 0x04.
  for (char16_t c : text) bytes += {char(c & 0xFF), char(c >> 8)};
  IAbortableCmdSeq* sequence = CmdUtils::BeginAbortableCmdSeq();
  InterfacePtr<IImportProvider> importer(CreateObject2<IImportProvider>(ClassID(kTaggedTextImportProviderBoss)));
  auto in = StreamUtil::CreatePointerStreamRead(bytes.data(), bytes.size());
  UIDRef story;
  // The import may fail even on text the reader accepted; only a successful one must yield a story
  // model and export.
  if (importer->ImportThis(db, in.get(), 0, &story) == kSuccess) {
    InterfacePtr<ITextModel> model(story, PMIID(ITextModel::kDefaultIID));
    if (!model) std::abort();
    InterfacePtr<IExportProvider> exporter(CreateObject2<IExportProvider>(ClassID(kTaggedTextExportProviderBoss)));
    InterfacePtr<ITextTarget> target(CreateObject2<ITextTarget>(ClassID(kTextTargetBoss)));
    target->SetRange(story, 0, model->TotalLength());
    struct Sink final : IXferBytes {
      uint32 Read(void*, uint32) override { return 0; }
      // Claims every byte as written, so the export runs to its end while its output is dropped.
      uint32 Write(void*, uint32 count) override { return count; }
      uint32 Seek(int32, int32) override { return 0; }
      void Flush() override {}
      int32 GetStreamState() override { return 0; }
      void SetEndOfStream() override {}
    } sink;
    auto out = StreamUtil::CreateXferBytesStreamWrite(&sink);
    if (exporter->ExportToStream(out.get(), nil, target, PMString("InDesign Tagged Text")) != kSuccess) std::abort();
  }
  // An error left by a failed import is cleared before the rollback, so that it does not carry
  // over into the next input.
  ErrorUtils::PMSetGlobalErrorCode(kSuccess);
  CmdUtils::AbortCommandSequence(sequence);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zfuzz::environment();
  const std::wstring wide = zfuzz::wideText(data, size);
  zhost::TaggedText::Content content;
  std::string error;
  const std::u16string tagged = utf16(wide);
  // A refused text must come with a message; a refusal with an empty error aborts.
  if (zhost::TaggedText::read(tagged, content, error)) {
    checkRoundTrips(content);
    importAndExport(tagged);
  } else if (error.empty()) {
    std::abort();
  }

  using Strings = inZOLTPageItemBaseTextStrings;
  std::wstring text = wide;
  Strings::stripLeadingTags(nullptr, text);
  // The count limits the work to 1000 steps, since a position can be visited repeatedly.
  for (size_t position = 0, count = 0; position < text.size() && count < 1000; ++position, ++count) {
    int code = 0;
    Strings::parseCharacterEscape(text.substr(position, 16), code);
    // When this returns true the position steps back, so that the loop's increment looks at the
    // same place again: 5 goes to 4 and back to 5. At 0 it simply moves on to 1.
    if (Strings::stripUnmapped(nullptr, position, text) && position > 0) --position;
  }
  zfuzz::endInput();
  return 0;
}
