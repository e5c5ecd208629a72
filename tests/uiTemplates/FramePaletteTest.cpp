// The frame template palette: which rows a selection gets in each kind of
// template, how they stack, and that every change of a row lands at once in
// the link data of the selected frames.

#include "UiTemplatesFixture.h"
#include "dtpAttribID.h"

namespace {
namespace ids = inZOLTTemplateIDs;

// The value widget of every row, in palette order.
const std::vector<uint32> kPaletteRows = {
    ids::kFrameTypeWidgetID,       ids::kFrameIDWidgetID,         ids::kDeleteNoContentWidgetID,
    ids::kKeepWithNextWidgetID,    ids::kFitHeightWidgetID,       ids::kAlignMountBottomWidgetID,
    ids::kRightToLeftWidgetID,     ids::kSplitFrameWidgetID,      ids::kSplitBetweenWidgetID,
    ids::kFrameContextWidgetID,    ids::kAssetReferenceWidgetID,  ids::kAssetOptionWidgetID,
    ids::kAssetScaleWidgetID,      ids::kFitFrameWidgetID,        ids::kAssetAlignmentWidgetID,
    ids::kDataSourceWidgetID,      ids::kFrameDataFilterWidgetID, ids::kTileAcrossWidgetID,
    ids::kMaxDistanceWidgetID,     ids::kGapWidgetID,             ids::kGroupAlignWidgetID};

// Taken from dtpAttribID and not written out, so the tests follow the code if the source ID for
// mounted children changes. It serves both as the expected value and as the starting source of a
// case below.
const std::wstring kPaletteChildrenSource = dtpAttribID::pseudoChildrenAttribID(L"").getSourceRefID().getID();
}  // namespace

// Adds short names for running a step and for addressing the frame palette. The frames, template
// types and link data helpers come from UiTemplatesTest.
class FramePaletteTest : public UiTemplatesTest {
 protected:
  // An empty result means the step succeeded.
  static std::string onPalette(const Step& step) { return run(step); }
  static Target palette() { return Target::panel(kFramePalette); }
};

// Goes through a product template with a text and then a graphic frame, followed by a page
// template, a price template and no template type. The palette stays open throughout, so its
// height carries over from one part to the next, and the later parts rely on that.
TEST_F(FramePaletteTest, ATemplateOfEachKindShowsTheRowsThatApplyToTheSelectionStackedFromTheTop) {
  show(kFramePalette);
  select({textFrame});
  const std::vector<uint32> textRows = {
      ids::kFrameTypeWidgetID,   ids::kDeleteNoContentWidgetID, ids::kKeepWithNextWidgetID,
      ids::kFitHeightWidgetID,   ids::kAlignMountBottomWidgetID, ids::kRightToLeftWidgetID,
      ids::kSplitFrameWidgetID,  ids::kSplitBetweenWidgetID,    ids::kDataSourceWidgetID,
      ids::kFrameDataFilterWidgetID, ids::kTileAcrossWidgetID,  ids::kMaxDistanceWidgetID,
      ids::kGapWidgetID};
  // The rows are compared as a list in the order of kPaletteRows, so the expected lists must keep
  // that order too.
  EXPECT_EQ(shownOf(kFramePalette, kPaletteRows), textRows);
  EXPECT_EQ(textOf(kFramePalette, ids::kFrameTitleWidgetID), "Product template");
  // Rows stack from 5 with 5 between one row's bottom and the next row's top (rows 18 high).
  for (size_t at = 0; at < textRows.size(); ++at)
    EXPECT_DOUBLE_EQ(topOf(kFramePalette, textRows[at]), 5.0 + 23.0 * double(at)) << std::hex << textRows[at];
  // Without a data source the split between objects and the data filter cannot be edited.
  EXPECT_EQ(stateOf(kFramePalette, ids::kSplitBetweenWidgetID), "disabled");
  // This row becomes editable once children are mounted, which
  // RowsFollowTheStoredValuesAndRefuseWhatTheDocumentForbids checks.
  EXPECT_EQ(stateOf(kFramePalette, ids::kFrameDataFilterWidgetID), "disabled");
  // Kept as the height for 13 rows; the heights further down are measured against it.
  const double grown = double(panelView(kFramePalette)->GetFrame().Bottom());
  // With 13 rows this is 5 + 23 * 13 + 21 = 325. The small tolerance absorbs floating point
  // rounding.
  EXPECT_GE(grown, 5.0 + 23.0 * double(textRows.size()) + 21.0 - 1e-8) << "the palette grows to its rows";
  // The last of the 13 rows starts at 5 + 23 * 12 = 281 and ends at 299, so the title may start at
  // 304 at the earliest.
  EXPECT_GE(topOf(kFramePalette, ids::kFrameTitleWidgetID), 5.0 + 23.0 * double(textRows.size()))
      << "the title keeps to the palette's foot, below the rows";
  expectPicture(kFramePalette, "framePaletteTextFrame", {"Product template", "Keep with next", "Data source"});

  select({graphicFrame});
  // Against the text frame, fit height and right to left drop out and six rows from frame context
  // to asset alignment come in: 13 - 2 + 6 = 17 rows.
  const std::vector<uint32> graphicRows = {
      ids::kFrameTypeWidgetID,     ids::kDeleteNoContentWidgetID, ids::kKeepWithNextWidgetID,
      ids::kAlignMountBottomWidgetID, ids::kSplitFrameWidgetID,   ids::kSplitBetweenWidgetID,
      ids::kFrameContextWidgetID,  ids::kAssetReferenceWidgetID, ids::kAssetOptionWidgetID,
      ids::kAssetScaleWidgetID,    ids::kFitFrameWidgetID,       ids::kAssetAlignmentWidgetID,
      ids::kDataSourceWidgetID,    ids::kFrameDataFilterWidgetID, ids::kTileAcrossWidgetID,
      ids::kMaxDistanceWidgetID,   ids::kGapWidgetID};
  EXPECT_EQ(shownOf(kFramePalette, kPaletteRows), graphicRows);
  // Fresh link data: option 4 (fit entry 1, box cleared), shown with the largest-scale caption.
  EXPECT_EQ(textOf(kFramePalette, ids::kAssetOptionWidgetID), "Fit to frame");
  EXPECT_EQ(textOf(kFramePalette, ids::kAssetScaleLabelWidgetID), "Max. scale");
  EXPECT_EQ(stateOf(kFramePalette, ids::kMaxDistanceWidgetID), "enabled") << "a graphic frame";
  // Four rows more than the text frame, each taking 18 plus a gap of 5, make the palette 92
  // higher.
  EXPECT_EQ(double(panelView(kFramePalette)->GetFrame().Bottom()), grown + 4 * 23.0)
      << "the palette grows with the stack";

  // A page template offers the frame ID and the asset rows only; a price template nothing.
  setTemplateType(4);
  select({textFrame});
  // A text frame has no asset rows, so only the frame type and the frame ID remain.
  EXPECT_EQ(shownOf(kFramePalette, kPaletteRows), (std::vector<uint32>{ids::kFrameTypeWidgetID, ids::kFrameIDWidgetID}));
  // Checked by itself because the frame order widget is not listed in kPaletteRows.
  EXPECT_EQ(stateOf(kFramePalette, ids::kFrameOrderWidgetID), "enabled") << "the frame order of a page template";
  setTemplateType(7);
  select({graphicFrame});
  EXPECT_TRUE(shownOf(kFramePalette, kPaletteRows).empty());
  EXPECT_EQ(textOf(kFramePalette, ids::kFrameTitleWidgetID), "Price template");
  // No row is shown, yet the palette still has the height it reached for 17 rows.
  EXPECT_EQ(double(panelView(kFramePalette)->GetFrame().Bottom()), grown + 4 * 23.0) << "never made smaller";
  // Type 0 leaves the palette without rows and without a title, even though a frame is selected.
  setTemplateType(0);
  select({textFrame});
  EXPECT_TRUE(shownOf(kFramePalette, kPaletteRows).empty());
  EXPECT_EQ(textOf(kFramePalette, ids::kFrameTitleWidgetID), "");
}

// Each case starts from known link data, makes one change in the palette and reads the link data
// back from the frame. There is no separate apply step: the change must have been stored by the
// time the step returns.
TEST_F(FramePaletteTest, EachChangeOfARowIsStoredInTheSelectedFramesLinkData) {
  struct Case {
    const char* what;
    bool graphic;
    // A function, so that the step is built when its case runs and not while the table is being
    // filled.
    std::function<Step()> step;
    std::function<void(const dtpZOLTPageItemDataHolder&)> expect;
    // Cases that leave this out start from fresh link data. Cases that clear something need a
    // filled value here, or they would pass without any change.
    dtpZOLTPageItemDataHolder initial = dtpZOLTPageItemDataHolder();
  };
  // A text frame with both an attribute and a source, so that choosing the mount object can be
  // seen to empty both.
  dtpZOLTPageItemDataHolder linked;
  linked.A = dtpAttribID(L"ProductName");
  linked.A.setSourceRefID(L"Accessories", L"");
  dtpZOLTPageItemDataHolder children;
  // The graphic counterpart: choosing the mount object must drop the source but keep the asset
  // content attribute.
  children.A = dtpAttribID::assetContent(dtpAttribID::SourceRefID(kPaletteChildrenSource));
  const std::vector<Case> cases = {
      {"keep with next", false, [] { return Step::setChecked(palette(), ids::kKeepWithNextWidgetID, true); },
       [](const dtpZOLTPageItemDataHolder& d) { EXPECT_TRUE(d.KWN); }},
      {"delete when empty", false, [] { return Step::setChecked(palette(), ids::kDeleteNoContentWidgetID, true); },
       [](const dtpZOLTPageItemDataHolder& d) { EXPECT_TRUE(d.D); }},
      {"split frame entry 2", false, [] { return Step::pickEntry(palette(), ids::kSplitFrameWidgetID, 2); },
       [](const dtpZOLTPageItemDataHolder& d) {
         // One pick writes three values: the entry number 2 goes into both CSF and CSBO, while CS
         // is 0.
         EXPECT_EQ(d.getCSFValue(), 2);
         EXPECT_EQ(d.getCSBOValue(), 2);
         EXPECT_EQ(d.getCSValue(), 0);
       }},
      {"mount children", false, [] { return Step::pickEntry(palette(), ids::kDataSourceWidgetID, 1); },
       [](const dtpZOLTPageItemDataHolder& d) { EXPECT_EQ(d.A.getSourceRefID().getID(), kPaletteChildrenSource); }},
      {"mount object on a text frame", false, [] { return Step::pickEntry(palette(), ids::kDataSourceWidgetID, 0); },
       [](const dtpZOLTPageItemDataHolder& d) {
         // On a text frame the attribute goes together with the source; ProductName is not kept.
         EXPECT_EQ(d.A.getID(), L"");
         EXPECT_EQ(d.A.getSourceRefID().getID(), L"");
       },
       linked},
      {"mount object on a graphic frame", true,
       [] { return Step::pickEntry(palette(), ids::kDataSourceWidgetID, 0); },
       [](const dtpZOLTPageItemDataHolder& d) {
         // Unlike on a text frame, the attribute stays at asset content and only the source
         // becomes empty.
         EXPECT_EQ(d.A.getID(), L"vemra.asset.content");
         EXPECT_EQ(d.A.getSourceRefID().getID(), L"");
       },
       children},
      {"gap", true, [] { return Step::setText(palette(), ids::kGapWidgetID, "7.5"); },
       [](const dtpZOLTPageItemDataHolder& d) { EXPECT_DOUBLE_EQ(d.GAP, 7.5); }},
      {"asset content", true, [] { return Step::pickEntry(palette(), ids::kAssetReferenceWidgetID, 1); },
       [](const dtpZOLTPageItemDataHolder& d) { EXPECT_EQ(d.A.getID(), L"vemra.asset.content"); }},
      {"asset reference type", true,
       [] { return Step::pickEntry(palette(), ids::kAssetReferenceWidgetID, "Primary image"); },
       [](const dtpZOLTPageItemDataHolder& d) { EXPECT_EQ(d.A.getID(), L"Primary Image"); }},
      {"asset type as data source of a graphic frame", true,
       [] { return Step::pickEntry(palette(), ids::kDataSourceWidgetID, "Primary image"); },
       [](const dtpZOLTPageItemDataHolder& d) {
         // Picked as a data source, the asset type becomes the source and the attribute is asset
         // content. Picked in the asset reference row, as in the case before, the same type
         // becomes the attribute itself.
         EXPECT_EQ(d.A.getID(), L"vemra.asset.content");
         EXPECT_EQ(d.A.getSourceRefID().getID(), L"Primary Image");
       }},
      {"fit frame on option 4", true, [] { return Step::setChecked(palette(), ids::kFitFrameWidgetID, true); },
       [](const dtpZOLTPageItemDataHolder& d) { EXPECT_EQ(d.getAssetSizeOption(), 8); }},
      {"asset option entry 0", true, [] { return Step::pickEntry(palette(), ids::kAssetOptionWidgetID, 0); },
       [](const dtpZOLTPageItemDataHolder& d) {
         // Entry 0 stands for option 9, so list positions and stored option numbers are not the
         // same thing.
         EXPECT_EQ(d.getAssetSizeOption(), 9);
         EXPECT_DOUBLE_EQ(d.getAssetSizeValue(), 100);
       }},
      {"asset alignment", true, [] { return Step::pickEntry(palette(), ids::kAssetAlignmentWidgetID, 2); },
       [](const dtpZOLTPageItemDataHolder& d) { EXPECT_EQ(d.IA, 2); }},
  };
  show(kFramePalette);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const UIDRef frame = c.graphic ? graphicFrame : textFrame;
    // Written before the frame is selected, so that the palette fills its rows from this data and
    // not from what the previous case left behind.
    setLinkData(frame, c.initial);
    select({frame});
    ASSERT_EQ(onPalette(c.step()), "");
    c.expect(linkDataOf(frame));
  }
  // Covers all the cases together: none of these changes may raise an alert.
  EXPECT_TRUE(alertTexts().empty());
}

// The parts build on each other: the text frame keeps the data of the first part, and the template
// type changes halfway through. Moving a part can change what a later one starts from.
TEST_F(FramePaletteTest, RowsFollowTheStoredValuesAndRefuseWhatTheDocumentForbids) {
  show(kFramePalette);
  // A split frame leaves keep-with-next cleared and disabled.
  dtpZOLTPageItemDataHolder split;
  // Keep with next is stored as true on purpose: the box must show cleared because of the split,
  // not because nothing was stored.
  split.KWN = true;
  split.setCSFValue(1);
  setLinkData(textFrame, split);
  select({textFrame});
  EXPECT_EQ(stateOf(kFramePalette, ids::kKeepWithNextWidgetID), "disabled");
  InterfacePtr<ITriStateControlData> box(widget(kFramePalette, ids::kKeepWithNextWidgetID),
                                         PMIID(ITriStateControlData::kDefaultIID));
  EXPECT_FALSE(box->IsSelected());

  // Mounting children makes the data filter editable; its choice is the node filter.
  ASSERT_EQ(onPalette(Step::pickEntry(palette(), ids::kDataSourceWidgetID, 1)), "");
  EXPECT_EQ(stateOf(kFramePalette, ids::kFrameDataFilterWidgetID), "enabled");
  ASSERT_EQ(onPalette(Step::pickEntry(palette(), ids::kFrameDataFilterWidgetID, "Asset")), "");
  // The filter is kept inside the source reference of the attribute, not in a field of its own.
  EXPECT_EQ(linkDataOf(textFrame).A.getSourceRefID().getFilter(), L"Asset");

  // A small asset scale warns and is stored all the same.
  select({graphicFrame});
  ASSERT_EQ(onPalette(Step::setText(palette(), ids::kAssetScaleWidgetID, "10")), "");
  // 10 lies between 5 and 25: low enough for the warning but still within the accepted range, so
  // it is stored as typed.
  EXPECT_EQ(alertTexts(), std::vector<std::string>{"An asset scale below 25 percent makes the asset very small."});
  EXPECT_DOUBLE_EQ(linkDataOf(graphicFrame).getAssetSizeValue(), 10);

  // In a page template a frame ID another frame holds is refused.
  setTemplateType(4);
  dtpZOLTPageItemDataHolder named;
  named.FID = L"HEAD";
  // The ID is taken by the graphic frame before the text frame is selected, so that typing HEAD
  // below meets an existing holder.
  setLinkData(graphicFrame, named);
  select({textFrame});
  // A page template gives every frame an ID of its own.
  const std::wstring own = linkDataOf(textFrame).FID;
  EXPECT_NE(own, L"");
  // Removes alerts raised so far, so that the comparison below sees the refusal alone.
  zhost::testing::clearAlerts();
  ASSERT_EQ(onPalette(Step::setText(palette(), ids::kFrameIDWidgetID, "HEAD")), "");
  EXPECT_EQ(alertTexts(), std::vector<std::string>{"Another frame of this document already has this frame ID."});
  // A refusal must leave the stored ID as it was and also put it back into the text field, which
  // would otherwise go on showing HEAD.
  EXPECT_EQ(linkDataOf(textFrame).FID, own);
  EXPECT_EQ(textOf(kFramePalette, ids::kFrameIDWidgetID), dtpZOLTStringUtils::toUTF8(own));
  // An ID that no other frame holds is accepted, which shows that the refusal came from the
  // duplicate and not from the field.
  ASSERT_EQ(onPalette(Step::setText(palette(), ids::kFrameIDWidgetID, "BODY")), "");
  EXPECT_EQ(linkDataOf(textFrame).FID, L"BODY");
  // The page template's frame types: a text frame may be a galley text frame.
  ASSERT_EQ(onPalette(Step::pickEntry(palette(), ids::kFrameTypeWidgetID, "Galley text frame")), "");
  // The entry is picked by its label, while the link data holds the number 2 for it.
  EXPECT_EQ(linkDataOf(textFrame).FT, 2);
  ASSERT_EQ(onPalette(Step::setText(palette(), ids::kFrameOrderWidgetID, "3")), "");
  EXPECT_EQ(linkDataOf(textFrame).FO, 3);
}

// The frame order is a whole number: the fraction is cut off and a number
// beyond the integer range is held at its end.
TEST_F(FramePaletteTest, TheFrameOrderIsTheTypedNumberCutToAWholeOneWithinTheIntegerRange) {
  struct Case {
    const char* typed;
    int32 stored;
  };
  // The fraction is cut toward zero, so -3.9 gives -3 and not -4. The lowest value is written as
  // -2147483647 - 1 because 2147483648 itself does not fit into an int.
  const Case cases[] = {{"3.9", 3},
                        {"-3.9", -3},
                        {"3000000000", 2147483647},
                        {"1e12", 2147483647},
                        {"-1e12", -2147483647 - 1}};
  setTemplateType(4);
  show(kFramePalette);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // Clears the order left by the previous case. Two cases in a row expect 2147483647, and
    // without this the second would pass even if nothing were stored.
    setLinkData(textFrame, dtpZOLTPageItemDataHolder());
    select({textFrame});
    ASSERT_EQ(onPalette(Step::setText(palette(), ids::kFrameOrderWidgetID, c.typed)), "");
    EXPECT_EQ(linkDataOf(textFrame).FO, c.stored);
  }
}

// A data source list the host leaves without a selection empties the source
// and its node filter; the attribute stays.
TEST_F(FramePaletteTest, ADataSourceListLeftWithoutASelectionStoresNoSource) {
  dtpZOLTPageItemDataHolder linked;
  linked.A = dtpAttribID(L"ProductName");
  // Source and filter are both filled, so that each can be seen to become empty.
  linked.A.setSourceRefID(L"Accessories", L"Asset");
  setLinkData(textFrame, linked);
  show(kFramePalette);
  select({textFrame});
  InterfacePtr<IDropDownListController> list(widget(kFramePalette, ids::kDataSourceWidgetID),
                                             PMIID(IDropDownListController::kDefaultIID));
  ASSERT_TRUE(list);
  // Entries 0 and 1 are the two mount choices, so an index above 1 shows that the palette found
  // Accessories in the list. This must hold before the selection is taken away.
  ASSERT_GT(list->GetSelected(), 1) << "a reference type is the source";
  // Index -1 clears the selection. The last argument asks for observers to be notified; without
  // that the palette would not learn of the change.
  list->Select(-1, true, true);
  const dtpAttribID stored = linkDataOf(textFrame).A;
  EXPECT_EQ(stored.getID(), L"ProductName");
  EXPECT_EQ(stored.getSourceRefID().getID(), L"");
  EXPECT_EQ(stored.getSourceRefID().getFilter(), L"");
}

// Outside page templates nothing else keeps frame IDs unique: a change to a
// frame that has one does.
TEST_F(FramePaletteTest, AChangeToAFrameWithAFrameIDMakesTheDocumentsFrameIDsUnique) {
  // Both frames get the same ID directly in their link data, past the check the palette makes on
  // typed IDs.
  dtpZOLTPageItemDataHolder named;
  named.FID = L"HEAD";
  setLinkData(textFrame, named);
  setLinkData(graphicFrame, named);
  show(kFramePalette);
  select({textFrame});
  // Makes sure the duplicate is still there after the selection, so that the renaming below can
  // only come from the change.
  ASSERT_EQ(linkDataOf(graphicFrame).FID, L"HEAD") << "the product template's palette renamed nothing yet";
  // The change has nothing to do with frame IDs; any stored change to a frame with an ID is meant
  // to set this off.
  ASSERT_EQ(onPalette(Step::setChecked(palette(), ids::kKeepWithNextWidgetID, true)), "");
  EXPECT_TRUE(linkDataOf(textFrame).KWN);
  EXPECT_EQ(linkDataOf(textFrame).FID, L"HEAD");
  // The frame being changed keeps its ID and the other one gives way, with a number added: HEAD
  // becomes HEAD-1.
  EXPECT_EQ(linkDataOf(graphicFrame).FID, L"HEAD-1");
}

// The group holds link data of its own, separate from that of its members. The alignment is set
// first to show that it raises no alert, then the data source, which also reaches into the
// members.
TEST_F(FramePaletteTest, AGroupGetsItsAlignmentAndADataSourceOnItClearsWhatItsMembersDecidedForThemselves) {
  const UIDRef member = doc->frame(PMRect(0, 200, 50, 250));
  const UIDRef other = doc->frame(PMRect(60, 200, 110, 250));
  dtpZOLTPageItemDataHolder deleting;
  deleting.D = true;
  // Only this member deletes itself when empty, which gives the data source something to clear and
  // a reason for the alert.
  setLinkData(member, deleting);
  const UIDRef group = doc->group({member, other});
  show(kFramePalette);
  select({group});
  EXPECT_EQ(stateOf(kFramePalette, ids::kGroupAlignWidgetID), "enabled");
  ASSERT_EQ(onPalette(Step::pickEntry(palette(), ids::kGroupAlignWidgetID, 2)), "");
  EXPECT_EQ(linkDataOf(group).GA, 2);
  // Checked before a source is picked, so that the later alert can be put down to the data source
  // and not to the alignment.
  EXPECT_TRUE(alertTexts().empty()) << "the group has no data source";

  // The list of data sources: the two mount choices, then a header per kind of reference.
  ASSERT_EQ(onPalette(Step::pickEntry(palette(), ids::kDataSourceWidgetID, "Accessories")), "");
  EXPECT_EQ(linkDataOf(group).A.getSourceRefID().getID(), L"Accessories");
  EXPECT_EQ(alertTexts(),
            std::vector<std::string>{"The members of the group no longer delete themselves when empty."});
  // The flag is really gone from the member's link data, not merely overruled by the group.
  EXPECT_FALSE(linkDataOf(member).D);
}

// The same typed number can end differently depending on the asset size option: 1000 is stored as
// 0 under option 4 but as 100 under option 9.
TEST_F(FramePaletteTest, ScalesOutsideTheirRangeAreStoredAsNoLimitAndShownAsTyped) {
  struct Case {
    const char* typed;
    int32 option;
    double stored;
  };
  // Options 5 and 9 scale (100 outside 5..500), the others limit the scale (none outside).
  const Case cases[] = {{"1000", 4, 0}, {"3", 4, 0}, {"1000", 9, 100}, {"250", 9, 250}, {"499.5", 8, 499.5}};
  show(kFramePalette);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    dtpZOLTPageItemDataHolder data;
    // Starts from 50, which no case expects as its result, so a step that stores nothing cannot
    // pass.
    data.setAssetSizeOption(c.option, 50);
    setLinkData(graphicFrame, data);
    select({graphicFrame});
    ASSERT_EQ(onPalette(Step::setText(palette(), ids::kAssetScaleWidgetID, c.typed)), "");
    // Typing a scale must not switch the option, even when the number is out of range.
    EXPECT_EQ(linkDataOf(graphicFrame).getAssetSizeOption(), c.option);
    // 250 and 499.5 are within 5 to 500 and stay as typed, fraction included; 3 is below the range
    // and becomes 0 under option 4.
    EXPECT_DOUBLE_EQ(linkDataOf(graphicFrame).getAssetSizeValue(), c.stored);
  }
  // The 3 typed above raises no warning although it is below 25, because it is stored as no limit
  // and not as a small scale.
  EXPECT_TRUE(alertTexts().empty()) << "only scales from 5 to 25 warn";

  // A long frame ID is kept whole.
  setTemplateType(4);
  select({textFrame});
  // 2000 characters, so that a fixed-size buffer or a length limit on the way to the link data
  // would show up as a shortened ID.
  const std::string longID(2000, 'F');
  ASSERT_EQ(onPalette(Step::setText(palette(), ids::kFrameIDWidgetID, longID)), "");
  EXPECT_EQ(dtpZOLTStringUtils::toUTF8(linkDataOf(textFrame).FID), longID);
}
