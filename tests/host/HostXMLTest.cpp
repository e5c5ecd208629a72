/*
 * Checks that XML elements and their attributes follow commands, undo, aborted sequences and
 * saving. One test works on the attributes of a single element; the other builds a small tree
 * whose elements mark page items and then deletes, moves and reopens it. Both reset the host
 * before and after, and do their work in an inner block so that their interface pointers are
 * released before the final reset.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

#include "CmdUtils.h"
#include "HostTestFixture.h"
#include "IDocument.h"
#include "IIDXMLElement.h"
#include "IPageItems.h"
#include "ISession.h"
#include "InterfacePtr.h"

namespace {
// Lists the attributes as "name=value" in their stored order, so one comparison covers names,
// values and order. The reference must be to an element, since the interface is used without a
// check.
std::vector<std::string> attributes(const UIDRef& ref) {
  InterfacePtr<IIDXMLElement> e(ref, PMIID(IIDXMLElement::kDefaultIID));
  std::vector<std::string> out;
  for (int32 i = 0; i < e->GetAttributeCount(); ++i)
    out.push_back(e->GetAttributeNameAt(i).GetUTF8String() + "=" + e->GetAttributeValueAt(i).GetUTF8String());
  return out;
}
}  // namespace

TEST(HostXML, AttributesKeepTheirOrderAndChangeUndoably) {
  zhost::testing::resetHost();
  {
    IDataBase* db = zhost::Documents::newDocument("xml").GetDataBase();
    UIDRef root = zhost::XMLElements::create(db, kInvalidUID, "Root");
    UIDRef place = zhost::XMLElements::create(db, root.GetUID(), "ZOLTPLACE");
    EXPECT_EQ(InterfacePtr<IIDXMLElement>(root, PMIID(IIDXMLElement::kDefaultIID))->GetNthChildUID(0), place.GetUID());
    // No element has the UID 9999, so nothing is created under it and the answer is a reference
    // without a database.
    EXPECT_FALSE(zhost::XMLElements::create(db, UID(9999), "x").GetDataBase());

    InterfacePtr<IXMLAttributeCommands> utils(
        static_cast<IXMLAttributeCommands*>(UtilsBoss::QueryUtils(PMIID(IXMLAttributeCommands::kDefaultIID))));
    ASSERT_TRUE(utils);
    EXPECT_EQ(utils->CreateAttribute(place, WideString("O"), WideString("42"), 1), kSuccess);
    EXPECT_EQ(utils->CreateAttribute(place, WideString("A"), WideString("1"), 1), kSuccess);
    // Creating a name twice is refused and does not overwrite: A keeps the value 1. The list read
    // after the failed calls shows that none of them changed anything.
    EXPECT_EQ(utils->CreateAttribute(place, WideString("A"), WideString("2"), 1), kFailure);
    EXPECT_EQ(utils->SetAttributeValue(place, WideString("Z"), WideString("2")), kFailure);
    EXPECT_EQ(utils->DeleteAttribute(place, WideString("Z")), kFailure);
    EXPECT_EQ(utils->DeleteAttribute(UIDRef(), WideString("A")), kFailure);
    EXPECT_EQ(attributes(place), (std::vector<std::string>{"O=42", "A=1"}));

    // The abort has to undo both a changed value and a deletion, and the deleted attribute must
    // come back in its old place after O.
    IAbortableCmdSeq* seq = CmdUtils::BeginAbortableCmdSeq();
    EXPECT_EQ(utils->SetAttributeValue(place, WideString("O"), WideString("43")), kSuccess);
    EXPECT_EQ(utils->DeleteAttribute(place, WideString("A")), kSuccess);
    EXPECT_EQ(attributes(place), (std::vector<std::string>{"O=43"}));
    CmdUtils::AbortCommandSequence(seq);
    EXPECT_EQ(attributes(place), (std::vector<std::string>{"O=42", "A=1"}));
  }
  zhost::testing::resetHost();
}

namespace {
template <class I>
InterfacePtr<I> utilsOf() {
  // The id asked for comes from the same type as the cast, so the two cannot disagree. The
  // InterfacePtr takes over the reference that QueryUtils hands out and releases it.
  return InterfacePtr<I>(static_cast<I*>(UtilsBoss::QueryUtils(PMIID(I::kDefaultIID))));
}
}  // namespace

TEST(HostXML, PlaceElementsMarkTheirItemsUndoablyAndSurviveSaving) {
  zhost::testing::resetHost();
  {
    UIDRef doc = zhost::Documents::newDocument("structure");
    IDataBase* db = doc.GetDataBase();
    auto xml = utilsOf<IXMLUtils>();
    auto tags = utilsOf<IXMLTagCommands>();
    auto elements = utilsOf<IXMLElementCommands>();
    InterfacePtr<IIDXMLElement> root(xml->QueryRootElement(db));
    ASSERT_TRUE(root);
    EXPECT_EQ(root->GetTagString().GetUTF8String(), "Root");
    UIDRef tagList = xml->GetTagList(db);
    UID place;
    ASSERT_EQ(tags->CreateTag(tagList, WideString("ZOLTPLACE"), 0, &place), kSuccess);
    // A second tag of the same name is refused, and the lookup below still finds the first one.
    EXPECT_EQ(tags->CreateTag(tagList, WideString("ZOLTPLACE"), 0, nullptr), kWrongItemError);
    EXPECT_EQ(InterfacePtr<IXMLTagList>(tagList, PMIID(IXMLTagList::kDefaultIID))->GetTag(WideString("ZOLTPLACE")), place);

    InterfacePtr<ISpreadList> spreads(doc, PMIID(ISpreadList::kDefaultIID));
    InterfacePtr<IHierarchy> spread(db, spreads->GetNthSpreadUID(0), PMIID(IHierarchy::kDefaultIID));
    // Both items go under the spread's first child, side by side.
    UIDRef a = zhost::Documents::createPageItem(UIDRef(db, spread->GetChildUID(0)), PMRect(0, 0, 10, 10));
    UIDRef b = zhost::Documents::createPageItem(UIDRef(db, spread->GetChildUID(0)), PMRect(20, 0, 30, 10));

    XMLReference placeElement, forA, forB;
    // The root's child count as index appends the element after whatever the root already holds.
    ASSERT_EQ(elements->CreateElement(place, kInvalidUID, root->GetXMLReference(), root->GetChildCount(), 0, 1,
                                      &placeElement),
              kSuccess);
    // Both elements are inserted at index 0, so the second pushes the first back and the order
    // becomes B, A.
    ASSERT_EQ(elements->CreateElement(place, a.GetUID(), placeElement, 0, 0, 1, &forA), kSuccess);
    ASSERT_EQ(elements->CreateElement(place, b.GetUID(), placeElement, 0, 0, 1, &forB), kSuccess);
    InterfacePtr<IIDXMLElement> placed(placeElement.Instantiate());
    ASSERT_EQ(placed->GetChildCount(), 2);
    EXPECT_EQ(placed->GetNthChild(0), forB);  // inserted at index 0
    {
      // Objects deleted below are not held across.
      InterfacePtr<IXMLReferenceData> markOfA(xml->QueryXMLReferenceData(a));
      EXPECT_EQ(markOfA->GetReference(), forA);
      InterfacePtr<IIDXMLElement> elementOfA(forA.Instantiate());
      EXPECT_EQ(elementOfA->GetContentReference().uid, a.GetUID());
      EXPECT_EQ(elementOfA->GetContentReference().type, 1);
      EXPECT_EQ(elementOfA->GetParent(), placeElement);
    }

    // The calls run while the array is filled. They cover an item that already has an element, a
    // tag that does not exist, a move that would make a cycle, and the root, which cannot be
    // deleted. The child count afterwards shows that the tree is unchanged.
    struct {
      const char* what;
      ErrorCode code;
    } refused[] = {
        {"a second mark", elements->CreateElement(place, a.GetUID(), placeElement, -1, 0, 1, nullptr)},
        {"an unknown tag", elements->CreateElement(UID(9999), kInvalidUID, placeElement, -1, 0, 1, nullptr)},
        {"into its own child", elements->MoveElement(placeElement, forA, 0)},
        {"the root", elements->DeleteElement(root->GetXMLReference(), true)},
    };
    for (auto& r : refused) EXPECT_EQ(r.code, kWrongItemError) << r.what;
    EXPECT_EQ(placed->GetChildCount(), 2);

    // Deleting the item deletes its element; undo brings both back, linked.
    InterfacePtr<ICommand> del(CmdUtils::CreateCommand(ClassID(kDeleteCmdBoss)));
    del->SetItemList(UIDList(a));
    ASSERT_EQ(CmdUtils::ProcessCommand(del), kSuccess);
    EXPECT_EQ(placed->GetChildCount(), 1);
    // The reference is a plain value that outlives its element. It leads nowhere while the element
    // is deleted and works again after the undo.
    EXPECT_FALSE(forA.Instantiate());
    ASSERT_TRUE(zhost::CommandProcessor::undo());
    EXPECT_EQ(placed->GetChildCount(), 2);
    EXPECT_EQ(InterfacePtr<IXMLReferenceData>(xml->QueryXMLReferenceData(a))->GetReference(), forA);

    IAbortableCmdSeq* seq = CmdUtils::BeginAbortableCmdSeq();
    // Moving B out to the root first keeps it from being deleted with the place element. The index
    // -1 means the end, as the next check shows.
    ASSERT_EQ(elements->MoveElement(forB, root->GetXMLReference(), -1), kSuccess);
    EXPECT_EQ(root->GetNthChild(root->GetChildCount() - 1), forB);
    // The pointer is let go before its element is deleted and fetched again through the reference
    // once the abort has brought the element back.
    placed.reset();
    ASSERT_EQ(elements->DeleteElement(placeElement, true), kSuccess);
    // A's element went with its parent, so the item's mark must be empty and not point to a
    // deleted element.
    EXPECT_EQ(InterfacePtr<IXMLReferenceData>(xml->QueryXMLReferenceData(a))->GetReference(), XMLReference());
    CmdUtils::AbortCommandSequence(seq);
    placed.reset(placeElement.Instantiate());
    ASSERT_TRUE(placed);
    EXPECT_EQ(placed->GetChildCount(), 2);
    // B is first again, so the abort has reversed the move to its old index as well as the
    // deletion.
    EXPECT_EQ(placed->GetNthChild(0), forB);

    const std::string file = ::testing::TempDir() + "zhost-xml-" + std::to_string(::getpid()) + ".zdoc";
    ASSERT_EQ(zhost::Documents::save(db, file), kSuccess);
    UIDRef opened;
    ASSERT_EQ(zhost::Documents::open(file, &opened), kSuccess);
    // The file is removed as soon as it has been opened, so a later failed assertion does not
    // leave it behind.
    std::remove(file.c_str());
    // The item is looked up in the opened database under its old UID, so this relies on saving to
    // keep UIDs. The reference found there must lead to an element of the opened document.
    InterfacePtr<IXMLReferenceData> reopened(xml->QueryXMLReferenceData(UIDRef(opened.GetDataBase(), a.GetUID())));
    ASSERT_TRUE(reopened);
    InterfacePtr<IIDXMLElement> reopenedElement(reopened->GetReference().Instantiate());
    ASSERT_TRUE(reopenedElement);
    EXPECT_EQ(reopenedElement->GetTagString().GetUTF8String(), "ZOLTPLACE");
    EXPECT_EQ(reopenedElement->GetContentReference().uid, a.GetUID());
  }
  zhost::testing::resetHost();
}
