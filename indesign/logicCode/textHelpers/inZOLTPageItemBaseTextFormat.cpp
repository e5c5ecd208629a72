// Story text as characters and in the host's tagged-text notation, the tags
// around a position, and paragraph styles by name, created when missing.

#include <exception>
#include <memory>

#include "CmdUtils.h"
#include "HostRegistry.h"
#include "IDocument.h"
#include "ISession.h"
#include "ITaggedText.h"
#include "ITextAttributes.h"
#include "ITextModel.h"
#include "InterfacePtr.h"
#include "dtpLog.h"
#include "dtpLogFunctions.h"
#include "dtpZOLTLogicEvent.h"
#include "inZOLTCompatUtils.h"
#include "inZOLTHostGlue.h"
#include "inZOLTLogicUtils.h"
#include "inZOLTPageItemBaseTextHelper.h"
#include "inZOLTSetTTExportPrefsCmd.h"

ZHOST_STRINGS({{"0xa7a00kZOLTStyleNotFoundKey", "Paragraph style not found; an empty style of that name is made"}});

namespace {
constexpr const char* kCategory = "inZOLTPageItemBaseTextHelper";

const std::wstring kShortParaStyleTag = L"<pstyle:";
const std::wstring kTempMarker = L"ZOLTTEMP";

// Host text indices are 32-bit; anything beyond is out of every story.
TextIndex toIndex(int64_t value) {
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return TextIndex(value);
}

int hexDigit(wchar_t c) {
  if (c >= L'0' && c <= L'9') return int(c - L'0');
  if (c >= L'a' && c <= L'f') return int(c - L'a') + 10;
  if (c >= L'A' && c <= L'F') return int(c - L'A') + 10;
  return -1;
}

// Collects the bytes of an export, one wide character per byte.
class FormattedTextXfer : public IXferBytes {
 public:
  explicit FormattedTextXfer(std::wstring* target) : target(target) {}
  uint32 Read(void*, uint32) override { return 0; }
  uint32 Write(void* buffer, uint32 count) override {
    const auto* bytes = static_cast<const unsigned char*>(buffer);
    for (uint32 i = 0; i < count; ++i) target->push_back(wchar_t(bytes[i]));
    return count;
  }
  uint32 Seek(int32, int32) override { return 0; }
  void Flush() override {}
  int32 GetStreamState() override { return 0; }
  void SetEndOfStream() override {}

 private:
  std::wstring* target;
};

// A new export preferences command; null (reported as what) when there is none.
InterfacePtr<ICommand> makePrefsCmd(const char* what, inZOLTSetTTExportPrefsCmd*& prefs) {
  InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kinZOLTSetTTExportPrefsCmdBoss));
  prefs = dynamic_cast<inZOLTSetTTExportPrefsCmd*>(cmd.get());
  if (!prefs) {
    dtpSoftwareAssert(DTP_SRC, what);
    return InterfacePtr<ICommand>();
  }
  return cmd;
}

// The 7-bit export in the notation the generic layer stores: its encoding tag
// replaced, every "<0xNNNN>" made the character itself, paragraph ends
// carriage return plus line feed; escaped characters stay escaped.
std::wstring convertExport(const std::wstring& exported) {
  std::wstring result = L"<UNICODE-MAC>";
  if (exported.size() < 12) {
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "String is too short for any conversion");
    return result;
  }
  const size_t size = exported.size();
  for (size_t i = 11; i < size; ++i) {
    const wchar_t c = exported[i];
    if (c == L'\r') {
      result += c;
      if (i + 1 >= size || exported[i + 1] != L'\n') result += L'\n';
    } else if (c == L'<') {
      bool isCode = size - i >= 8 && exported[i + 1] == L'0' && exported[i + 2] == L'x' && exported[i + 7] == L'>';
      int code = 0;
      for (size_t d = i + 3; isCode && d < i + 7; ++d) {
        const int digit = hexDigit(exported[d]);
        isCode = digit >= 0;
        code = code * 16 + digit;
      }
      if (!isCode) {
        result += c;
        continue;
      }
      result += wchar_t(code);
      if (dtpLog::getInstance().isEnabled(kLogDebug, kCategory))
        dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "tagged char convertion %ls to %x\n",
                              exported.substr(i, 8).c_str(), unsigned(code));
      i += 7;
    } else if (c == L'\\') {
      result += c;
      if (i + 1 < size) result += exported[++i];
    } else {
      result += c;
    }
  }
  return result;
}
}  // namespace

std::wstring inZOLTPageItemBaseTextHelper::getText(int64_t start, int64_t end, bool formatted) {
  InterfacePtr<ITextModel> model(getTextModel());
  if (start >= end || !model) return std::wstring();
  if (!formatted) {
    WideString units;
    model->CopyText(toIndex(start), toIndex(end - start), &units);
    std::wstring result;
    result.reserve(size_t(end - start));
    for (char16_t unit : units.units()) {
      if (unit == TextChar::kXMLMarker) continue;
      if (unit == TextChar::kAnchor)
        result += L"&lt;FFCC&gt;";
      else
        result += wchar_t(unit);
    }
    return result;
  }
  inZOLTSetTTExportPrefsCmd* prefs = nullptr;
  InterfacePtr<ICommand> prefsCmd(makePrefsCmd("prefsCmd", prefs));
  if (!prefsCmd || !inZOLTLogicUtils::processCommand(prefsCmd)) return std::wstring();
  // The session's preferences are put back on every way out, so that a
  // user's own exports are not left in this form.
  auto restorePrefs = [&] {
    if (!dtpLog::getInstance().getDynamicConfig("leaveTaggedTextSet").empty()) return;
    inZOLTSetTTExportPrefsCmd* restoring = nullptr;
    InterfacePtr<ICommand> prefsCmd2(makePrefsCmd("prefsCmd2", restoring));
    if (!prefsCmd2) return;
    restoring->restore = true;
    restoring->savedEncoding = prefs->savedEncoding;
    restoring->savedTagForm = prefs->savedTagForm;
    inZOLTLogicUtils::processCommand(prefsCmd2);
  };

  std::wstring result = getFormattedText(::GetUIDRef(model), start, end);
  const size_t first = result.find(kShortParaStyleTag);
  if (first != std::wstring::npos) result.erase(0, first);
  // Text up to a paragraph end goes on with the style of the next paragraph.
  if (result.size() > 1 && result.compare(result.size() - 2, 2, L"\r\n") == 0) {
    InterfacePtr<IAttributeStrand> strand(static_cast<IAttributeStrand*>(
        model->QueryStrand(ClassID(kParaAttrStrandBoss), PMIID(IAttributeStrand::kDefaultIID))));
    if (!strand) {
      dtpSoftwareAssert(DTP_SRC, "strand");
      restorePrefs();
      return result;
    }
    const UID style = strand->GetStyleUID(toIndex(end));
    if (style != kInvalidUID) {
      IDataBase* db = ::GetDataBase(model);
      InterfacePtr<IStyleInfo> styleInfo(db, db ? style : kInvalidUID, PMIID(IStyleInfo::kDefaultIID));
      if (!styleInfo) {
        dtpSoftwareAssert(DTP_SRC, "styleInfo");
        restorePrefs();
        return result;
      }
      result += kShortParaStyleTag + fromPMString(styleInfo->GetName()) + L">";
    }
  }
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "getText processed result %ls\n", result.c_str());
  restorePrefs();
  return result;
}

std::wstring inZOLTPageItemBaseTextHelper::getTextChars(int64_t start, int64_t end) {
  InterfacePtr<ITextModel> model(getTextModel());
  if (start >= end || !model) return std::wstring();
  WideString units;
  model->CopyText(toIndex(start), toIndex(end - start), &units);
  // One character per story position (UTF-16 unit), a surrogate pair as its
  // two units: callers take offsets in this text as story positions.
  return std::wstring(units.units().begin(), units.units().end());
}

std::wstring inZOLTPageItemBaseTextHelper::getFormattedText(const UIDRef& textModel, int64_t start, int64_t end) {
  InterfacePtr<ITextTarget> mtTarget(CreateObject2<ITextTarget>(ClassID(kTextTargetBoss)));
  if (!mtTarget) {
    dtpSoftwareAssert(DTP_SRC, "mtTarget");
    return std::wstring();
  }
  InterfacePtr<IExportProvider> provider(CreateObject2<IExportProvider>(ClassID(kTaggedTextExportProviderBoss)));
  if (!provider) {
    dtpSoftwareAssert(DTP_SRC, "provider");
    return std::wstring();
  }
  InterfacePtr<IDocument> doc(inZOLTLogicUtils::getDocumentUIDRef(textModel.GetDataBase()),
                              PMIID(IDocument::kDefaultIID));
  if (!doc) {
    dtpSoftwareAssert(DTP_SRC, "doc");
    return std::wstring();
  }
  if (start < 0) start = 0;
  if (end < start) end = start;
  mtTarget->SetRange(textModel, toIndex(start), toIndex(end));

  std::wstring exported;
  FormattedTextXfer xfer(&exported);
  {
    // The stream hands on its last bytes when it goes.
    std::unique_ptr<zhost::ByteStream> pmStream = StreamUtil::CreateMemoryStreamWrite(&xfer, false, true);
    if (!pmStream) {
      dtpSoftwareAssert(DTP_SRC, "pmStream");
      return std::wstring();
    }
    try {
      ErrorCode code = provider->ExportToStream(pmStream.get(), doc, mtTarget, PMString("InDesign Tagged Text"));
      // A failed export answers no text, and says so: converted, its header or
      // what it wrote before failing would pass for the story's text.
      if (!inZOLTLogicUtils::chkSuccess(code, "Export to tagged text failed %d\n")) return std::wstring();
    } catch (const std::exception& e) {
      dtpLogMessage(DTP_SRC, kLogError, "Exception on export to tagged text %s\n", e.what());
      return std::wstring();
    }
  }
  std::wstring result = convertExport(exported);
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "getFormattedText returning %ls\n", result.c_str());
  return result;
}

bool inZOLTPageItemBaseTextHelper::getTagFormatting(int64_t position, std::wstring& before, std::wstring& after,
                                                    bool strip) {
  // Without the marker in place there is nothing to read, and deleting its
  // range would take the story's own characters.
  if (!insertText(kTempMarker, position + 1, true)) return false;
  std::wstring text = getText(position + 1, position + 1 + int64_t(kTempMarker.size()), true);
  deleteText(position + 1, position + 1 + int64_t(kTempMarker.size()));
  stripLeadingTags(text, strip);
  const size_t at = text.find(kTempMarker);
  if (at == std::wstring::npos) {
    dtpLogErrorAlert(DTP_SRC, "Couldn't find ZOLTTEMP text");
    return false;
  }
  before = text.substr(0, at);
  after = text.substr(at + kTempMarker.size());
  return true;
}

void inZOLTPageItemBaseTextHelper::getTagFormatting(std::wstring& text, const std::wstring& content, int64_t position) {
  std::wstring before, after;
  getTagFormatting(position, before, after, !text.empty());
  text += before;
  text += content;
  text += after;
}

void inZOLTPageItemBaseTextHelper::stripLeadingTags(std::wstring& text, bool strip) {
  if (strip) stripLeadingTags(nullptr, text);
}

UID inZOLTPageItemBaseTextHelper::getStyleUID(const std::wstring& styleName, const IPMUnknown* workspace) {
  const PMString name = toPMString(styleName);
  UID style = inZOLTCompatUtils::getParaStyleUID(workspace, name);
  if (style != kInvalidUID) return style;
  // An event script may make the style itself.
  const UIDRef document = inZOLTLogicUtils::getDocumentUIDRef(workspace);
  dtpZOLTLogicEvent::getInstance().raiseBeforeParagraphStyleCreation(document, styleName);
  style = inZOLTCompatUtils::getParaStyleUID(workspace, name);
  if (style != kInvalidUID) return style;
  dtpAlertWithDetail(DTP_SRC, "0xa7a00kZOLTStyleNotFoundKey", styleName, 1);
  InterfacePtr<ICommand> createStyleCmd(CmdUtils::CreateCommand(ClassID(kCreateParaStyleCmdBoss)));
  if (!createStyleCmd) {
    dtpSoftwareAssert(DTP_SRC, "createStyleCmd");
    return kInvalidUID;
  }
  InterfacePtr<IStyleInfo> styleInfo(createStyleCmd, PMIID(IStyleInfo::kDefaultIID));
  if (!styleInfo) {
    dtpSoftwareAssert(DTP_SRC, "styleInfo");
    return kInvalidUID;
  }
  styleInfo->SetName(name);
  styleInfo->SetBasedOn(kInvalidUID);
  createStyleCmd->SetItemList(UIDList(::GetUIDRef(workspace)));
  inZOLTLogicUtils::processCommand(createStyleCmd);
  dtpZOLTLogicEvent::getInstance().raiseAfterParagraphStyleCreation(document, styleName);
  return inZOLTCompatUtils::getParaStyleUID(workspace, name);
}
