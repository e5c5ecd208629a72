// Server text inserted into a story through the text helpers: deciding whether
// it is tagged text, merging it into the insertion context (hyperlink markup,
// nested tags, style names) and the host import. Whatever the text, the
// insertion either succeeds with the story grown by what it reports, or fails
// leaving the story as it was; undoing it gives the story back.
#include <cstdlib>

#include "CmdUtils.h"
#include "FuzzSetup.h"
#include "IDocument.h"
#include "ITextFrame.h"
#include "ITextModel.h"
#include "InterfacePtr.h"
#include "TaggedStringMerge.h"
#include "inZOLTImportText.h"
#include "inZOLTPageItemTextHelper.h"

namespace {
// Far above any value or product text; keeps each run short.
constexpr std::size_t kMaxInput = 1 << 16;

class Helper : public inZOLTPageItemTextHelper {
 public:
  using inZOLTPageItemTextHelper::inZOLTPageItemTextHelper;
  using inZOLTPageItemBaseTextHelper::textImportSequence;
};

const UIDRef& frame() {
  static const UIDRef made = [] {
    UIDRef doc = zhost::Documents::newDocument("fuzz");
    UIDRef f = zhost::Text::createTextFrame(UIDRef(doc.GetDataBase(), kInvalidUID), PMRect(0, 0, 200, 200));
    zhost::Text::insert(zhost::Text::story(f), 0, std::string("ab\rcd"));
    return f;
  }();
  return made;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zfuzz::environment();
  if (size > kMaxInput) return 0;
  const std::wstring text = zfuzz::wideText(data, size);

  inZOLTImportText record{text, false};
  prepareImportText(record);
  if (!record.tagged && record.text.size() > text.size()) std::abort();

  InterfacePtr<ITextModel> model(zhost::Text::story(frame()), PMIID(ITextModel::kDefaultIID));
  {
    TaggedStringMerge merge(record.text, model);
    (void)merge.getMergeInto(L"<UNICODE-MAC>\r\n<dps:Body>\r\n<BmDfn:<BmName:b>>\r\n<pstyle:Body>x");
  }

  const std::string before = zhost::Text::text(zhost::Text::story(frame()));
  const int32 length = model->TotalLength();
  IAbortableCmdSeq* sequence = CmdUtils::BeginAbortableCmdSeq();
  Helper helper(frame());
  uint64_t count = 0;
  bool inserted = helper.textImportSequence(3, text, false, count);
  if (ErrorUtils::PMGetGlobalErrorCode() != kSuccess) std::abort();
  if (inserted ? uint64_t(model->TotalLength() - length) != count
               : zhost::Text::text(zhost::Text::story(frame())) != before)
    std::abort();
  CmdUtils::AbortCommandSequence(sequence);
  if (zhost::Text::text(zhost::Text::story(frame())) != before) std::abort();
  zfuzz::endInput();
  return 0;
}
