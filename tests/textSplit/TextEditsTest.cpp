// The placement of the reference at a text range, as the placement engines
// read it back before they place there again.

#include <memory>

#include "TextSplitFixture.h"
#include "dtpDocument.h"
#include "dtpPlaceData.h"
#include "inZOLTDocumentHelper.h"

using TextEditsTest = TextSplitTest;

TEST_F(TextEditsTest, ThePlaceDataAtARangeIsThatOfTheReferenceCoveringIt) {
  struct Case {
    int64_t start, end;
    int32_t saveKind;  // the document's "DL"
    std::size_t entries;
    int32_t textType;
    int64_t tagStart;  // -7: left alone
  };
  // The tag is 40 characters long behind the three of "ab ", so it covers 3 up to 43: 5-6 lies
  // inside, 3-4 and 42-43 are its first and last character, and 0-2 and 44-46 miss it. Inside the
  // tag, a saved kind of 0 or 5 reads back as text type 1, the others tried here as 8.
  const Case cases[] = {
      {5, 6, 0, 1, 1, 3},   {5, 6, 1, 1, 8, 3},   {3, 4, 4, 1, 8, 3},   {42, 43, 5, 1, 1, 3},
      {5, 6, 6, 1, 8, 3},   {5, 6, 7, 1, 8, 3},   {0, 2, 4, 0, 0, -7},  {44, 46, 4, 0, 0, -7},
  };
  UIDRef frame = textFrame(PMRect(0, 0, 600, 60), "ab <ZOLTREF A=\"Name\" O=\"P1\" OT=\"Product\" /> cd");
  dtpDocument document(new inZOLTDocumentHelper(doc->doc));
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + "-" + std::to_string(c.end) + " DL " + std::to_string(c.saveKind));
    dtpZOLTDocDataHolder data = document.getZOLTDocData();
    data.DL = c.saveKind;
    document.setZOLTDocData(data);
    SplitItem item(frame);
    // Finding -7 again afterwards shows that a range without a reference leaves the output
    // untouched.
    int64_t tagStart = -7;
    const dtpPlaceData placeData = item.getPlaceDataAt(c.start, c.end, &tagStart);
    EXPECT_EQ(placeData.getPlaceEntryCount(), c.entries);
    EXPECT_EQ(placeData.getCurrentTextType(), c.textType);
    EXPECT_EQ(tagStart, c.tagStart);
    if (c.entries != 0) {
      EXPECT_EQ(placeData.getCurrentObjectRef(), dtpZOLTObjectRef(L"P1", L"Product"));
      EXPECT_EQ(placeData.getCurrentAttribID().getID(), L"Name");
    }
  }
  // An item without helpers answers with empty place data, and a null output pointer is accepted.
  dtpPageItemText bare(nullptr, nullptr, nullptr);
  EXPECT_EQ(bare.getPlaceDataAt(5, 6, nullptr).getPlaceEntryCount(), 0u);
}
