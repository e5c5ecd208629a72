/*
 * Supplies the behaviour references share when a subclass overrides nothing: attribute-backed
 * settings, neutral answers, and escaping of text. The defaults report no IDs, refuse changes and
 * let process succeed without touching the story, so a subclass overrides just what its tag
 * supports. Settings live in the element's attributes and reach the story when the tag is written
 * there. Two members carry results between nested references: the content flag passes upwards from
 * child to parent, and the pending child links a reference to the nested one that is still
 * unfinished.
 */
#include "dtpRef.h"

#include "dtpLogFunctions.h"
#include "dtpPlaceData.h"

namespace {
const wchar_t* const kDefaultTextKey = L"TF";
const wchar_t* const kDeleteBeforeKey = L"DB";
const wchar_t* const kDeleteAfterKey = L"DA";
const wchar_t* const kTextDeletedKey = L"DELT";
}  // namespace

dtpRef::dtpRef(dtpRef* parent) : fParent(parent) {}

dtpRef::dtpRef(const dtpXMLElement& tag, dtpRef* parent) : dtpXMLElement(tag), fParent(parent) {}

// The element has no tag name yet when this returns; the subclass constructor sets it afterwards,
// as dtpRepeatRef does.
dtpRef::dtpRef(const dtpPlaceData& placeData, dtpRef* parent) : fParent(parent) {
  setAttribute(kDefaultTextKey, placeData.getDefaultText());
  setIntAttribute(kDeleteBeforeKey, placeData.getDeleteBefore());
  setIntAttribute(kDeleteAfterKey, placeData.getDeleteAfter());
}

dtpRef::~dtpRef() = default;

bool dtpRef::processChildRef(std::unique_ptr<dtpRef>& child, dtpZOLTTextIterator* iterator, dtpPageItemText* item,
                             bool skipped) {
  // Having no child is no failure, so the loop in processRange goes on. A skipped element still
  // counts as content, which keeps deleteRefText from removing this reference's text.
  if (!child) {
    fHasContent = fHasContent || skipped;
    return true;
  }
  const bool processed = child->process(iterator, item, false);
  // Taken over before the result is returned, so content left by a child that then failed is
  // counted too.
  fHasContent = fHasContent || child->fHasContent;
  return processed;
}

// The character behind a backslash is consumed together with it. A doubled backslash followed by
// the letter n therefore gives one backslash and an n, not a carriage return.
std::wstring dtpRef::unescapeText(const std::wstring& text) const {
  std::wstring result;
  result.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != L'\\') {
      result.push_back(text[i]);
      continue;
    }
    if (++i == text.size()) break;  // a trailing backslash escapes nothing
    switch (text[i]) {
      case L'n':
      case L'r':
        result.push_back(L'\r');
        break;
      case L't':
        result.push_back(L'\t');
        break;
      default:
        result.push_back(text[i]);
    }
  }
  return result;
}

dtpPlaceData dtpRef::getPlaceData() const {
  dtpPlaceData placeData;
  placeData.resetWithContext(getContextID());
  placeData.setDefaultText(getDefaultText());
  int32_t count = 0;
  placeData.setDeleteBefore(getIntAttribute(kDeleteBeforeKey, count));
  placeData.setDeleteAfter(getIntAttribute(kDeleteAfterKey, count));
  return placeData;
}

std::wstring dtpRef::getTagText() const { return toString(0); }

dtpAttribID dtpRef::getAttribID() const { return dtpAttribID(); }
dtpContextID dtpRef::getContextID() const { return dtpContextID(); }
dtpContextID dtpRef::getVersionContextID() const { return dtpContextID(); }
bool dtpRef::setContextID(const dtpContextID&) { return false; }
bool dtpRef::setVersionContextID(const dtpContextID&) { return false; }
dtpWorkspaceID dtpRef::getWorkspaceID() const { return dtpWorkspaceID(); }
bool dtpRef::setWorkspaceID(const dtpWorkspaceID&) { return false; }
bool dtpRef::setObjectRef(const dtpZOLTObjectRef&) { return false; }
dtpZOLTObjectRef dtpRef::getObjectRef() const { return dtpZOLTObjectRef(); }
std::wstring dtpRef::getVersionID() const { return std::wstring(); }
bool dtpRef::setVersionID(const std::wstring&) { return false; }
bool dtpRef::process(dtpZOLTTextIterator*, dtpPageItemText*, bool) { return true; }
bool dtpRef::canWriteBack() const { return false; }
std::vector<std::wstring> dtpRef::splitValues(const std::wstring& text) const { return {text}; }
bool dtpRef::hasContent(dtpPageItemText*) { return false; }
// Unless a subclass overrides it, the question passes down the chain of pending children, and a
// reference without one counts as complete.
bool dtpRef::isPlaceComplete() const { return !fPendingChild || fPendingChild->isPlaceComplete(); }
void dtpRef::updateAfterMove(dtpPageItemText*) {}

bool dtpRef::continuePlace(dtpPageItemText* item) {
  return fPendingChild ? fPendingChild->continuePlace(item) : isPlaceComplete();
}

std::wstring dtpRef::getPlacedValue() const { return std::wstring(); }

bool dtpRef::collectHiddenRefData(dtpZOLTTextIterator*, dtpPageItemText*, dtpFrameUpdateItem&) { return false; }

const std::wstring& dtpRef::getDefaultText() const { return getAttributeRef(kDefaultTextKey); }
const std::wstring& dtpRef::getTextDeleted() const { return getAttributeRef(kTextDeletedKey); }

// Changes the attribute alone. deleteRefText calls this before it inserts the new marker, so that
// the marker carries the removed text.
void dtpRef::setTextDeleted(const std::wstring& text) {
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, "dtpRef", "Set text deleted to %ls\n", text.c_str());
  setAttribute(kTextDeletedKey, text);
}

// A backslash already in the text is copied unchanged; just the brackets gain one, so five
// characters with two brackets among them become seven.
std::wstring dtpRef::escapeTaggedText(const std::wstring& text) {
  std::wstring result;
  result.reserve(text.size());
  for (wchar_t c : text) {
    if (c == L'<' || c == L'>') result.push_back(L'\\');
    result.push_back(c);
  }
  return result;
}

dtpZOLTObjectRef dtpRef::getObjectRefFromAttributes(const std::wstring& idKey, const std::wstring& typeKey) const {
  return dtpZOLTObjectRef(*this, idKey, typeKey);
}
