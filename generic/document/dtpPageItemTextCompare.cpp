/*
 * Compares the references of a story with database values, reports what the text places, and turns
 * plain text that matches an object's attribute values into tags. The walks over a story use a tag
 * iterator and createRef, whose null answer means that a tag has no reference to work with.
 * getUpdateData collects the record of what the references show, and compareFrameUpdateDataWithDB
 * judges one item of such a record. convertToTemplate lets findAttributeValue cut the text into
 * segments, then rewrites the story from its end to its start.
 */
#include <cwctype>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "dtpAttributeValue.h"
#include "dtpCellOrigin.h"
#include "dtpConvDetail.h"
#include "dtpConvInterface.h"
#include "dtpFrameUpdateData.h"
#include "dtpLog.h"
#include "dtpLogFunctions.h"
#include "dtpObjectDetail.h"
#include "dtpPageItemIterator.h"
#include "dtpPageItemIteratorFilter.h"
#include "dtpPageItemSections.h"
#include "dtpPageItemText.h"
#include "dtpPageItemTextHelper.h"
#include "dtpPlaceData.h"
#include "dtpQueryHolder.h"
#include "dtpRef.h"
#include "dtpTableRef.h"
#include "dtpTextRef.h"
#include "dtpVersionedRef.h"
#include "dtpXMLElement.h"
#include "dtpZOLTPageItemDataHolder.h"
#include "dtpZOLTPlaceDataHolder.h"
#include "dtpZOLTTextIterator.h"
#include "inZOLTPageFactory.h"

namespace {

// Removes every occurrence, each search starting where the last removal was.
// The text is built anew: erasing in place moves the rest of a story-long
// value once for every tag.
bool removeAll(std::wstring& text, const std::wstring& part) {
  // The part must not be empty, or the search would never advance; the callers here pass at least
  // the brackets. Removing "ab" from "xabyab" gives "xy". Text joined by a removal is not searched
  // again, so "aabb" becomes "ab" and stays so.
  std::size_t from = 0;
  std::size_t at = text.find(part);
  if (at == std::wstring::npos) return false;
  std::wstring kept;
  kept.reserve(text.size());
  for (; at != std::wstring::npos; at = text.find(part, from)) {
    kept.append(text, from, at - from);
    from = at + part.size();
  }
  kept.append(text, from, std::wstring::npos);
  text = std::move(kept);
  return true;
}

// The anchored children of the item that a cell's description takes in.
template <typename Action>
void forEachAnchoredChild(const dtpPageItem* item, Action action) {
  const dtpPageItemIteratorFilter filter(true, true, true, true, true, false, true, false, false, false);
  std::unique_ptr<dtpPageItemIterator> children = inZOLTPageFactory::createChildIterator(filter, item);
  while (children && children->next()) {
    std::unique_ptr<dtpPageItem> child(children->getCurrentItem());
    // An anchored item of a kind the page items do not know comes as none.
    if (child) action(*child);
  }
}

}  // namespace

dtpFrameUpdateData dtpPageItemText::getUpdateData(dtpQueryHolder& queryHolder, bool writeback) {
  dtpFrameUpdateData record = dtpPageItem::getUpdateData(queryHolder, writeback);
  std::unique_ptr<dtpZOLTTextIterator> iterator =
      textHelper ? inZOLTPageFactory::createTextIterator(textHelper) : nullptr;
  while (iterator && iterator->next() != dtpZOLTTextIterator::kNoTag) {
    // Only host-tagged values can be written back.
    if (writeback && iterator->getState() != dtpZOLTTextIterator::kHostTag) continue;
    bool skipped = false;
    std::unique_ptr<dtpRef> ref = createRef(*iterator, skipped, nullptr);
    if (ref) ref->getUpdateData(record, queryHolder, iterator.get(), this, iterator->getTagStart(), writeback);
  }
  // The last part of a template section speaks for the whole section, so that
  // objects added to or removed from it are seen.
  const dtpZOLTPageItemDataHolder link = getVersionedZOLTPageItemData();
  const dtpAttribID::SourceRefID sourceRef = link.A.getSourceRefID();
  // An item without a source reference ID, or one that is not the last part, stops here. Otherwise
  // the section would be entered once for every part.
  if (sourceRef.getID().empty() || !isLastSectionPart(this)) return record;
  dtpZOLTPageItemDataHolder section(link);
  // The section is queried under the link's PO, while the set holds the O of each part; an object
  // shown by several parts counts once.
  section.O = link.PO;
  std::set<dtpZOLTObjectRef> shown;
  for (const auto& part : collectSectionParts(this, false)) shown.insert(part->getZOLTPageItemData().O);
  queryHolder.addPageItemData(section, getPlaceDataHolder().PL);
  queryHolder.leave(section);
  record.addTemplateSectionUpdate(section.getContextID(), section.getWorkspaceID(), section.O, shown, sourceRef, true,
                                  -1, -1);
  return record;
}

// True means that there is nothing to report: the values agree, or there is nothing to compare
// them with, such as no text helper, no tag in the range or no reference. False means a
// difference.
bool dtpPageItemText::compareFrameUpdateDataWithDB(dtpFrameUpdateData& updateData, dtpFrameUpdateItem& item,
                                                   const dtpObjectDetail& objectDetail, bool withConversions) {
  if (!textHelper) return true;
  if (item.kind == dtpFrameUpdateItem::kTable) {
    dtpTable table;
    // The reference is built from an empty element merely to reach getValue; object, attribute and
    // version all come in as arguments.
    dtpTableRef ref(dtpXMLElement(), nullptr);
    ref.getValue(table, objectDetail.contextID, objectDetail.workspaceID, objectDetail.objectRef, item.attribute, this,
                 updateData.defaultVersion);
    // The cells are not compared here: a table with at least one column and one row answers false,
    // an empty one true.
    return table.fColumns.empty() || table.fRows.empty();
  }
  if (item.kind == dtpFrameUpdateItem::kCondRef) {
    if (withConversions) return true;
    std::unique_ptr<dtpZOLTTextIterator> iterator = inZOLTPageFactory::createTextIterator(textHelper);
    if (!iterator) return true;
    // The iterator is narrowed to the item's own range, so that next stops at the tag the item was
    // recorded for and not at the first one of the story.
    iterator->setStart(item.start);
    iterator->setEnd(item.end);
    if (iterator->next() == dtpZOLTTextIterator::kNoTag) {
      dtpLogErrorAlert(DTP_SRC, "dtpPageItemText - COND_REF not found.");
      return true;
    }
    bool skipped = false;
    std::unique_ptr<dtpRef> ref = createRef(*iterator, skipped, nullptr);
    // A tag no reference is made for has nothing to compare.
    if (!ref) return true;
    return ref->collectHiddenRefData(iterator.get(), this, item);
  }
  // The fetched value stays in the item, so a second call can use it again. A value that is empty
  // in the database is fetched anew each time.
  if (item.databaseValue.empty()) {
    item.databaseValue = dtpTextRef::getDBValueText(objectDetail.workspaceID, objectDetail.contextID,
                                                    objectDetail.objectRef, item.attribute, updateData.defaultVersion,
                                                    item.separator, item.failText, getPlaceDataHolder().PL);
  }
  if (withConversions) {
    std::wstring value = item.databaseValue;
    bool removed = false;
    for (const dtpConvDetail& entry : dtpConvInterface::getInstance().getConvDetailList()) {
      // Only named entries with neither a start nor a stop conversion lose their tags. An empty
      // name would strip bare bracket pairs out of the value.
      if (!entry.convStart.empty() || !entry.convStop.empty() || entry.name.empty()) continue;
      // The operator |= does not short-circuit, so all three forms of the tag are removed even
      // when the first was already found.
      removed |= removeAll(value, L"<" + entry.name + L">");
      removed |= removeAll(value, L"</" + entry.name + L">");
      removed |= removeAll(value, L"<" + entry.name + L"/>");
    }
    if (removed) item.databaseValue = value;
    bool converted = false;
    // The placed text is retagged against the database value, so the stripping above has to be
    // finished first.
    std::wstring retagged = textHelper->retagText(item.placedValue, item.databaseValue, converted);
    if (!converted) {
      // A text the converter refuses has no server markup: it is neither
      // listed as changed nor written back over the server value.
      dtpLogMessage(DTP_SRC, kLogError, "%ls of %ls not compared: its text cannot be converted",
                    item.attribute.getID().c_str(), objectDetail.objectRef.toString().c_str());
      return true;
    }
    // The item keeps the retagged text, so the caller sees the form that was compared and not the
    // one read from the page.
    item.placedValue = std::move(retagged);
  }
  return item.databaseValue == item.placedValue;
}

void dtpPageItemText::getMountedLayerVersionData(dtpLayerVersionMap& layerMap) {
  if (!textHelper) return;
  const std::wstring layerName = getLayerName();
  std::unique_ptr<dtpZOLTTextIterator> iterator = inZOLTPageFactory::createTextIterator(textHelper);
  if (!iterator) return;
  while (iterator->next() != dtpZOLTTextIterator::kNoTag) {
    bool skipped = false;
    std::unique_ptr<dtpRef> ref = createRef(*iterator, skipped, nullptr);
    // The cast of a null reference is null too, so left-out tags and references without a version
    // drop out at the same test.
    auto* versioned = dynamic_cast<dtpVersionedRef*>(ref.get());
    if (!versioned) continue;
    if (!versioned->getVersionID().empty()) {
      dtpPageItem::setLayerMap(*versioned, layerMap, layerName);
    } else if (dtpLog::getInstance().isEnabled(kLogDebug, "getMountedLayerVersionData")) {
      dtpLogCategoryMessage(DTP_SRC, kLogDebug, "getMountedLayerVersionData", "reference skipped - invalid %ls/%ls\n",
                            layerName.c_str(), versioned->getOpenTagText().c_str());
    }
  }
}

dtpTable::Cell dtpPageItemText::getTableCell() {
  dtpTable::Cell cell = dtpPageItem::getTableCell();
  std::vector<dtpCellOrigin> origins = getPageItemRefs();
  // Origins supplied by the text helper take precedence: the typed cell uses them alone, and the
  // references below then add only to the content.
  cell.fTyped = !origins.empty();
  std::unique_ptr<dtpZOLTTextIterator> iterator =
      textHelper ? inZOLTPageFactory::createTextIterator(textHelper) : nullptr;
  if (iterator) {
    int64_t start = 0, end = 0, storyEnd = 0;
    textHelper->getTextRange(start, end, storyEnd);
    std::wstring content;
    // A cell's text starts inside the table's story, behind the texts before it.
    int64_t last = start;
    while (iterator->next() != dtpZOLTTextIterator::kNoTag) {
      // The content alternates between story text and placed values. With start 10, a tag starting
      // at 14, the iterator then at 30 and the story end at 33, it is characters 10 to 14, the
      // placed value, then 30 to 33.
      content += textHelper->getTextChars(last, iterator->getTagStart());
      // This moves on before the reference is tested, so a tag without one adds neither a value
      // nor its own characters to the content.
      last = iterator->getPosition();
      bool skipped = false;
      std::unique_ptr<dtpRef> ref = createRef(*iterator, skipped, nullptr);
      if (!ref) continue;
      content += ref->getPlacedValue();
      if (!cell.fTyped)
        cell.fOrigins.emplace_back(ref->getObjectRef(), ref->getAttribID(), int(ref->contentStart),
                                   int(ref->contentEnd), 0, std::wstring(), std::wstring());
    }
    if (last < storyEnd) content += textHelper->getTextChars(last, storyEnd);
    cell.fContent = content;
  }
  if (cell.fTyped) cell.fOrigins = origins;
  forEachAnchoredChild(this, [&cell](dtpPageItem& child) {
    dtpTable::Cell childCell = child.getTableCell();
    // An untyped cell takes over all origins of the child. A typed cell keeps its list as it is
    // and only adds the assets of the child's first origin to its own first origin.
    if (!cell.fTyped) {
      cell.fOrigins.insert(cell.fOrigins.end(), childCell.fOrigins.begin(), childCell.fOrigins.end());
    } else if (!cell.fOrigins.empty() && !childCell.fOrigins.empty()) {
      auto& assets = cell.fOrigins.front().assets;
      assets.insert(assets.end(), childCell.fOrigins.front().assets.begin(), childCell.fOrigins.front().assets.end());
    }
  });
  // The list is never empty on return: a cell without any origin gets one blank entry.
  if (cell.fOrigins.empty())
    cell.fOrigins.emplace_back(dtpZOLTObjectRef(), dtpAttribID(), 0, 0, 0, std::wstring(), std::wstring());
  return cell;
}

void dtpPageItemText::convertToTemplate(const dtpObjectDetail& object, const std::wstring& fillColour, int& made,
                                        int& framesLeft, int& charsLeft) {
  // Counts the frame as left over and colours it. This happens when there is no text to convert or
  // when no tag was put in; the counters are added to, not reset, so they can run over several
  // frames.
  auto leftOver = [&] {
    framesLeft += 1;
    applyColour(fillColour, 100);
  };
  if (!textHelper) return leftOver();
  int64_t frameStart = 0, frameEnd = 0, storyEnd = 0, start = 0;
  textHelper->getTextRange(frameStart, frameEnd, storyEnd, &start);
  std::wstring text = textHelper->getTextChars(start, storyEnd);
  if (text.empty()) return leftOver();
  // One character replaces one character, so the segment lengths still match positions in the
  // story.
  for (wchar_t& c : text)
    if (c == L'\r') c = L'\n';

  SegmentList segments{{text, dtpAttribID()}};
  // The values are tried in list order and an earlier one keeps what it has claimed, since later
  // ones search only the plain segments. The loop ends once no plain text is left.
  for (const dtpAttributeValue& value : object.attributeValues) {
    if (findAttributeValue(segments, value.getValueString(L", ", true), value)) break;
  }

  struct Item {
    std::wstring text;
    dtpAttribID attribID;
    int64_t start;
    int64_t end;
  };
  std::vector<Item> items;
  int64_t at = start;
  // Positions follow from the lengths alone, so the segments must still be in story order and
  // complete. From start 5, lengths 3 and 4 give 5 to 8 and 8 to 12.
  for (const Segment& segment : segments) {
    const auto length = int64_t(segment.text.size());
    items.push_back({segment.text, segment.attribID, at, at + length});
    at += length;
  }

  bool converted = false;
  // From the last to the first, so each change lies behind the items still to come.
  for (auto item = items.rbegin(); item != items.rend(); ++item) {
    if (item->attribID.isEmpty()) {
      // Plain text stays as it is and only its visible characters are counted: "Red 7" adds 4.
      for (wchar_t c : item->text)
        if (!std::iswspace(c)) ++charsLeft;
      continue;
    }
    dtpPlaceData placeData;
    placeData.addAttribPlace(dtpZOLTObjectRef(), item->attribID, 1);
    std::unique_ptr<dtpRef> ref = createRefFromPlaceData(placeData);
    if (ref && ref->isValid()) {
      // The ends come from the length of the text read. Should that exceed the range up to the
      // story end, the surplus item is skipped rather than deleted past the end.
      if (item->end > storyEnd) {
        dtpLogMessage(DTP_SRC, kLogWarning, "Text range end (%d) is beyond story end (%d). Ignoring text \"%ls\".\n",
                      int(item->end), int(storyEnd), item->text.c_str());
      } else {
        const std::wstring tag = ref->getTagText();
        // The tag goes in before the old text is deleted, so a failed insertion loses nothing. For
        // an item from 8 to 12 and a tag of 20 characters, the value moves to 28 to 32 and is
        // deleted there.
        if (textHelper->insertText(tag, item->start, true)) {
          const auto tagLength = int64_t(tag.size());
          textHelper->deleteText(item->start + tagLength, item->end + tagLength);
          converted = true;
        } else {
          dtpLogMessage(DTP_SRC, kLogWarning, "Failed to insert text \"%ls\" at position %d. Ignoring text .\n",
                        tag.c_str(), int(item->start));
        }
      }
    }
    made += 1;
  }
  if (!converted) leftOver();
}

// Cutting changes neither the order nor the total text of the segments, which convertToTemplate
// relies on for its positions.
bool dtpPageItemText::findAttributeValue(SegmentList& segments, const std::wstring& value,
                                         const dtpAttributeValue& attributeValue) {
  // An empty value would match at every position without moving the search on.
  if (value.empty() || segments.empty()) return false;
  auto found = [&](const std::wstring& text) {
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, "convertToTemplate", "Found attribute value '%ls' (attrID='%ls')\n",
                          text.c_str(), attributeValue.attribID.toString().c_str());
  };
  for (auto segment = segments.begin(); segment != segments.end();) {
    if (!segment->attribID.isEmpty() || segment->text.size() < value.size()) {
      ++segment;
      continue;
    }
    std::vector<std::wstring> pieces;
    std::size_t from = 0, at = 0;
    while ((at = segment->text.find(value, from)) != std::wstring::npos) {
      // Adjacent matches, or one at the very start, must not leave an empty piece between them.
      // For "red" in "red and red" the pieces are "red", " and " and "red".
      if (at > from) pieces.push_back(segment->text.substr(from, at - from));
      pieces.push_back(value);
      from = at + value.size();
    }
    if (pieces.empty()) {
      ++segment;
      continue;
    }
    if (from < segment->text.size()) pieces.push_back(segment->text.substr(from));
    // A match always adds the value itself, so a single piece means that the whole segment is the
    // value; it is marked in place.
    if (pieces.size() == 1) {
      found(value);
      segment->attribID = attributeValue.attribID;
      ++segment;
      continue;
    }
    for (const std::wstring& piece : pieces) {
      // The comparison tells the pieces apart reliably: the text between two matches cannot
      // contain the value, or the search would have stopped there earlier.
      if (piece == value) {
        found(value);
        segments.insert(segment, Segment{piece, attributeValue.attribID});
      } else {
        dtpLogCategoryMessage(DTP_SRC, kLogDebug, "convertToTemplate",
                              "Found text range that doesn't yet have an attribute '%ls'\n", piece.c_str());
        segments.insert(segment, Segment{piece, dtpAttribID()});
      }
    }
    // Inserting into a list leaves the iterator valid, so the pieces now stand before the old
    // segment in order. Erasing it goes on to the next segment, and the new pieces are not
    // searched again.
    segment = segments.erase(segment);
  }
  // Looks at the whole list, including segments claimed by values tried earlier, so true means
  // that the text is completely covered.
  for (const Segment& segment : segments)
    if (segment.attribID.isEmpty()) return false;
  return true;
}
