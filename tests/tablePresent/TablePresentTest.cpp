// What processing a table tag does to the story: a new tag gets its table
// and loses its text, an empty value keeps the tag, a placed table is left
// alone, re-tagged, replaced or removed, an insertion waits while the frame
// cannot take it, and each of these counts as one table update.

#include "TablePresentFixture.h"
#include "dtpPlaceData.h"

namespace {
// A new placement of the table of the object, standing where the iterator stands.
std::unique_ptr<dtpTableRef> newPlacement(const std::string& tableType) {
  dtpPlaceData placeData;
  // Context, object and object type are those the fixture's tag() writes by default, so the value
  // fetched for such an element is also the one this placement should receive.
  placeData.resetWithContext(dtpContextID(L"EN"));
  placeData.addAttribPlace(dtpZOLTObjectRef(L"P-SPADE", L"Product"),
                           dtpAttribID(dtpZOLTStringUtils::fromUTF8(tableType)), 3);
  return std::make_unique<dtpTableRef>(placeData, nullptr);
}
}  // namespace

TEST_F(TablePresentTest, ATableGoesInWhereItsNewTagStood) {
  struct Case {
    const char* what;
    bool written;  // the tag stands in the story as text; else a new placement at index 1
    std::string shown;
  };
  const Case cases[] = {
      {"a tag written as text", true, "a#b"},
      {"a new placement", false, "a#b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // SetUp clears the counts once per test, but each case expects to see just its own update, so
    // they are cleared again here.
    dtpUpdateCounts::resetForTesting();
    const dtpXMLElement element = tag(kSpecifications);
    story(c.written ? "a" + tagText(element) + "b" : "ab");
    std::unique_ptr<dtpZOLTTextIterator> iterator;
    std::unique_ptr<dtpTableRef> ref;
    if (c.written) {
      iterator = firstTag();
      ASSERT_NE(iterator, nullptr);
      ref = std::make_unique<dtpTableRef>(*iterator, nullptr);
    } else {
      // A new placement has no text in the story yet. The iterator is therefore not moved to a tag
      // but set to index 1, between a and b, where the table is expected to appear.
      iterator = inZOLTPageFactory::createTextIterator(item->getTextHelper());
      iterator->setPosition(1);
      ref = newPlacement(kSpecifications);
    }
    // Fetched through the item that story() just made and before processing, so that there is a
    // value to hold against the one the reference keeps.
    const std::wstring expected = fetchedXML(element);
    ASSERT_FALSE(expected.empty());

    EXPECT_TRUE(ref->process(iterator.get(), item.get(), false));
    EXPECT_EQ(ref->getPresentationOutcome(), dtpTableRef::kOutcomeInserted);
    EXPECT_EQ(storyText(), c.shown);
    EXPECT_EQ(tables(), (std::vector<std::pair<int32, int32>>{{3, 2}}));
    EXPECT_EQ(ref->getPlacedValue(), expected);
    EXPECT_EQ(ref->getRowsPlaced(), 3u);
    EXPECT_TRUE(ref->getContentFlag());
    EXPECT_EQ(tableUpdates(), 1);
  }
}

TEST_F(TablePresentTest, AnEmptyValueOfANewTagPlacesNoTableAndKeepsTheTag) {
  const std::string missing = tagText(tag("Missing"));
  struct Case {
    const char* what;
    bool written;
    uint32_t state;
    std::string shown;
  };
  const Case cases[] = {
      {"a tag written as text stays", true, 0, "a" + missing + "b"},
      {"a forced update writes it anew", true, PresentItem::kForcedUpdate, "a" + missing + "b"},
      // The tag alone keeps the place of a new placement.
      {"a new placement writes the tag", false, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dtpUpdateCounts::resetForTesting();
    story(c.written ? "a" + missing + "b" : "ab");
    item->fState = c.state;
    std::unique_ptr<dtpZOLTTextIterator> iterator;
    std::unique_ptr<dtpTableRef> ref;
    if (c.written) {
      iterator = firstTag();
      ASSERT_NE(iterator, nullptr);
      ref = std::make_unique<dtpTableRef>(*iterator, nullptr);
    } else {
      iterator = inZOLTPageFactory::createTextIterator(item->getTextHelper());
      iterator->setPosition(1);
      ref = newPlacement("Missing");
    }
    // Processing succeeds and counts as an update although no table results; the outcome and the
    // content flag tell this apart from an insertion.
    EXPECT_TRUE(ref->process(iterator.get(), item.get(), false));
    EXPECT_EQ(ref->getPresentationOutcome(), dtpTableRef::kOutcomeEmptyTag);
    // A case without a shown text of its own is the new placement, whose tag is written by the
    // reference itself; the expected wording is then taken from getTagText() after processing.
    EXPECT_EQ(storyText(), c.shown.empty() ? "a" + dtpZOLTStringUtils::toUTF8(ref->getTagText()) + "b" : c.shown);
    iterator = firstTag();
    ASSERT_NE(iterator, nullptr);
    EXPECT_EQ(iterator->getState(), dtpZOLTTextIterator::kTextTag);
    EXPECT_EQ(iterator->getAttributeRef(L"TT"), L"Missing");
    EXPECT_TRUE(tables().empty());
    EXPECT_FALSE(ref->getContentFlag());
    EXPECT_EQ(tableUpdates(), 1);
  }
}

TEST_F(TablePresentTest, AnInsertionWaitsWhileTheFrameCannotShowTheTag) {
  struct Case {
    const char* what;
    PMRect bounds;
    std::string before;  // text in front of the tag
    bool inserted;
    const char* message;
  };
  const std::string lines(20, '\r');
  // The column ends at 360 and y grows downwards. A frame starting at 365 lies below it. One from
  // 300 to 390 crosses it, and then the tag's own position decides: on the first line the table
  // goes in, but after twenty returns the tag is below 360 and the insertion waits. The pasteboard
  // frame starts at x = 400, beyond the page's right edge at 306.
  const Case cases[] = {
      {"on the pasteboard", PMRect(400, 0, 600, 200), "", false,
       "Page item is not on the page - delaying insert of table."},
      {"its top below the column", PMRect(-270, 365, 270, 390), "", false,
       "Top of the frame is below the bottom margin - delaying insert of table."},
      {"the tag below the column", PMRect(-270, 300, 270, 390), lines, false,
       "Table Ref is below the bottom margin - delaying insert of table."},
      {"the tag above the column's bottom", PMRect(-270, 300, 270, 390), "", true,
       "Text Contents  after resize"},
      {"within the column", PMRect(-270, -300, 270, 300), "", true, "columnBottom: 360.000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dtpUpdateCounts::resetForTesting();
    // A table of a mount plug-in was placed for the tag before.
    const dtpXMLElement element = tag(kSpecifications, kSpade, pluginTableXML());
    story(c.before + tagText(element), c.bounds);
    const std::string before = storyText();
    std::unique_ptr<dtpZOLTTextIterator> iterator = firstTag();
    ASSERT_NE(iterator, nullptr);
    dtpTableRef ref(*iterator, nullptr);
    // Skips what has been logged so far, so that the message looked for below has to come from
    // process().
    logged("");

    // A waiting insertion is reported by false, unlike an empty value, for which process() returns
    // true without placing a table.
    EXPECT_EQ(ref.process(iterator.get(), item.get(), false), c.inserted);
    EXPECT_TRUE(logged(c.message));
    // The new value is kept either way.
    EXPECT_EQ(ref.getPlacedValue(), fetchedXML(element));
    if (c.inserted) {
      EXPECT_EQ(ref.getPresentationOutcome(), dtpTableRef::kOutcomeInserted);
      EXPECT_EQ(storyText(), c.before + "#");
      EXPECT_EQ(tables().size(), 1u);
      EXPECT_EQ(tableUpdates(), 1);
    } else {
      EXPECT_EQ(ref.getPresentationOutcome(), dtpTableRef::kOutcomeNone);
      // The tag has to stay as it was, so that a later pass can still find it and insert the
      // table.
      EXPECT_EQ(storyText(), before);
      EXPECT_TRUE(tables().empty());
      EXPECT_EQ(tableUpdates(), 0);
    }
  }
}

TEST_F(TablePresentTest, APageWithoutColumnsCountsAsOneWhoseColumnsCannotBeRead) {
  ASSERT_EQ(doc->setPageColumns(0, {}), kSuccess);
  const dtpXMLElement element = tag(kSpecifications, kSpade, pluginTableXML());
  // The frame crosses the column bottom of 0 that is taken instead.
  story(tagText(element), PMRect(-270, -300, 270, 300));
  std::unique_ptr<dtpZOLTTextIterator> iterator = firstTag();
  ASSERT_NE(iterator, nullptr);
  dtpTableRef ref(*iterator, nullptr);

  EXPECT_TRUE(ref.process(iterator.get(), item.get(), false));
  // The whole log is searched here instead of calling logged() twice: that moves its position to
  // the end of the log, so a second message from the same pass would no longer be found.
  const std::string log = logText();
  EXPECT_NE(log.find("Page item is on page index 0 but we couldn't get column data. "), std::string::npos);
  EXPECT_NE(log.find("columnBottom: 0.000000"), std::string::npos);
  // With the column bottom taken as 0, the frame from -300 to 300 crosses it, but the tag on the
  // first line lies above it, so the table still goes in.
  EXPECT_EQ(ref.getPresentationOutcome(), dtpTableRef::kOutcomeInserted);
  EXPECT_EQ(tables().size(), 1u);
}

TEST_F(TablePresentTest, APlacedTableFollowsTheServerThroughItsOwnText) {
  story("ab");
  const std::wstring current = fetchedXML(tag(kSpecifications));
  dtpTable older;
  older.fromXML(current);
  ASSERT_FALSE(older.fRows.empty());
  older.fRows.pop_back();
  struct Case {
    const char* what;
    std::string tableType;
    std::wstring placed;
    bool contextChange;  // the pass carries a context for every reference
    int32_t outcome;
    std::vector<std::pair<int32, int32>> tables;
    std::string shown;
  };
  // The host table is made 2 x 2 although the server's table has three rows. In the unchanged
  // cases it stays 2 x 2, which shows that the kept placed value, not the shape of the host table,
  // decides about a replacement. The older value, one row short, leads to the new 3 x 2 table.
  const Case cases[] = {
      {"unchanged", kSpecifications, current, false, dtpTableRef::kOutcomeNone, {{2, 2}}, "a#b"},
      {"unchanged with a pending change", kSpecifications, current, true, dtpTableRef::kOutcomeRetagged, {{2, 2}},
       "a#b"},
      {"changed", kSpecifications, older.toXML(), false, dtpTableRef::kOutcomeReplaced, {{3, 2}}, "a#b"},
      // The table goes and the tag text takes its place.
      {"now empty", "Missing", current, false, dtpTableRef::kOutcomeRetagged, {},
       "a" + tagText(tag("Missing")) + "b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dtpUpdateCounts::resetForTesting();
    story("ab");
    const dtpXMLElement element = tag(c.tableType, kSpade, c.placed);
    UIDRef table = placedTable(element, 1, 2, 2);
    // From here on the item stands over the table's own text. The pass state has to be set after
    // this call, because overTable() makes a new item and a state set on the old one would be
    // lost.
    std::unique_ptr<dtpZOLTTextIterator> iterator = overTable(table);
    ASSERT_NE(iterator, nullptr);
    if (c.contextChange) {
      item->fState = PresentItem::kSetContext | PresentItem::kForceContext;
      item->fContext = dtpContextID(L"DE");
    }
    dtpTableRef ref(tableHelper->getXMLElement(), nullptr);
    // Read before processing, because the check further down compares it with the element of the
    // table that stands there afterwards, replaced or not.
    const XMLReference tagging =
        InterfacePtr<IXMLReferenceData>(table, PMIID(IXMLReferenceData::kDefaultIID))->GetReference();

    EXPECT_TRUE(ref.process(iterator.get(), item.get(), false));
    EXPECT_EQ(ref.getPresentationOutcome(), c.outcome);
    EXPECT_EQ(tables(), c.tables);
    EXPECT_EQ(tableUpdates(), c.outcome == dtpTableRef::kOutcomeNone ? 0 : 1);
    EXPECT_EQ(storyText(), c.shown);
    // The table standing there is tagged by the element the placed one had.
    if (!c.tables.empty()) { EXPECT_EQ(tableElementAt(2), tagging); }
    if (c.contextChange) {
      EXPECT_EQ(inZOLTPageItemTableHelper(table).getXMLElement().getAttributeRef(L"VC"), L"DE");
    }
  }
}

TEST_F(TablePresentTest, AFramesPassReachesAPlacedTableThroughItsParts) {
  story("ab");
  const std::wstring current = fetchedXML(tag(kSpecifications));
  struct Case {
    const char* what;
    std::string tableType;
    std::wstring placed;
    uint32_t state;
    int32_t outcome;
    std::vector<std::pair<int32, int32>> tables;
    std::string shown;
  };
  // The first case has a placed value equal to the server's and still expects a replacement:
  // kFullTableUpdate overrides the comparison that leaves such a table alone in the test above.
  // The other two lose their table, whether or not its placed value names a mount plug-in.
  const Case cases[] = {
      {"tables updated whole", kSpecifications, current, PresentItem::kFullTableUpdate, dtpTableRef::kOutcomeReplaced,
       {{3, 2}}, "a#b"},
      {"now empty", "Missing", current, 0, dtpTableRef::kOutcomeRetagged, {}, "a" + tagText(tag("Missing")) + "b"},
      {"a plug-in's table now empty", "Missing", pluginTableXML(), 0, dtpTableRef::kOutcomeRetagged, {},
       "a" + tagText(tag("Missing")) + "b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dtpUpdateCounts::resetForTesting();
    story("ab");
    placedTable(tag(c.tableType, kSpade, c.placed), 1, 2, 2);
    item->fState = c.state;
    std::unique_ptr<dtpZOLTTextIterator> iterator = firstTag();
    ASSERT_NE(iterator, nullptr);
    // Makes sure that the case starts from the element of a host table; a tag standing as text
    // would lead to an insertion instead.
    ASSERT_EQ(iterator->getState(), dtpZOLTTextIterator::kHostTag);
    dtpTableRef ref(*iterator, nullptr);

    EXPECT_TRUE(ref.process(iterator.get(), item.get(), false));
    EXPECT_EQ(ref.getPresentationOutcome(), c.outcome);
    EXPECT_EQ(tables(), c.tables);
    EXPECT_EQ(storyText(), c.shown);
    EXPECT_EQ(tableUpdates(), 1);
    // The item still stands for its frame.
    EXPECT_EQ(dtpPageItemIDData(item.get()), dtpPageItemIDData(frame));
  }
}

TEST_F(TablePresentTest, FindsThePartsOfItsOwnTableOnly) {
  story("abc");
  dtpXMLElement otherType = tag(kSpecifications);
  otherType.setAttribute(L"OT", L"Asset");
  // The tables go in from the highest index to the lowest, so that one already inserted does not
  // shift the places of those still to come.
  placedTable(tag(kSpecifications), 2, 1, 1);
  placedTable(tag(kSpecifications), 1, 1, 1);
  placedTable(otherType, 0, 1, 1);
  ASSERT_EQ(tables().size(), 3u);
  dtpTableRef ref(tag(kSpecifications), nullptr);
  for (int filter : {0, 1}) {
    SCOPED_TRACE(filter);
    // Two tables share the reference's object and type; the third differs in its OT alone and must
    // not be counted. With true as the second argument the search yields one of the two, and both
    // filter values give the same numbers here.
    EXPECT_EQ(ref.findTablePageItems(item.get(), false, filter).size(), 2u);
    EXPECT_EQ(ref.findTablePageItems(item.get(), true, filter).size(), 1u);
  }
  EXPECT_TRUE(dtpTableRef(otherType, nullptr).findTablePageItems(item.get(), false, 1).size() == 1u);
}

TEST_F(TablePresentTest, ATableMovesToTheNewObjectOfItsTag) {
  story("ab");
  dtpTable older;
  older.fromXML(fetchedXML(tag(kSpecifications)));
  ASSERT_FALSE(older.fRows.empty());
  older.fRows.pop_back();
  // Placed for an earlier object; the pass carries the Spade as the new one.
  const UIDRef table = placedTable(tag(kSpecifications, "P-OLD", older.toXML()), 1, 2, 2);
  item->fState = PresentItem::kSetObject;
  item->fNewObject = dtpZOLTObjectRef(L"P-SPADE", L"Product");
  std::unique_ptr<dtpZOLTTextIterator> iterator = firstTag();
  ASSERT_NE(iterator, nullptr);
  dtpTableRef ref(*iterator, nullptr);
  // Run on its own first, to show that it moves the table's element to P-SPADE. The search below
  // then has to find the table under the reference's object, so element and reference must agree
  // after the change.
  ASSERT_TRUE(ref.performAction(item.get(), &ref, 0));
  EXPECT_EQ(inZOLTPageItemTableHelper(table).getXMLElement().getAttributeRef(L"O"), L"P-SPADE");
  EXPECT_EQ(ref.findTablePageItems(item.get(), false, 1).size(), 1u);

  // Its table is replaced where it stood, not joined by a second one.
  iterator = firstTag();
  ASSERT_NE(iterator, nullptr);
  // The placed value still has two rows and the Spade's table three, so this pass replaces the
  // table. A single 3 x 2 entry shows that the old one is gone.
  EXPECT_TRUE(ref.process(iterator.get(), item.get(), false));
  EXPECT_EQ(ref.getPresentationOutcome(), dtpTableRef::kOutcomeReplaced);
  EXPECT_EQ(tables(), (std::vector<std::pair<int32, int32>>{{3, 2}}));
  EXPECT_EQ(storyText(), "a#b");
}

TEST_F(TablePresentTest, AReplacedTableStopsOnceItsPageItemReportsItselfFilled) {
  // The host gives the replacing table a page item without table helper; such
  // an item counts as filled to the end of its last frame.
  class HelperlessTableTextHelper : public inZOLTPageItemTextHelper {
   public:
    HelperlessTableTextHelper(const UIDRef& frame) : inZOLTPageItemTextHelper(frame), frame(frame) {}
    // Inserts nothing into the story. The caller receives an item over the frame whose table
    // helper is null and has to finish the replacement without that helper.
    dtpPageItemTable* insertTableFragment(dtpPageItemText*, const dtpTable&, dtpTableRef&, int64_t, int32_t, bool,
                                          int32_t) override {
      return new dtpPageItemTable(new inZOLTPageItemHelper(frame), nullptr);
    }
    UIDRef frame;
  };
  story("ab");
  dtpTable older;
  older.fromXML(fetchedXML(tag(kSpecifications)));
  older.fRows.pop_back();
  placedTable(tag(kSpecifications, kSpade, older.toXML()), 1, 2, 2);
  item = std::make_unique<PresentItem>(new inZOLTPageItemHelper(frame), new HelperlessTableTextHelper(frame));
  std::unique_ptr<dtpZOLTTextIterator> iterator = firstTag();
  ASSERT_NE(iterator, nullptr);
  dtpTableRef ref(*iterator, nullptr);
  EXPECT_TRUE(ref.process(iterator.get(), item.get(), false));
  EXPECT_EQ(ref.getPresentationOutcome(), dtpTableRef::kOutcomeReplaced);
  // The outcome alone would not show a replacement that was given up before its end, so the log is
  // checked for that message too.
  EXPECT_EQ(logText().find("Replace Table Presentation failed to complete."), std::string::npos);
}

TEST_F(TablePresentTest, ATableTheHostRefusesLeavesTheTagInPlace) {
  // A story whose host refuses every new table.
  class RefusingTextHelper : public inZOLTPageItemTextHelper {
   public:
    using inZOLTPageItemTextHelper::inZOLTPageItemTextHelper;
    dtpPageItemTable* insertTableFragment(dtpPageItemText*, const dtpTable&, dtpTableRef&, int64_t, int32_t, bool,
                                          int32_t) override {
      return nullptr;
    }
  };
  const std::string written = tagText(tag(kSpecifications));
  story("a" + written + "b");
  item = std::make_unique<PresentItem>(new inZOLTPageItemHelper(frame), new RefusingTextHelper(frame));
  std::unique_ptr<dtpZOLTTextIterator> iterator = firstTag();
  ASSERT_NE(iterator, nullptr);
  dtpTableRef ref(*iterator, nullptr);
  // The return value is true even though the host took no table, so a caller cannot recognise the
  // refusal by it; the outcome, the untouched tag and the count of 0 show it.
  EXPECT_TRUE(ref.process(iterator.get(), item.get(), false));
  EXPECT_EQ(ref.getPresentationOutcome(), dtpTableRef::kOutcomeNone);
  EXPECT_EQ(storyText(), "a" + written + "b");
  EXPECT_TRUE(tables().empty());
  EXPECT_EQ(tableUpdates(), 0);
}

TEST_F(TablePresentTest, AnUpdateMadeInsideTheStageIsNotCounted) {
  const dtpXMLElement element = tag(kSpecifications);
  story("a" + tagText(element) + "b");
  std::unique_ptr<dtpZOLTTextIterator> iterator = firstTag();
  ASSERT_NE(iterator, nullptr);
  dtpTableRef ref(*iterator, nullptr);
  // A caller that counts a piece of its own keeps the counts suspended.
  dtpUpdateCounts::getInstance().suspended = true;
  EXPECT_TRUE(ref.process(iterator.get(), item.get(), false));
  // The flag must be left as it was found; clearing it inside process() would end the caller's
  // suspension too early.
  EXPECT_TRUE(dtpUpdateCounts::getInstance().suspended);
  EXPECT_EQ(tableUpdates(), 0);
  // Lifted before the second pass, so that its count of 0 comes from kNoValues and not from the
  // suspension.
  dtpUpdateCounts::getInstance().suspended = false;
  // Values left out: nothing is done.
  item->fState = PresentItem::kNoValues;
  iterator = firstTag();
  EXPECT_FALSE(ref.process(iterator.get(), item.get(), false));
  // The same reference went through a full pass just before, so this also shows that an earlier
  // outcome does not linger.
  EXPECT_EQ(ref.getPresentationOutcome(), dtpTableRef::kOutcomeNone);
  EXPECT_EQ(tableUpdates(), 0);
}

TEST_F(TablePresentTest, OnlyAPlacedTableOfAMountPlugInCountsAsPlaced) {
  dtpTable plain;
  plain.fColumns.resize(1);
  plain.getRow(0).fCells.resize(1);
  // The second value is a kept table as well but names no mount plug-in, so having a placed value
  // is not enough for hasPlacedTable().
  const std::wstring values[] = {L"", plain.toXML(), pluginTableXML()};
  const bool expected[] = {false, false, true};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(dtpTableRef(tag(kSpecifications, kSpade, values[i]), nullptr).hasPlacedTable(), expected[i]);
  }
}
