/*
 * Edits and measures a story's text through the host's text model: it inserts, replaces, deletes,
 * copies and XML-tags ranges, and works out widths and glyph areas from the composed lines.
 * Methods that need the model fetch it afresh with getTextModel and give up with false, zero or an
 * empty result when it is absent. Changes are made by processing commands. Insertions run through
 * textImportSequence, and the replace methods combine insert and delete steps whose order matters,
 * because an edit shifts the positions behind it. Edit ranges are half-open 64-bit positions,
 * narrowed by toIndex at the host calls.
 */
#include "inZOLTPageItemBaseTextHelper.h"

#include <algorithm>
#include <memory>

#include "HostRegistry.h"
#include "IGeometry.h"
#include "IIDXMLElement.h"
#include "ILayout.h"
#include "IPageItems.h"
#include "ISession.h"
#include "ITextAttributes.h"
#include "ITextFrame.h"
#include "ITextModel.h"
#include "ITextModelCmds.h"
#include "IWaxStrand.h"
#include "IXMLUtils.h"
#include "InterfacePtr.h"
#include "PMString.h"
#include "dtpCellOrigin.h"
#include "dtpLog.h"
#include "dtpLogFunctions.h"
#include "dtpPageItemIDData.h"
#include "dtpStringToZOLT.h"
#include "dtpXMLElement.h"
#include "inZOLTCommandSequence.h"
#include "inZOLTDocumentHelper.h"
#include "inZOLTHostGlue.h"
#include "inZOLTLogicUtils.h"
#include "inZOLTTextIterator.h"
#include "indtpZOLTUtils.h"

ZHOST_STRINGS({{"0xa7a00kinZOLTLogicStringKeyTextImportCmd", "Import Text"}});

namespace {
// Must stay identical to the key in the string table above, since copyRangeInto names its command
// sequence through it.
constexpr const char* kTextImportSequenceKey = "0xa7a00kinZOLTLogicStringKeyTextImportCmd";
constexpr const char* kWaxCategory = "wax";

// The queried interface arrives with a reference already added; wrapping it in InterfacePtr takes
// over that reference, so callers need no release of their own.
template <class I>
InterfacePtr<I> queryUtils() {
  return InterfacePtr<I>(static_cast<I*>(UtilsBoss::QueryUtils(PMIID(I::kDefaultIID))));
}

template <class I>
InterfacePtr<I> queryStrand(const ITextModel* model, uint32 strandClass) {
  return InterfacePtr<I>(static_cast<I*>(model->QueryStrand(ClassID(strandClass), PMIID(I::kDefaultIID))));
}

InterfacePtr<ITextModelCmds> queryModelCmds(const ITextModel* model) {
  return InterfacePtr<ITextModelCmds>(model, PMIID(ITextModelCmds::kDefaultIID));
}

// Takes over the reference of a freshly created command and releases it after processing, so a
// caller can pass the result of a command factory directly.
bool runCommand(ICommand* cmd) {
  InterfacePtr<ICommand> held(cmd);
  return inZOLTLogicUtils::processCommand(held);
}

// Host text indices are 32-bit; anything beyond is out of every story.
TextIndex toIndex(int64_t value) {
  // Clamping instead of casting matters: a plain narrowing of 4294967301 would give 5, a
  // valid-looking position, whereas here it becomes INT32_MAX. Lengths such as end - start pass
  // through here as well.
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return TextIndex(value);
}

// Reads integer attributes as reals too; other kinds count as 0, so a caller cannot tell them from
// a real zero.
double attributeReal(const AttributeValue& value) {
  switch (value.kind) {
    case AttributeValue::kReal:
      return value.real;
    case AttributeValue::kInt:
      return value.integer;
    default:
      return 0;
  }
}

// The multi-column text frame of a frame reference: the frame itself or the text frame of a column.
InterfacePtr<IMultiColumnTextFrame> queryMultiColumn(const UIDRef& frame) {
  if (!frame.GetDataBase()) return InterfacePtr<IMultiColumnTextFrame>();
  InterfacePtr<IMultiColumnTextFrame> textFrame(frame);
  if (textFrame) return textFrame;
  InterfacePtr<ITextFrameColumn> column(frame);
  // The result is empty when the reference is neither kind of frame, so callers have to test it.
  return InterfacePtr<IMultiColumnTextFrame>(column ? column->QueryMultiColumnTextFrame() : nil);
}

// Gives the positions in stored order. Missing attributes and missing tab stops both yield an
// empty list, which getParaIndents takes as the signal to look further.
std::vector<double> tabPositions(const ITextAttributes* attributes) {
  std::vector<double> positions;
  const AttributeValue* tabs = attributes ? attributes->QueryByClassID(ClassID(kTextAttrTabStopsBoss)) : nullptr;
  if (tabs)
    for (const TabStop& stop : tabs->tabStops) positions.push_back(stop.position);
  return positions;
}
}  // namespace

void inZOLTPageItemBaseTextHelper::resetPageItemTableModelIDData(const dtpPageItemIDData& id) {
  setPageItemIDData(id);
}

// Drops the imported character count; insertMarkedText is the variant that needs it.
bool inZOLTPageItemBaseTextHelper::insertText(const std::wstring& text, int64_t position, bool plain) {
  uint64_t count = 0;
  return textImportSequence(position, text, plain, count);
}

// The text has to be in the story before an element can enclose it. The element's end comes from
// the count the import reports, not from text.size(), because tags in the text need not become
// characters: position 20 with a count of 7 marks 20 to 27.
bool inZOLTPageItemBaseTextHelper::insertMarkedText(const std::wstring& text, const dtpXMLElement& tag,
                                                    int64_t position) {
  uint64_t count = 0;
  if (!textImportSequence(position, text, false, count)) return false;
  return markRange(tag, position, position + indtpZOLTUtils::asInt32(count));
}

// An empty tag reference makes the longer overload create the element by the tag's name, here with
// an empty parent reference.
bool inZOLTPageItemBaseTextHelper::markRange(const dtpXMLElement& tag, int64_t start, int64_t end) {
  return markRange(UIDRef(), tag, start, end, XMLReference(), true);
}

bool inZOLTPageItemBaseTextHelper::markRange(const UIDRef& tagObject, const dtpXMLElement& tag, int64_t start,
                                             int64_t end, const XMLReference& parent, bool flag) {
  InterfacePtr<ITextModel> model(getTextModel());
  if (!model) return false;
  InterfacePtr<IXMLElementCommands> elementUtils(queryUtils<IXMLElementCommands>());
  UIDRef story = ::GetUIDRef(model);
  XMLReference created;
  ErrorCode code =
      tagObject == UIDRef()
          ? elementUtils->CreateElement(toWideString(tag.name), story, toIndex(start), toIndex(end), parent, flag,
                                        &created)
          : elementUtils->CreateElement(tagObject.GetUID(), story, toIndex(start), toIndex(end), parent, flag,
                                        &created);
  if (!inZOLTLogicUtils::chkSuccess(code, "markRange CreateElement failed %d\n")) return false;
  InterfacePtr<IXMLAttributeCommands> xmlAttrUtils(queryUtils<IXMLAttributeCommands>());
  if (!xmlAttrUtils) {
    dtpSoftwareAssert(DTP_SRC, "xmlAttrUtils");
    return true;
  }
  bool result = true;
  UIDRef element(created.GetDataBase(), created.GetUID());
  // A failed attribute makes the result false but does not stop the loop, so the remaining
  // attributes are still attempted and the element stays.
  for (const auto& [name, value] : tag.attributes) {
    if (!inZOLTLogicUtils::chkSuccess(xmlAttrUtils->CreateAttribute(element, toWideString(name), toWideString(value), 1),
                                      "markRange CreateAttribute failed %d\n"))
      result = false;
  }
  return result;
}

void inZOLTPageItemBaseTextHelper::setElemAttributes(const IIDXMLElement* element, const dtpXMLElement& attributes) {
  if (!element) {
    dtpSoftwareAssert(DTP_SRC, "pElem");
    return;
  }
  inZOLTLogicUtils::setElementAttributes(element, attributes);
}

// Chooses between rebuilding and updating. Text that opens with a paragraph style tag replaces the
// whole range and is given a new element; other text keeps the element found at start, refreshes
// its attributes and swaps only what lies inside.
bool inZOLTPageItemBaseTextHelper::modifyResolvedAttrib(const std::wstring& text, const dtpXMLElement& attributes,
                                                        int64_t start, int64_t end) {
  if (text.rfind(L"<pstyle:", 0) == 0 || text.rfind(L"<ParaStyle:", 0) == 0) {
    if (!deleteText(start, end)) return false;
    return insertMarkedText(text, attributes, start);
  }
  InterfacePtr<ITextModel> model(getTextModel());
  if (!model) return false;
  InterfacePtr<IIDXMLElement> element(inZOLTTextIterator::queryElemAtLocation(model, toIndex(start)));
  if (!element) {
    dtpSoftwareAssert(DTP_SRC, "elem");
    return false;
  }
  setElemAttributes(element, attributes);
  // Keeps the first and last character of the range, so the element's boundaries survive. For a
  // range of 10 to 20, only 11 to 19 is replaced.
  return replaceText(text, start + 1, end - 1);
}

// Deletes the complete range, boundary characters included, and creates no element. Deleting from
// start onwards leaves start itself a valid place for the insertion.
bool inZOLTPageItemBaseTextHelper::replaceResolvedAttrib(const std::wstring& text, int64_t start, int64_t end) {
  if (!deleteText(start, end)) return false;
  return insertText(text, start, false);
}

// Inserts the new text in front of the old and only then deletes the old, so a failed insertion
// leaves the old text undeleted. A start behind the story's end is refused before anything
// changes.
bool inZOLTPageItemBaseTextHelper::replaceText(const std::wstring& text, int64_t start, int64_t end) {
  int64_t first = 0, last = 0, storyEnd = 0;
  getTextRange(first, last, storyEnd);
  if (storyEnd < start) return false;
  if (!text.empty() && !insertText(text, start, false)) return false;
  int64_t newStoryEnd = 0;
  getTextRange(first, last, newStoryEnd);
  // The growth is measured on the story because tagged text can import as a different number of
  // characters than it holds. If 5 to 8 is replaced and the story grows by 4, the old text now
  // lies at 9 to 12. Empty text gives a growth of 0, which makes this a plain delete.
  int64_t growth = newStoryEnd - storyEnd;
  return deleteText(start + growth, end + growth);
}

bool inZOLTPageItemBaseTextHelper::duplicateText(int64_t start, int64_t end, int64_t destination) {
  // Both ends of the source range are refused as destinations too: for 5 to 9, the positions 5
  // through 9 fail, while 4 and 10 are accepted.
  if (end <= start || (destination >= start && destination <= end)) return false;
  InterfacePtr<ITextModel> model(getTextModel());
  if (!model) return false;
  std::shared_ptr<TextScrap> scrap = model->CopyRange(toIndex(start), toIndex(end - start));
  InterfacePtr<ITextModelCmds> modelCmds(queryModelCmds(model));
  if (!modelCmds) {
    dtpSoftwareAssert(DTP_SRC, "textModelCmds");
    return false;
  }
  InterfacePtr<ICommand> pasteCmd(scrap ? modelCmds->PasteCmd(toIndex(destination), scrap) : nil);
  if (!pasteCmd) {
    dtpSoftwareAssert(DTP_SRC, "pasteCmd");
    return false;
  }
  inZOLTLogicUtils::processCommand(pasteCmd);
  return true;
}

// Carries the paragraph formatting found at end over to the paragraph containing start, provided
// the range covers all of that paragraph except XML markers. It deletes nothing itself and works
// on positions as they are before a deletion. If a condition is not met, the formatting stays as
// it was.
void inZOLTPageItemBaseTextHelper::adjustRangeForDelete(int64_t start, int64_t end) {
  if (start <= 0) return;
  InterfacePtr<ITextModel> model(getTextModel());
  if (!model) {
    dtpSoftwareAssert(DTP_SRC, "model");
    return;
  }
  InterfacePtr<IParagraphStrand> strand(queryStrand<IParagraphStrand>(model, kParaAttrStrandBoss));
  if (!strand) {
    dtpSoftwareAssert(DTP_SRC, "strand");
    return;
  }
  int32 length = 0;
  TextIndex paraStart = strand->FindParagraphStart(toIndex(start), &length);
  // A paragraph reaching past end keeps some of its own text, and so keeps its own formatting.
  if (paraStart + length > end) return;
  // Looks for characters of the paragraph that lie outside the range. With a paragraph from 10 to
  // 20 and a range from 11 to 20, position 10 is checked: an XML marker there is tolerated, but
  // any other character ends the method.
  for (TextIterator it(model, paraStart); !it.AtEnd() && it.Position() < paraStart + length; ++it) {
    if ((it.Position() < start || it.Position() >= end) && *it != TextChar::kXMLMarker) return;
  }
  InterfacePtr<IAttributeStrand> attributeStrand(queryStrand<IAttributeStrand>(model, kParaAttrStrandBoss));
  if (!attributeStrand) {
    dtpSoftwareAssert(DTP_SRC, "attributeStrand");
    return;
  }
  TextIndex runStart = 0;
  // runStart receives the beginning of the style run that contains end. If that run begins at or
  // before start, it already spans the range and there is nothing to carry over.
  UID style = attributeStrand->GetStyleUID(toIndex(end), &runStart);
  // Style and overrides are both read before any command runs, so applying the style cannot
  // influence what is copied.
  AttributeBossList overrides = attributeStrand->GetLocalOverrides(toIndex(end));
  if (style == kInvalidUID || runStart <= start) return;
  InterfacePtr<ITextModelCmds> modelCmds(queryModelCmds(model));
  if (!modelCmds) {
    dtpSoftwareAssert(DTP_SRC, "textModelCmds");
    return;
  }
  runCommand(modelCmds->ApplyStyleCmd(paraStart, length, style, ClassID(kParaAttrStrandBoss)));
  // Overrides go on after the style, so that they sit on top of it as they do in the paragraph
  // they came from.
  if (!overrides.empty()) runCommand(modelCmds->ApplyCmd(paraStart, length, overrides, ClassID(kParaAttrStrandBoss)));
}

// An empty range counts as success, which lets replaceText serve as a pure insertion; a reversed
// range is an error. The delete command takes a length, hence end - start.
bool inZOLTPageItemBaseTextHelper::deleteText(int64_t start, int64_t end) {
  if (start == end) return true;
  if (end < start) return false;
  InterfacePtr<ITextModel> model(getTextModel());
  if (!model) return false;
  InterfacePtr<ITextModelCmds> modelCmds(queryModelCmds(model));
  if (!modelCmds) {
    dtpSoftwareAssert(DTP_SRC, "textModelCmds");
    return false;
  }
  InterfacePtr<ICommand> cmd(modelCmds->DeleteCmd(toIndex(start), toIndex(end - start)));
  if (!cmd) {
    dtpSoftwareAssert(DTP_SRC, "cmd");
    return false;
  }
  return inZOLTLogicUtils::processCommand(cmd);
}

// Copies from this helper's model but pastes through the commands of the destination's model,
// since the two may be different stories. A missing destination or an empty or reversed range is
// silently ignored.
void inZOLTPageItemBaseTextHelper::copyRangeInto(dtpPageItemTextHelper* destination, int64_t start, int64_t end,
                                                 int64_t destinationPosition) {
  if (!destination || end <= start) return;
  InterfacePtr<ITextModel> model(getTextModel());
  InterfacePtr<ITextModel> destinationModel(destination->getTextModel());
  if (!model || !destinationModel) return;
  inZOLTCommandSequence sequence(PMString(kTextImportSequenceKey), true);
  std::shared_ptr<TextScrap> scrap = model->CopyRange(toIndex(start), toIndex(end - start));
  InterfacePtr<ITextModelCmds> modelCmds(queryModelCmds(destinationModel));
  if (!modelCmds) {
    dtpSoftwareAssert(DTP_SRC, "textModelCmds");
    return;
  }
  InterfacePtr<ICommand> pasteCmd(scrap ? modelCmds->PasteCmd(toIndex(destinationPosition), scrap) : nil);
  if (!pasteCmd) {
    dtpSoftwareAssert(DTP_SRC, "pasteCmd");
    return;
  }
  // The sequence is ended explicitly only after the paste has succeeded; the other exits leave the
  // scope without that call.
  if (inZOLTLogicUtils::processCommand(pasteCmd)) sequence.end();
}

bool inZOLTPageItemBaseTextHelper::getInheritedAttribID(dtpZOLTPageItemDataHolder&) { return false; }

int32_t inZOLTPageItemBaseTextHelper::getOversetState() { return kOversetNoHelp; }

dtpPageItem* inZOLTPageItemBaseTextHelper::createPartItem() { return nullptr; }

// Changes only the attributes of the element at position, not its text. When no element is found
// there, setElemAttributes reports it and does nothing.
void inZOLTPageItemBaseTextHelper::updateTagging(const dtpXMLElement& attributes, int64_t position) {
  InterfacePtr<ITextModel> model(getTextModel());
  if (!model) {
    dtpSoftwareAssert(DTP_SRC, "model");
    return;
  }
  InterfacePtr<IIDXMLElement> element(inZOLTTextIterator::queryElemAtLocation(model, toIndex(position)));
  setElemAttributes(element, attributes);
}

std::wstring inZOLTPageItemBaseTextHelper::getRetaggedText(int64_t start, int64_t end, const std::wstring& plainText) {
  std::wstring text = getText(start, end, true);
  // findBestMatch rewrites text in place, guided by the plain text. Its result is dropped here;
  // retagText is the variant that hands it to the caller.
  if (!text.empty()) dtpStringToZOLT::getInstance().findBestMatch(text, plainText);
  return text;
}

// Works on a copy, so the caller's tagged text stays unchanged, and converted tells whether
// findBestMatch reported success.
std::wstring inZOLTPageItemBaseTextHelper::retagText(const std::wstring& taggedText, const std::wstring& plainText,
                                                     bool& converted) {
  std::wstring text = taggedText;
  converted = dtpStringToZOLT::getInstance().findBestMatch(text, plainText);
  return text;
}

void inZOLTPageItemBaseTextHelper::tagControlCharacters(std::wstring& text) {
  dtpStringToZOLT::getInstance().replaceControlChars(text);
}

// A missing model or lock interface counts as not modifiable, so the answer is true only when the
// lock could actually be read.
bool inZOLTPageItemBaseTextHelper::canModify() {
  InterfacePtr<ITextModel> model(getTextModel());
  if (!model) return false;
  InterfacePtr<IItemLockData> lockData(model, PMIID(IItemLockData::kDefaultIID));
  if (!lockData) {
    dtpSoftwareAssert(DTP_SRC, "itemLockData");
    return false;
  }
  return !lockData->GetLock(1);
}

// Splits the range into stretches free of special characters. With ordinary text at 0 and 1,
// specials at 2 and 3, and text at 4 and 5, the range 0 to 6 gives 0 to 2 and 4 to 6. A range that
// begins with a special character yields an empty first stretch, and an empty range yields one
// empty stretch at start.
std::vector<std::pair<int64_t, int64_t>> inZOLTPageItemBaseTextHelper::getPlainTextRanges(int64_t start, int64_t end) {
  std::vector<std::pair<int64_t, int64_t>> ranges;
  InterfacePtr<ITextModel> model(getTextModel());
  if (!model) return ranges;
  int64_t runStart = start;
  int64_t reached = start;
  bool lastSpecial = false;
  for (TextIterator it(model, toIndex(start)); !it.AtEnd() && it.Position() < end; ++it) {
    UTF32TextChar c = *it;
    // Tabs, line breaks and returns are treated as ordinary text, so they do not split a stretch.
    bool special = TextChar::IsSpecial(c) && c != TextChar::kTab && c != TextChar::kLineBreak && c != TextChar::kCR;
    // Only the first of several adjacent specials closes a stretch; the rest are skipped without
    // producing empty ones.
    if (special && !lastSpecial) ranges.emplace_back(runStart, it.Position());
    if (!special && lastSpecial) runStart = it.Position();
    lastSpecial = special;
    reached = it.Position() + 1;
  }
  // Closes the stretch still open when the walk ends. reached holds the position after the last
  // character visited, so the stretch does not extend past the story even if end does.
  if (!lastSpecial) ranges.emplace_back(runStart, std::max(reached, runStart));
  return ranges;
}

std::vector<dtpCellOrigin> inZOLTPageItemBaseTextHelper::getPageItemDataList() { return {}; }

// An empty reference means there is no frame of its own: getLastShownTextIndex then falls back to
// the story's frame list, and getFrameWidth returns 0.
UIDRef inZOLTPageItemBaseTextHelper::getFrameUIDRef() { return UIDRef(); }

UIDRef inZOLTPageItemBaseTextHelper::getTableModelUIDRef() { return UIDRef(); }

XMLReference inZOLTPageItemBaseTextHelper::getFrameXMLReference() { return XMLReference(); }

// ---- measurement ----

double inZOLTPageItemBaseTextHelper::getUsedWidth() {
  InterfacePtr<ITextModel> model(getTextModel());
  if (!model) {
    dtpSoftwareAssert(DTP_SRC, "model");
    return 0;
  }
  int64_t start = 0, end = 0, storyEnd = 0;
  getTextRange(start, end, storyEnd);
  int64_t limit = storyEnd + 1;
  InterfacePtr<ITextParcelList> textParcelList(model->QueryTextParcelList(toIndex(start)));
  if (!textParcelList) {
    dtpSoftwareAssert(DTP_SRC, "textParcelList");
    return 0;
  }
  InterfacePtr<IParcelList> parcelList(textParcelList, PMIID(IParcelList::kDefaultIID));
  if (!parcelList) {
    dtpSoftwareAssert(DTP_SRC, "parcelList");
    return 0;
  }
  if (parcelList->GetParcelCount() == 0) return 0;
  // The widths below come from composed lines, which do not match the current text while the
  // parcel list is damaged, so composition has to be brought up to date first.
  if (textParcelList->GetIsDamaged()) {
    InterfacePtr<ITextParcelListComposer> composer(textParcelList, PMIID(ITextParcelListComposer::kDefaultIID));
    if (!composer) {
      dtpSoftwareAssert(DTP_SRC, "textParcelListComposer");
      return 0;
    }
    composer->RecomposeThruLastParcel();
  }
  if (dtpLog::getInstance().isEnabled(kLogDebug, kWaxCategory))
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, kWaxCategory, "called for text %ls\n",
                          getText(start, storyEnd, false).c_str());
  InterfacePtr<IParagraphStrand> strand(queryStrand<IParagraphStrand>(model, kParaAttrStrandBoss));
  if (!strand) {
    dtpSoftwareAssert(DTP_SRC, "strand");
    return 0;
  }
  InterfacePtr<IWaxStrand> waxStrand(queryStrand<IWaxStrand>(model, kWaxStrandBoss));
  if (!waxStrand) {
    dtpSoftwareAssert(DTP_SRC, "waxStrand");
    return 0;
  }
  std::unique_ptr<IWaxIterator> iterator(waxStrand->NewWaxLineIterator());
  if (!iterator) {
    dtpSoftwareAssert(DTP_SRC, "firstIterator");
    return 0;
  }
  auto paragraphEnd = [&](TextIndex at) {
    int32 length = 0;
    TextIndex first = strand->FindParagraphStart(at, &length);
    return first + length;
  };
  // The lines of table cells' texts follow the story's own lines, one cell after
  // the other: a walk stops before the first line of the next thread (a cell's
  // thread ends at the limit, the story's own text at its primary span). Walking
  // on to the limit's own line would count the next cell, or every cell of the
  // story's tables, into this text's width.
  int64_t primarySpan = model->GetPrimaryStoryThreadSpan();
  // For story text with a primary span of 100 and a storyEnd of 99, this is min(101, 100) = 100.
  // For a cell from 120 with a storyEnd of 129, it is min(131, 130) = 130.
  int64_t stop = std::min(limit + 1, start < primarySpan ? primarySpan : limit);
  double answer = 0;
  for (int32 p = 0; p < parcelList->GetParcelCount(); ++p) {
    // Parcels without text have no line to start from and would otherwise reach the missing-line
    // check, which ends the whole loop.
    if (parcelList->GetParcelTextSpan(p) <= 0) continue;
    TextIndex parcelStart = parcelList->GetParcelTextStart(p);
    double w = getParaIndents(model, parcelStart, paragraphEnd(parcelStart));
    bool freshParagraph = false;
    const IWaxLine* line = iterator->GetFirstWaxLine(parcelStart);
    if (!line) {
      dtpSoftwareAssert(DTP_SRC, "waxLine");
      break;
    }
    // The walk is bounded by stop, not by the parcel's end, so a paragraph can be summed across
    // parcels. Later parcels may visit the same lines again, which is harmless because only the
    // maximum is kept.
    for (; line && iterator->GetPosition() < stop; line = iterator->GetNextWaxLine()) {
      TextIndex lineStart = line->TextOrigin();
      if (freshParagraph) {
        w = getParaIndents(model, lineStart, paragraphEnd(lineStart));
        freshParagraph = false;
      }
      double lastWidth0 = 0, lastWidth1 = 0;
      for (int32 r = 0; r < line->GetRunCount(); ++r) {
        const IWaxRun* run = line->GetRun(r);
        w += run->GetWidth(0);
        lastWidth0 = run->GetWidth(0);
        lastWidth1 = run->GetWidth(1);
      }
      // Swaps the last run's first width for its second. Runs of 30 and 20, with a second width of
      // 18 on the last, add 48 instead of 50.
      w += lastWidth1 - lastWidth0;
      bool endsInReturn = false;
      InterfacePtr<ITextModel> lineModel(line->QueryTextModel());
      if (!lineModel) {
        dtpSoftwareAssert(DTP_SRC, "model");
      } else if (line->GetTextSpan() > 0) {
        UTF32TextChar last = *TextIterator(lineModel, lineStart + line->GetTextSpan() - 1);
        endsInReturn = last == TextChar::kCR || last == TextChar::kLineBreak;
      }
      if (endsInReturn) {
        answer = std::max(answer, w);
        // The reset waits for the next line because its indents depend on where that line starts.
        // A wrapped line leaves the flag unset, so the sum carries on.
        freshParagraph = true;
      }
    }
    // Catches text whose last line has no closing return; without this its width would be lost.
    answer = std::max(answer, w);
  }
  return answer;
}

// Gives the indent amount with which getUsedWidth starts a sum. The right indent is never added;
// it only takes part in the choice between the plain indent and the tab-based one.
double inZOLTPageItemBaseTextHelper::getParaIndents(const ITextModel* model, int64_t start, int64_t end) {
  InterfacePtr<IComposeScanner> scanner(model, PMIID(IComposeScanner::kDefaultIID));
  if (!scanner) {
    dtpSoftwareAssert(DTP_SRC, "composeScanner");
    return 0;
  }
  AttributeValue toTab;
  // The attribute's kind is not examined: a nonzero value in any of the three fields switches the
  // tab-based indent on.
  bool indentToTab = scanner->QueryAttributeAt(toIndex(std::max<int64_t>(start, 0)), ClassID(kTextAttrIndentToTabBoss),
                                               &toTab) &&
                     (toTab.boolean || toTab.integer != 0 || toTab.real != 0.0);
  InterfacePtr<ITextAttributes> storyAttributes(model, PMIID(ITextAttributes::kDefaultIID));
  if (!storyAttributes) {
    dtpSoftwareAssert(DTP_SRC, "textAttributes");
    return 0;
  }
  std::vector<double> tabs = tabPositions(storyAttributes);
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, kWaxCategory, "for range %d - %d\n", int(start), int(end));
  // Yields the value of the last run in the range. A run lacking the attribute resets it to 0, so
  // an earlier value does not linger.
  auto lastValue = [&](uint32 attribute) {
    double value = 0;
    for (const IComposeScanner::AttributeRun& run :
         scanner->QueryAttributeRuns(toIndex(start), toIndex(end), ClassID(attribute)))
      value = run.present ? attributeReal(run.value) : 0;
    return value;
  };
  double a = lastValue(kTextAttrIndentRightBoss);
  double b = lastValue(kTextAttrIndentLeftBoss);
  double c = lastValue(kTextAttrIndentFirstLineBoss);
  // Without the tab setting, or with a left indent smaller than the right one, tabs play no part.
  // A left indent of 20 and a first-line indent of -5 give 25.
  if (!indentToTab || b < a) return b - c;
  // Tab stops on the story's attributes take precedence; the paragraph style at start is consulted
  // only when there are none.
  if (tabs.empty()) {
    InterfacePtr<IAttributeStrand> paraStrand(queryStrand<IAttributeStrand>(model, kParaAttrStrandBoss));
    if (!paraStrand) {
      dtpSoftwareAssert(DTP_SRC, "paraStyleSuite");
      return 0;
    }
    UID style = paraStrand->GetStyleUID(toIndex(std::max<int64_t>(start, 0)));
    if (style != kInvalidUID) {
      InterfacePtr<ITextAttributes> styleAttributes(::GetDataBase(model), style,
                                                    PMIID(ITextAttributes::kDefaultIID));
      if (!styleAttributes) {
        dtpSoftwareAssert(DTP_SRC, "paraTextAttributes");
        return 0;
      }
      tabs = tabPositions(styleAttributes);
    }
  }
  if (!tabs.empty()) return tabs.front() - c;
  // Fallback when neither source has a tab stop: 12.7 mm is half an inch, or 36 points, so a
  // first-line indent of -5 gives 41.
  return inZOLTDocumentHelper().convertMillimetresToPoints(12.7) - c;
}

// Returns one rectangle per visible stretch of the wanted text, joining neighbours on the same
// line. Unlike the edit methods, it treats the end as inclusive, and it cuts it off at the end
// reported by getTextRange.
std::vector<dtpPageItemTextHelper::Area> inZOLTPageItemBaseTextHelper::getSpaceUsage(int64_t start, int64_t end) {
  std::vector<Area> areas;
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, "ZOLTPageItemTextHelper", "--- want area of text from %d to %d\n",
                        int(start), int(end));
  InterfacePtr<ITextModel> model(getTextModel());
  if (!model) {
    dtpSoftwareAssert(DTP_SRC, "textModel");
    return areas;
  }
  InterfacePtr<IComposeScanner> scanner(model, PMIID(IComposeScanner::kDefaultIID));
  if (!scanner) {
    dtpSoftwareAssert(DTP_SRC, "composeScanner");
    return areas;
  }
  int64_t first = 0, helperEnd = 0, storyEnd = 0;
  getTextRange(first, helperEnd, storyEnd);
  int64_t last = std::min(end, helperEnd);
  InterfacePtr<ITextParcelList> textParcelList(model->QueryTextParcelList(toIndex(start)));
  if (!textParcelList) {
    dtpSoftwareAssert(DTP_SRC, "textParcelList");
    return areas;
  }
  InterfacePtr<IWaxStrand> waxStrand(queryStrand<IWaxStrand>(model, kWaxStrandBoss));
  if (!waxStrand) {
    dtpSoftwareAssert(DTP_SRC, "waxStrand");
    return areas;
  }
  std::unique_ptr<IWaxIterator> iterator(waxStrand->NewWaxLineIterator());
  for (const IWaxLine* line = iterator ? iterator->GetFirstWaxLine(toIndex(start)) : nullptr; line;
       line = iterator->GetNextWaxLine()) {
    TextIndex lineStart = line->TextOrigin();
    // The first line returned may begin before start, so lines ending before it are skipped; the
    // first line beginning after last ends the walk.
    if (lineStart + line->GetTextSpan() <= start) continue;
    if (lineStart > last) break;
    PMPoint origin = line->GetTransform().Transform(PMPoint(0, 0));
    double h = line->GetLineHeight();
    for (int32 r = 0; r < line->GetRunCount(); ++r) {
      const IWaxRun* run = line->GetRun(r);
      TextIndex runStart = run->TextOrigin();
      if (runStart + run->GetTextSpan() <= start) continue;
      if (runStart > last) break;
      const IWaxGlyphs* glyphs = run->GetGlyphs();
      if (!glyphs) continue;
      double before = 0, wanted = 0;
      for (int32 g = 0; g < glyphs->GetGlyphCount(); ++g) {
        // Glyph g is taken to stand for the character at runStart + g. For a run at 10 with glyphs
        // 5 wide and a wanted range of 12 to 14, before becomes 10 and wanted 15, so the area
        // starts 10 into the run.
        int64_t at = runStart + g;
        if (at < start)
          before += glyphs->GetGlyphWidth(g);
        else if (at <= last)
          wanted += glyphs->GetGlyphWidth(g);
      }
      Area area;
      area.left = run->GetXPosition() + origin.X() + before;
      area.right = area.left + wanted;
      area.bottom = run->GetYPosition() + origin.Y();
      area.top = area.bottom - h;
      // The comparison is exact: a run extends an existing area only if top and bottom match and
      // it begins precisely where that area ends. Any gap starts a new area.
      auto joined = std::find_if(areas.begin(), areas.end(), [&](const Area& a) {
        return a.top == area.top && a.bottom == area.bottom && a.right == area.left;
      });
      if (joined != areas.end())
        joined->right = area.right;
      else
        areas.push_back(area);
    }
  }
  return areas;
}

// Returns the position just after the last character shown, so a frame starting at 50 with a span
// of 30 gives 80. The item's own frame decides if there is one, otherwise the last frame of the
// story. Failures return 0.
int64_t inZOLTPageItemBaseTextHelper::getLastShownTextIndex() {
  UIDRef frame = getFrameUIDRef();
  if (frame != UIDRef()) {
    InterfacePtr<IMultiColumnTextFrame> textFrame(queryMultiColumn(frame));
    if (!textFrame) {
      dtpSoftwareAssert(DTP_SRC, "textFrame");
      return 0;
    }
    return int64_t(textFrame->TextStart()) + textFrame->TextSpan();
  }
  InterfacePtr<ITextModel> model(getTextModel());
  if (!model) {
    dtpSoftwareAssert(DTP_SRC, "textModel");
    return 0;
  }
  InterfacePtr<IFrameList> frameList(model->QueryFrameList());
  if (!frameList) {
    dtpSoftwareAssert(DTP_SRC, "frameList");
    return 0;
  }
  InterfacePtr<ITextFrameColumn> lastFrame(
      frameList->GetFrameCount() > 0 ? frameList->QueryNthFrame(frameList->GetFrameCount() - 1) : nil);
  if (!lastFrame) {
    dtpSoftwareAssert(DTP_SRC, "lastFrame");
    return 0;
  }
  return int64_t(lastFrame->TextStart()) + lastFrame->TextSpan();
}

// Returns the width available to one column, not necessarily that of the whole frame. Only a frame
// with fewer than two columns and no fixed column width reports its full box.
double inZOLTPageItemBaseTextHelper::getFrameWidth() {
  UIDRef frameRef = getFrameUIDRef();
  if (frameRef == UIDRef()) return 0;
  InterfacePtr<IMultiColumnTextFrame> frame(queryMultiColumn(frameRef));
  if (!frame) {
    dtpSoftwareAssert(DTP_SRC, "geom");
    return 0;
  }
  auto boxWidth = [&](double& width) {
    InterfacePtr<IGeometry> geometry(frame, PMIID(IGeometry::kDefaultIID));
    if (!geometry) {
      dtpSoftwareAssert(DTP_SRC, "geom");
      return false;
    }
    PMRect box = geometry->GetStrokeBoundingBox();
    width = box.Right() - box.Left();
    return true;
  };
  double width = 0;
  InterfacePtr<ITextColumnSizer> columns(frame, PMIID(ITextColumnSizer::kDefaultIID));
  if (!columns || (columns->GetNumberOfColumns() < 2 && !columns->GetUseFixedColumnWidth()))
    return boxWidth(width) ? width : 0;
  if (columns->GetUseFixedColumnWidth()) return columns->GetFixedWidth();
  if (!boxWidth(width)) return 0;
  int32 n = columns->GetNumberOfColumns();
  // There is one gutter fewer than there are columns: a width of 300 with three columns and
  // gutters of 12 gives (300 - 24) / 3 = 92.
  return (width - columns->GetGutter(width) * (n - 1)) / n;
}

// Converts a dimension to points in place, with unit 3 standing for points. Zero sizes, unit 0,
// unknown units and failed lookups leave the value untouched.
void inZOLTPageItemBaseTextHelper::convertTableUnit(dtpTable::Dimension& value) {
  if (value.size == 0 || value.unit == 0 || value.unit == 3) return;
  uint32 unitClass = 0;
  switch (value.unit) {
    case 1:
      unitClass = 0x1204;
      break;
    case 2:
      unitClass = 0x1205;
      break;
    case 4:
      unitClass = 0x1202;
      break;
    default:
      return;
  }
  InterfacePtr<IMeasurementSystem> ms;
  if (ISession* session = GetExecutionContextSession())
    ms = InterfacePtr<IMeasurementSystem>(session, PMIID(IMeasurementSystem::kDefaultIID));
  if (!ms) {
    dtpSoftwareAssert(DTP_SRC, "ms");
    return;
  }
  int32 location = ms->Location(ClassID(unitClass));
  if (location < 0) return;
  InterfacePtr<IUnitOfMeasure> unit(ms->QueryUnitOfMeasure(location));
  if (!unit) return;
  value.size = unit->UnitsToPoints(value.size);
  // Size and unit change together, so a second call sees unit 3 and returns at once instead of
  // converting again.
  value.unit = 3;
}
