/*
 * Writes a text item as markup: a link to the following frame, the part of the story this frame
 * shows, the overset rest, then the items anchored in the text. The dump asks the text helper once
 * for the story positions and hands them to a writer, which walks the tags and puts static text
 * between them. The writer runs a second time for the overflowing text when no frame follows.
 */
#include <algorithm>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

#include "dtpDumpDocumentHandler.h"
#include "dtpPageItemIDData.h"
#include "dtpPageItemIterator.h"
#include "dtpPageItemIteratorFilter.h"
#include "dtpPageItemText.h"
#include "dtpPageItemTextHelper.h"
#include "dtpRef.h"
#include "dtpZOLTStringUtils.h"
#include "dtpZOLTTextIterator.h"
#include "inZOLTPageFactory.h"

namespace {

// Writes the text of a story range: static text between the tags, the story
// references with their text, one element per run of ordinary characters.
class TextSequenceWriter {
 public:
  TextSequenceWriter(dtpPageItemText& item, dtpPageItemTextHelper& textHelper, std::ostream& out)
      : item(item), textHelper(textHelper), out(out) {}

  // The tag walk begins at base, which may lie before from, so a tag that opened in an earlier
  // frame is still met.
  void write(int64_t from, int64_t to, int64_t base) {
    std::unique_ptr<dtpZOLTTextIterator> tags = inZOLTPageFactory::createTextIterator(&textHelper);
    if (tags->getPosition() != base) tags->setPosition(base);
    int64_t cursor = from;
    for (int kind = tags->next(); kind != dtpZOLTTextIterator::kNoTag; kind = tags->next()) {
      const int64_t tagStart = tags->getTagStart();
      const int64_t tagEnd = tags->getPosition();
      // With a range of 100 to 200, a tag at 40 to 90 is passed over, while one at 80 to 120 is
      // kept for its overlap.
      if (to < tagStart || tagEnd < from) continue;
      if (cursor < tagStart) writeStatic(cursor, tagStart);
      const int64_t end = std::min(to, tagEnd);
      if (kind == dtpZOLTTextIterator::kHostTag) {
        bool skipped = false;
        std::unique_ptr<dtpRef> ref = item.createRef(*tags, skipped, nullptr);
        // Its text goes with the static text of the next gap.
        if (!ref) continue;
        // A reference at 180 to 230 in a range ending at 200 gets only 180 to 200 here; a later
        // call from 200 writes the rest.
        writeReference(*ref, std::max(tagStart, from), end);
      } else {
        writeStatic(tagStart, end);
      }
      cursor = end;
    }
    if (cursor < to) writeStatic(cursor, to);
  }

 private:
  void writeStatic(int64_t from, int64_t to) {
    for (const auto& [start, end] : textHelper.getTextRuns(from, to)) {
      out << "<STATICTEXT>" << encoded(textHelper.getText(start, end, true)) << "</STATICTEXT>\n";
    }
  }
  // Repeats the element for each run when special characters split the text. An empty range has
  // one empty run and so still yields the form without content.
  void writeReference(const dtpRef& ref, int64_t from, int64_t to) {
    for (const auto& [start, end] : textHelper.getTextRuns(from, to)) {
      const std::wstring text = textHelper.getText(start, end, true);
      if (text.empty()) {
        out << dtpZOLTStringUtils::toUTF8(ref.toString(0)) << "\n";
      } else {
        out << dtpZOLTStringUtils::toUTF8(ref.toString(1)) << encoded(text)
            << dtpZOLTStringUtils::toUTF8(ref.toString(2)) << "\n";
      }
    }
  }
  // Only content goes through here; the strings of a reference are markup already, and encoding
  // them would destroy their tags.
  static std::string encoded(const std::wstring& text) {
    return dtpZOLTStringUtils::toUTF8(dtpXMLElement::encodeEntities(text));
  }

  dtpPageItemText& item;
  dtpPageItemTextHelper& textHelper;
  std::ostream& out;
};

// The frame after the item's own in its thread; none for the last or when the
// item is not found there.
std::optional<dtpPageItemIDData> nextFrame(dtpPageItemText& item) {
  const std::vector<dtpPageItemIDData> frames = item.getPageItemDataList();
  const auto own = std::find(frames.begin(), frames.end(), dtpPageItemIDData(&item));
  // The first test must come first, since an iterator at the end may not be advanced.
  if (own == frames.end() || own + 1 == frames.end()) return std::nullopt;
  return *(own + 1);
}

}  // namespace

void dtpPageItemText::dump(dtpDumpDocumentHandler& dumper) {
  if (!textHelper) return;
  std::ostream& out = dumper.getOutputStream();
  const std::optional<dtpPageItemIDData> next = nextFrame(*this);
  if (dumper.getWriteIdentities() && next) {
    out << "<LINK NEXT=\"" << dtpZOLTStringUtils::toUTF8(next->toString()) << "\" />\n";
  }

  int64_t start = 0, end = 0, storyEnd = 0, base = 0, shownEnd = 0;
  textHelper->getTextRange(start, end, storyEnd, &base, &shownEnd);
  TextSequenceWriter text(*this, *textHelper, out);
  text.write(start, shownEnd, base);
  // Text hidden here is overset only without a next frame; otherwise that frame continues it.
  if (shownEnd < storyEnd && !next) {
    out << "<OVERSET>\n";
    text.write(shownEnd, storyEnd, base);
    out << "</OVERSET>\n";
  }

  const dtpPageItemIteratorFilter anchoredFilter(false, true, false, true, false, false, false, false, false, false);
  std::unique_ptr<dtpPageItemIterator> anchored = inZOLTPageFactory::createChildIterator(anchoredFilter, this);
  while (anchored->next()) {
    // The iterator hands over ownership, so each child is deleted after its dump.
    std::unique_ptr<dtpPageItem> child(anchored->getCurrentItem());
    if (child) dumper.dumpPageItem(*child, anchored->getTextIndex());
  }
}
