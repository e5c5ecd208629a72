// The page factory's look-ups of documents and page items: by identity, by a
// UID written as text, by position and layer, and the document of an item.

#include <memory>
#include <string>

#include "../support/LogFileTestFixture.h"
#include "../support/PageItemDocument.h"
#include "dtpDocument.h"
#include "dtpPageItemAssetNew.h"
#include "dtpPageItemIterator.h"
#include "inZOLTDocumentHelper.h"
#include "inZOLTPageFactory.h"
#include "inZOLTPageItemHelper.h"

// Checks how the factory turns identities, UID texts, positions, files and items into page items
// and documents. SetUp() opens one host document and wraps it in a generic document, and the tests
// add frames to it and ask the factory to find them again. Results are compared by their ID data
// or host reference, because the factory hands out new objects that cannot be compared by address.
class PageFactoryDocumentTest : public LogFileTest {
 protected:
  PageFactoryDocumentTest() : LogFileTest("zoltfactory", "factory", {{"indesign/logicCode/inZOLTPageFactory.cpp", "debug"}}) {}

  void SetUp() override {
    LogFileTest::SetUp();
    doc = std::make_unique<PageItemDocument>("factory");
    document = std::make_unique<dtpDocument>(new inZOLTDocumentHelper(doc->doc));
  }
  void TearDown() override {
    // Released before the host document its helper refers to.
    document.reset();
    doc.reset();
    LogFileTest::TearDown();
  }

  std::unique_ptr<PageItemDocument> doc;
  std::unique_ptr<dtpDocument> document;
};

TEST_F(PageFactoryDocumentTest, ItemsByIdentityAndByUIDText) {
  UIDRef frame = doc->frame(PMRect(0, 0, 10, 10));
  std::unique_ptr<dtpPageItem> byID = inZOLTPageFactory::createPageItemFromID(dtpPageItemIDData(frame));
  ASSERT_TRUE(byID);
  EXPECT_EQ(byID->getTypeName(), "ASSET");
  // ID data can be built from a host reference or from a page item, and both ways must give the
  // same identity.
  EXPECT_EQ(dtpPageItemIDData(byID.get()), dtpPageItemIDData(frame));
  // Default ID data names no item, so the factory answers with null.
  EXPECT_FALSE(inZOLTPageFactory::createPageItemFromID(dtpPageItemIDData()));

  std::wstring uid = std::to_wstring(frame.GetUID().Get());
  struct Case {
    std::wstring text;
    bool found;
  };
  // Exceeds 32 bits by exactly the frame's UID. For a UID of 200 the text is 4294967496, which
  // would shrink back to 200 if it were cut to 32 bits, so the look-up has to reject it and not
  // find the frame.
  std::wstring wrapped = std::to_wstring((1ull << 32) + frame.GetUID().Get());
  // Leading blanks and trailing letters are tolerated, but the text must have its number first:
  // "abc" in front of the UID finds nothing, and neither does an empty text.
  const Case cases[] = {
      {uid, true}, {L"  " + uid + L"abc", true}, {L"abc" + uid, false}, {L"", false}, {wrapped, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    std::unique_ptr<dtpPageItem> item = inZOLTPageFactory::createPageItemFromUIDText(document.get(), c.text);
    EXPECT_EQ(item != nullptr, c.found);
    if (item) {
      EXPECT_EQ(dtpPageItemIDData(item.get()), dtpPageItemIDData(frame));
    }
  }
  dtpDocument none;
  EXPECT_FALSE(inZOLTPageFactory::createPageItemFromUIDText(&none, uid));

  EXPECT_TRUE(inZOLTPageFactory::isValidPageItemID(dtpPageItemIDData(frame)));
  // Destroying the frame turns an ID that was valid a moment ago into an invalid one, so validity
  // is a question to the document and not a property of the ID.
  byID->destroy();
  EXPECT_FALSE(inZOLTPageFactory::isValidPageItemID(dtpPageItemIDData(frame)));
  EXPECT_FALSE(inZOLTPageFactory::isValidPageItemID(dtpPageItemIDData()));
}

TEST_F(PageFactoryDocumentTest, ItemAtAPositionOnAnyOrOnANamedLayer) {
  ASSERT_NE(doc->newLayer("Upper", false), kInvalidUID);
  UIDRef below = doc->frame(PMRect(0, 0, 100, 100));
  // Overlaps the lower frame between 50 and 100 in both directions. The point (75, 75) lies in
  // both frames, so there the layer name alone decides which one is found.
  UIDRef above = doc->frame(PMRect(50, 50, 150, 150), 0, 1);
  const dtpPageItemIteratorFilter all(true, true, true, true, true, false, true, false, false, false);
  struct Case {
    double x, y;
    std::wstring layer;
    UIDRef found;
  };
  // The points without a layer name are covered by one frame at most. At (25, 25) "Upper" finds
  // nothing, because the frame there lies on the other layer.
  const Case cases[] = {
      {25, 25, L"", below},          {125, 125, L"", above},      {75, 75, L"Upper", above},
      {75, 75, L"Layer 1", below},   {25, 25, L"Upper", UIDRef()}, {500, 500, L"", UIDRef()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << " " << std::string(c.layer.begin(), c.layer.end()));
    std::unique_ptr<dtpPageItem> item =
        inZOLTPageFactory::findPageItemAtPosition(document.get(), c.x, c.y, all, c.layer);
    // For a miss the item is null. The comparison relies on ID data built from a null item being
    // equal to default ID data.
    EXPECT_EQ(dtpPageItemIDData(item.get()), c.found == UIDRef() ? dtpPageItemIDData() : dtpPageItemIDData(c.found));
  }
  EXPECT_FALSE(inZOLTPageFactory::findPageItemAtPosition(nullptr, 25, 25, all, L""));
}

TEST_F(PageFactoryDocumentTest, DocumentOfAnItemAndWalksOverItsDocument) {
  UIDRef frame = doc->frame(PMRect(0, 0, 10, 10));
  doc->group({doc->frame(PMRect(20, 0, 30, 10)), doc->frame(PMRect(40, 0, 50, 10))});
  dtpPageItem item(new inZOLTPageItemHelper(frame));

  std::unique_ptr<dtpDocument> owner = inZOLTPageFactory::getDocument(&item);
  ASSERT_TRUE(owner);
  // The owner is a new document object, so the test looks through its helper to see that it refers
  // to the same host document.
  auto* helper = dynamic_cast<inZOLTDocumentHelper*>(owner->getDocumentHelper());
  ASSERT_NE(helper, nullptr);
  EXPECT_EQ(helper->getDocumentRef(), doc->doc);

  EXPECT_FALSE(inZOLTPageFactory::getDocument(nullptr));
  EXPECT_NE(takeLog().find("pPageItem"), std::string::npos);
  // An item without a helper belongs to no document, so both the look-up of its document and the
  // root walk below must answer null.
  dtpPageItem bare;
  EXPECT_FALSE(inZOLTPageFactory::getDocument(&bare));

  const dtpPageItemIteratorFilter frames(true, true, false, false, true, false, true, false, false, false);
  // Takes ownership of each item it is handed and counts only those that exist. A null iterator
  // gives 0.
  auto count = [](std::unique_ptr<dtpPageItemIterator> iterator) {
    int n = 0;
    while (iterator && iterator->next()) {
      std::unique_ptr<dtpPageItem> current(iterator->getCurrentItem());
      if (current) ++n;
    }
    return n;
  };
  // One single frame and the two members make 3. The group is entered but not counted itself.
  EXPECT_EQ(count(inZOLTPageFactory::createPageItemIterator(frames, document.get())), 3);
  // Starting from the single frame also gives 3, so the root walk covers the item's whole document
  // and not just the item.
  EXPECT_EQ(count(inZOLTPageFactory::createRootPageItemIterator(frames, &item)), 3);
  dtpDocument none;
  EXPECT_FALSE(inZOLTPageFactory::createPageItemIterator(frames, &none));
  EXPECT_FALSE(inZOLTPageFactory::createPageItemIterator(frames, nullptr));
  EXPECT_FALSE(inZOLTPageFactory::createRootPageItemIterator(frames, &bare));
}

TEST_F(PageFactoryDocumentTest, OpensADocumentFileButNotAMissingOrForeignOne) {
  doc->frame(PMRect(0, 0, 10, 10));
  std::filesystem::path saved = root / "saved.indd";
  ASSERT_TRUE(document->getDocumentHelper()->saveDocumentAs(saved.wstring(), false));
  std::filesystem::path foreign = root / "foreign.indd";
  // The temporary stream is closed at the end of the statement, so the text is in the file before
  // openDocument() reads it.
  std::ofstream(foreign) << "not a document";

  // Read before close(), which lets go of the helper and leaves nothing to ask afterwards.
  int32_t pages = document->getDocumentHelper()->getNumPages();
  document->close(false);

  std::unique_ptr<dtpDocument> opened = inZOLTPageFactory::openDocument(saved.wstring(), true);
  ASSERT_TRUE(opened);
  ASSERT_TRUE(opened->getDocumentHelper()->isValid());
  EXPECT_EQ(opened->getDocumentHelper()->getNumPages(), pages);
  EXPECT_FALSE(inZOLTPageFactory::openDocument((root / "missing.indd").wstring(), true));
  // The name has the right extension but the content is no document, so opening must fail on the
  // content.
  EXPECT_FALSE(inZOLTPageFactory::openDocument(foreign.wstring(), true));
}

TEST_F(PageFactoryDocumentTest, NewAssetItemHasNoHelperUntilItsFrameIsMade) {
  std::unique_ptr<dtpPageItemAssetNew> item = inZOLTPageFactory::createPageItemAssetNew();
  ASSERT_TRUE(item);
  // The item is only a description at this point. The document, layer and location are set first,
  // and create() then makes the frame.
  EXPECT_EQ(item->getPageItemHelper(), nullptr);
  EXPECT_EQ(item->getPageItemAssetHelper(), nullptr);
  ASSERT_TRUE(item->setDocument(document.get()));
  ASSERT_TRUE(item->setLayer(L"Layer 1", false));
  ASSERT_TRUE(item->setLocation(dtpDocPoint{10, 20}, 60, 100));
  ASSERT_TRUE(item->create());
  const dtpPageItemIteratorFilter assets(false, true, false, false, false, false, false, false, false, false);
  // The frame starts at (10, 20) and measures 60 by 100, so the point (30, 50) lies inside it.
  std::unique_ptr<dtpPageItem> found = inZOLTPageFactory::findPageItemAtPosition(document.get(), 30, 50, assets, L"");
  ASSERT_TRUE(found);
  EXPECT_TRUE(found->isSameItem(item.get()));
}
