/*
 * Puts the value of an attribute tag into a story and brings it up to date on later passes.
 * process first lets the action and the frame's link data change the tag, then gets the value and
 * compares it with what was placed before. From there one path runs: bring hidden text back,
 * rewrite or insert the value, leave a bare tag, hide the tag with its neighbours, or rewrite the
 * tag alone. Story edits stand between suspend and resume of the iterator, and positions read
 * before an edit hold only for text in front of it.
 */
#include <memory>
#include <string>
#include <vector>

#include "dtpAttributeValue.h"
#include "dtpDiagnosticInfo.h"
#include "dtpLogFunctions.h"
#include "dtpPageItemAssetNew.h"
#include "dtpPageItemText.h"
#include "dtpPageItemTextHelper.h"
#include "dtpTextRef.h"
#include "dtpUpdateCounts.h"
#include "dtpZOLTTextIterator.h"
#include "inZOLTPageFactory.h"

namespace {
const wchar_t* const kSeparatorKey = L"RS";
const wchar_t* const kTextDeletedKey = L"DELT";
// Stands in the value text where an inline asset goes.
const std::wstring kInlineAssetMarker = L"VEMRA.InlineAsset";

void countTextUpdate() { dtpUpdateCounts::getInstance().incrementCount(dtpUpdateCounts::kTextUpdate); }

bool isExportData(const dtpAttribID& id) { return id.getID() == dtpAttribID::pseudoExportData().getID(); }

int64_t storyEnd(dtpPageItemTextHelper& textHelper) {
  int64_t start = 0, end = 0, story = 0;
  textHelper.getTextRange(start, end, story);
  return story;
}

// Where the markers stand behind the tag start, searching on one character behind each hit.
std::vector<int64_t> markerOffsets(dtpPageItemTextHelper& textHelper, int64_t tagStart) {
  // The offsets count from tagStart, not from the start of the story, and come out in ascending
  // order, which the back-to-front work below relies on.
  const std::wstring text = textHelper.getTextChars(tagStart, storyEnd(textHelper));
  std::vector<int64_t> offsets;
  for (std::size_t at = text.find(kInlineAssetMarker); at != std::wstring::npos;
       at = text.find(kInlineAssetMarker, at + 1))
    offsets.push_back(int64_t(at));
  return offsets;
}
// Each asset goes in place of its marker, from the last to the first; assets
// without a marker go behind the tag start, markers without an asset go.
void placeInlineAssets(dtpPageItemText& item, const std::vector<dtpAssetDetail>& assets, int64_t tagStart,
                       const dtpContextID& context, const dtpWorkspaceID& workspace, const std::wstring& version) {
  dtpPageItemTextHelper& textHelper = *item.getTextHelper();
  std::vector<int64_t> offsets = markerOffsets(textHelper, tagStart);
  // A mismatch is only logged; the loops below still deal with surplus assets and surplus markers.
  if (offsets.size() != assets.size())
    dtpLogMessage(DTP_SRC, kLogError, "Found %d inline asset markers but have %d asset details to insert.",
                  int(offsets.size()), int(assets.size()));
  const int64_t markerLength = int64_t(kInlineAssetMarker.size());
  // Going backwards keeps the smaller offsets true while text is removed: with markers at 10 and
  // 40, taking the 17 characters out at 40 leaves 10 where it was. With three assets for two
  // markers, the last two assets get the markers and the first goes to tagStart + 1.
  for (auto asset = assets.rbegin(); asset != assets.rend(); ++asset) {
    std::unique_ptr<dtpPageItemAssetNew> inlineItem = inZOLTPageFactory::createPageItemAssetNew();
    int64_t position = tagStart + 1;
    if (!offsets.empty()) {
      position = tagStart + offsets.back();
      offsets.pop_back();
      textHelper.deleteText(position, position + markerLength);
    }
    // The marker is already gone here, so when no item could be created the asset is left out and
    // no marker text stays in the story.
    if (inlineItem)
      inlineItem->createInlineAsset(&item, int32_t(position), context, workspace, version, 100.0, *asset, 5);
  }
  // What remains are the leading markers, since the assets were paired from the end.
  for (auto offset = offsets.rbegin(); offset != offsets.rend(); ++offset)
    textHelper.deleteText(tagStart + *offset, tagStart + *offset + markerLength);
}
}  // namespace

// Returns false without an iterator or text helper, when a nested reference fails, or when the
// story refuses a new reference. True also covers passes that found nothing to do.
bool dtpTextRef::process(dtpZOLTTextIterator* iterator, dtpPageItemText* item, bool) {
  dtpPageItemTextHelper* textHelper = item ? item->getTextHelper() : nullptr;
  if (!iterator || !textHelper) return false;

  // Kept from the start, because the choice between rewriting and inserting depends on the form
  // the tag had before this pass edited anything.
  const int tagForm = iterator->getState();
  const bool attributeOnly = getAttributeRef(L"OT") == L"Attribute";
  const bool changed = performAction(item, this, attributeOnly ? kKeepObject : 0);
  const int64_t tagStart = iterator->getTagStart();
  int64_t tagEnd = iterator->getPosition();
  dtpDiagnosticInfo diagnostic(L"Process ZOLTREF");
  takeLinkDataTarget(item);
  const std::wstring separator = unescapeText(kSeparatorKey);

  // Hidden with its neighbours: back when the value returns.
  if (tagForm == dtpZOLTTextIterator::kHostTag && !getTextDeleted().empty()) {
    // Still hidden means that neither the server value nor the default text has anything to show;
    // either one is enough to bring the text back.
    std::wstring text = getValue(item).getValueString(separator, true);
    if (text.empty()) text = getDefaultText();
    if (!text.empty()) {
      restoreTextDeleted(iterator, tagStart, item, true);
      return true;
    }
    if (changed) {
      // The copy of the own tag in the deleted text follows the changes.
      std::wstring deleted = getTextDeleted();
      const std::size_t from = deleted.find(L"\\<" + getTagName());
      // A missing opening is passed on as npos, so the one test below catches a missing start and
      // a missing end.
      const std::size_t to = from == std::wstring::npos ? from : deleted.find(L"/\\>", from);
      if (to == std::wstring::npos) {
        dtpLogMessage(DTP_SRC, kLogError, "Failed to find tag in deleted text!!! %ls\n", deleted.c_str());
      } else {
        // The copy drops DELT, otherwise the tag inside the deleted text would itself carry that
        // whole text, and grow with each change.
        dtpTextRef copy(*this, nullptr);
        copy.removeAttribute(kTextDeletedKey);
        // The 3 takes in the closing mark itself: an opening at 5 and a closing mark at 25 replace
        // 23 characters, 5 to 27.
        deleted.replace(from, to + 3 - from, escapeTaggedText(copy.getTagText()));
        setTextDeleted(deleted);
      }
      iterator->suspend();
      textHelper->updateTagging(*this, tagStart);
      iterator->resume(-1);
    }
    return true;
  }

  // References nested in the placed text.
  if (tagForm == dtpZOLTTextIterator::kHostTag && contentEnd > contentStart) {
    iterator->suspend();
    const bool processed = processRange(tagStart + contentStart, tagStart + contentEnd, item);
    iterator->resume(-1);
    if (!processed) return false;
    // Nested references may have made the text longer or shorter, so the end read at the start no
    // longer holds.
    tagEnd = iterator->getPosition();
  }

  std::wstring text;
  dtpAttributeValue value;
  bool valueChanged = false;
  const bool updatesValues = !item->isDontUpdateValue();
  if (!updatesValues) {
    fHasContent = tagForm == dtpZOLTTextIterator::kHostTag;
  } else {
    value = getValue(item);
    // With bit 10 set the text stays empty and even the default text is passed over, so PV is set
    // from an empty text.
    if (!item->isStateBit10Set()) {
      text = value.getValueString(separator, true);
      if (text.empty()) text = getDefaultText();
    }
    fHasContent = !text.empty();
    // Compared in the form PV keeps.
    const std::wstring placed = getPlacedValue();
    setPlacedValue(text);
    valueChanged = getPlacedValue() != placed;
  }
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, "dtpTextRef::process", "  TextIndex %d, Attr value %ls\n", int(tagEnd),
                        text.c_str());
  const bool somethingToDo = changed || item->isForcedUpdate() || valueChanged;
  const bool exportData = isExportData(getAttribID());
  const std::wstring& style = value.paraStyleName;

  // With value updates off this branch is taken as well, so such an item does not reach the hiding
  // code below.
  if (fHasContent || !updatesValues) {
    const bool hasAssets = !value.assets.empty();
    // This form of the text is for insertion only; PV was set above from the form got with true.
    // It also replaces a default text chosen there.
    if (hasAssets) text = value.getValueString(separator, false);
    bool placedText = false;
    iterator->suspend();
    if (tagForm == dtpZOLTTextIterator::kHostTag) {
      if (somethingToDo) {
        // With updates off valueChanged stays false, so only the tagging is rewritten and the
        // standing text is left alone. With updates on, an unchanged value is still placed again
        // unless bit 7 is set.
        if (valueChanged || (!item->isStateBit7Set() && updatesValues)) {
          if (exportData) {
            textHelper->insertIndexExport(text, *this, tagStart, tagEnd);
          } else if (!hasAssets) {
            if (!style.empty()) textHelper->applyStyle(style, tagStart, tagEnd);
            textHelper->modifyResolvedAttrib(text, *this, tagStart, tagEnd);
          } else {
            textHelper->deleteText(tagStart, tagEnd);
            textHelper->insertMarkedText(text, *this, tagStart);
          }
          placedText = true;
        } else {
          textHelper->updateTagging(*this, tagStart);
        }
        countTextUpdate();
      }
    } else {
      if (!style.empty()) textHelper->applyStyle(style, tagEnd, tagEnd + 1);
      bool inserted = false;
      if (exportData) {
        inserted = textHelper->insertIndexExport(text, *this, tagStart, tagEnd);
      } else if (text.rfind(L"<p", 0) != 0 && text.rfind(L"<P", 0) != 0) {
        diagnostic.addMessage(L"ref resolves, insert then delete %ls, %d-%d", text.c_str(), int(tagStart), int(tagEnd));
        // Inserting behind the tag first leaves its range valid for the deletion: for a tag at 100
        // to 140 the value goes in at 140, then 100 to 140 is removed and the value starts at 100.
        inserted = textHelper->insertMarkedText(text, *this, tagEnd);
        textHelper->deleteText(tagStart, tagEnd);
      } else {
        // A paragraph tag must start where the tag stood.
        diagnostic.addMessage(L"ref resolves, delete then insert %d-%d, %ls", int(tagStart), int(tagEnd), text.c_str());
        textHelper->deleteText(tagStart, tagEnd);
        inserted = textHelper->insertMarkedText(text, *this, tagStart);
      }
      // A new reference the story refused is not in the story: answering true
      // and counting it reported a placement that never happened as done.
      if (tagForm == dtpZOLTTextIterator::kNoTag && !inserted) {
        iterator->resume(-1);
        return false;
      }
      placedText = true;
      countTextUpdate();
    }
    // Only freshly placed text holds markers. After a rewrite of the tagging
    // alone the assets placed before are still there, and placing them again
    // added one more anchored frame of each at every pass.
    if (placedText)
      placeInlineAssets(*item, value.assets, tagStart, getContextID(), getWorkspaceID(), getVersionID());
    iterator->resume(-1);
    return true;
  }

  if (tagForm != dtpZOLTTextIterator::kHostTag && iterator->getState() == dtpZOLTTextIterator::kNoTag) {
    // New, and nothing to show yet: the tag alone keeps the place. Refused by
    // the story, nothing is placed and nothing counted.
    iterator->suspend();
    const bool inserted = textHelper->insertText(getTagText(), tagEnd, false);
    iterator->resume(-1);
    if (!inserted) return false;
    countTextUpdate();
    return true;
  }

  int64_t start = 0, end = 0;
  if (!item->isStateBit10Set() && getDeleteRange(iterator, start, end)) {
    // Taken before DELT is set below, so the copy kept in the deleted text does not contain the
    // text collected here.
    const std::wstring tagText = getTagText();
    std::wstring deleted;
    // The deleted text is built in story order. With the tag at 100 to 120 and a range of 90 to
    // 125, it is 90 to 100, then the tag with its formatting, then 120 to 125.
    if (start < tagStart) {
      deleted = textHelper->getText(start, tagStart, true);
      textHelper->stripLeadingTags(deleted, false);
    }
    // The tag goes in escaped, the form in which the hidden branch above searches for it when it
    // has to follow changes.
    textHelper->getTagFormatting(deleted, escapeTaggedText(tagText), tagStart);
    if (end > tagEnd) {
      std::wstring after = textHelper->getText(tagEnd, end, true);
      textHelper->stripLeadingTags(after, true);
      deleted += after;
    }
    // Has to be stored before the empty tag is inserted from this reference, because the story
    // loses the text in between.
    setTextDeleted(deleted);
    iterator->suspend();
    diagnostic.addMessage(L"handle no value %d-%d, %ls", int(start), int(end), tagText.c_str());
    // Both ends may move here, so the deletion, the insertion and the iterator step below work
    // with the adjusted range.
    textHelper->adjustRangeForDelete(start, end);
    diagnostic.addMessage(L"adjusted for delete");
    textHelper->deleteText(start, end);
    diagnostic.addMessage(L"deleted");
    textHelper->insertMarkedText(std::wstring(), *this, start);
    diagnostic.addMessage(L"added empty reference tag");
    if (end == tagEnd)
      iterator->resume(-1);
    else
      iterator->advanceAndResume(end - tagEnd, -1);
    countTextUpdate();
    return true;
  }

  // Reached when there is no value and no range to hide: the tag text itself is shown in place,
  // and only when something changed or an update is forced.
  if (somethingToDo) {
    const std::wstring tagText = getTagText();
    iterator->suspend();
    if (tagForm == dtpZOLTTextIterator::kHostTag) {
      textHelper->replaceResolvedAttrib(tagText, tagStart, tagEnd);
    } else {
      textHelper->replaceTagText(tagText, tagStart, tagEnd);
    }
    iterator->resume(-1);
    countTextUpdate();
  }
  return true;
}
