#pragma once
// Text references over stand-in host stories, with values from the stand-in
// server: one logged-on connection per test, a fresh document, a text item
// over one frame, and the update counts and object-retrieval caches emptied.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../dbInterface/dtpLogonTestFixture.h"
#include "../support/PageItemDocument.h"
#include "../support/StoryText.h"
#include "ITextFrame.h"
#include "dtpPageItemText.h"
#include "dtpTextRef.h"
#include "dtpUpdateCounts.h"
#include "dtpZOLTTextIterator.h"
#include "inZOLTPageFactory.h"
#include "inZOLTPageItemHelper.h"
#include "inZOLTPageItemTextHelper.h"

// A text item whose pass state a test sets.
class TextRefItem : public dtpPageItemText {
 public:
  explicit TextRefItem(const UIDRef& frame)
      : dtpPageItemText(new inZOLTPageItemHelper(frame), new inZOLTPageItemTextHelper(frame), nullptr) {}
  using dtpPageItemText::fPassFlag;
  using dtpPageItemText::fState;
  using dtpPageItemText::fVersion;
};

class TextRefTest : public dtpLogonTestFixture {
 protected:
  static constexpr const char* kService = "/IntegrationAPI/ObjectRetrievalWS";

  void SetUp() override {
    dtpLogonTestFixture::SetUp();
    startLog({{"dtpTextRef::process", "debug"},
              {"dtpRef", "debug"},
              {sourceCategory("generic/dtpTextRefPlace.cpp"), "error"}});
    ASSERT_TRUE(logon());
    dtpUpdateCounts::resetForTesting();
    doc = std::make_unique<PageItemDocument>("textref");
    zhost::testing::clearAlerts();
  }
  void TearDown() override {
    item.reset();
    doc.reset();
    dtpUpdateCounts::resetForTesting();
    dtpLogonTestFixture::TearDown();
  }

  // A frame holding the text and the item over it.
  TextRefItem& story(const std::string& text) {
    frame = zhost::Text::createTextFrame(doc->spreadLayer(), PMRect(10, 20, 590, 400), {});
    if (!text.empty()) zhost::Text::insert(zhost::Text::story(frame), 0, text);
    item = std::make_unique<TextRefItem>(frame);
    return *item;
  }
  dtpPageItemTextHelper& helper() { return *item->getTextHelper(); }

  // An iterator standing on the first tag of the story; null when there is none.
  std::unique_ptr<dtpZOLTTextIterator> firstTag() {
    std::unique_ptr<dtpZOLTTextIterator> iterator = inZOLTPageFactory::createTextIterator(&helper());
    if (!iterator || iterator->next() == dtpZOLTTextIterator::kNoTag) return nullptr;
    return iterator;
  }
  // Processes the first tag of the story as a text reference.
  bool processFirst() {
    std::unique_ptr<dtpZOLTTextIterator> iterator = firstTag();
    if (!iterator) return false;
    dtpTextRef ref(*iterator, nullptr);
    return ref.process(iterator.get(), item.get(), false);
  }
  // The attributes of the first tag as they stand in the story.
  dtpTextRef firstRef() {
    std::unique_ptr<dtpZOLTTextIterator> iterator = firstTag();
    return iterator ? dtpTextRef(*iterator, nullptr) : dtpTextRef(nullptr);
  }
  int firstTagState() {
    std::unique_ptr<dtpZOLTTextIterator> iterator = firstTag();
    return iterator ? iterator->getState() : dtpZOLTTextIterator::kNoTag;
  }

  // The story without its final return, host markers shown as '|'.
  std::string storyText() const {
    return shownStoryText(frame);
  }
  // The text updates counted so far, as the counts report them (only text is counted here).
  static int textUpdates() {
    zhost::testing::clearAlerts();
    dtpUpdateCounts::getInstance().logUpdates(true);
    if (zhost::testing::alerts().empty()) return -1;
    const std::string& text = zhost::testing::alerts().back().text;
    const std::size_t end = text.find_last_of("0123456789");
    if (end == std::string::npos) return -1;
    const std::size_t start = text.find_last_not_of("0123456789", end);
    return std::stoi(text.substr(start == std::string::npos ? 0 : start + 1, end - start));
  }

  // The next object requests get one product with the attribute values given as XML.
  void answerProduct(const std::string& id, const std::string& attributes, int times = 1) {
    server->answerRaw(
        kService,
        ZoltTestServer::envelope("<obj:getObjectListResponse><result><value objectType=\"Product\"><status>OK"
                                 "</status>" +
                                 attributes + "<contextID>EN</contextID><objectID>" + id +
                                 "</objectID><workspaceID>Main</workspaceID></value></result>"
                                 "</obj:getObjectListResponse>"),
        times);
  }
  static std::string attribute(const std::string& id, const std::string& value) {
    return "<attributes><attribID>" + id + "</attribID><attribValue>" + value + "</attribValue></attributes>";
  }

  std::unique_ptr<PageItemDocument> doc;
  UIDRef frame;
  std::unique_ptr<TextRefItem> item;
};
