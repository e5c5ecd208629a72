/*
 * Checks the helpers through which logic code reaches host objects: running commands and reporting
 * failures, getting from a database or an interface to the document, finding or creating layers,
 * choosing the spread for a new item, and writing attributes to XML elements. Each test works on a
 * new document made in SetUp. A null database gives an empty result and not an exception, so
 * callers have to check what they get back.
 */
#include "inZOLTLogicUtils.h"

#include "../foundation/dtpLogTestFixture.h"
#include "CmdUtils.h"
#include "IDocument.h"
#include "IGeometry.h"
#include "IIDXMLElement.h"
#include "dtpXMLElement.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "dtpPageItemIDData.h"
#include "inZOLTSetAppDataCmd.h"

class inZOLTLogicUtilsTest : public dtpLogTestFixture {
 protected:
  void SetUp() override {
    dtpLogTestFixture::SetUp();
    dtpLog::getInstance().initialise();
    doc = zhost::Documents::newDocument("utils");
  }
  UIDRef doc;
};

TEST_F(inZOLTLogicUtilsTest, FailedCommandsAreReportedAndTheErrorCleared) {
  InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kinZOLTSetAppDataCmdBoss));  // no item list: fails
  EXPECT_FALSE(inZOLTLogicUtils::processCommand(cmd));
  // The helper reports the error and then clears it, so the failure does not carry over into the
  // next operation.
  EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);
  ASSERT_FALSE(zhost::testing::alerts().empty());
  // Searching backwards from position 0 can match only at the start, so this compares a prefix;
  // the rest of the message is left open.
  EXPECT_EQ(zhost::testing::alerts().back().text.rfind("Process Command failed (1 : ", 0), 0u);

  EXPECT_TRUE(inZOLTLogicUtils::chkSuccess(kSuccess, "DeleteAttribute %d\n"));
  ErrorUtils::PMSetGlobalErrorCode(kFailure);
  EXPECT_FALSE(inZOLTLogicUtils::chkSuccess(5, "DeleteAttribute %d\n"));
  // The text shows the status that was passed in, 5, and not the global error code set before the
  // call.
  EXPECT_EQ(zhost::testing::alerts().back().text, "DeleteAttribute 5\n");
  EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);
}

TEST_F(inZOLTLogicUtilsTest, DocumentOfAnObject) {
  InterfacePtr<ILayerList> layers(doc, PMIID(ILayerList::kDefaultIID));
  EXPECT_EQ(inZOLTLogicUtils::getDocumentUIDRef(doc.GetDataBase()), doc);
  // The layer list is an interface of the document object, so it has to lead to the same document
  // as the database does.
  EXPECT_EQ(inZOLTLogicUtils::getDocumentUIDRef(layers.get()), doc);
  InterfacePtr<IDocument> document(inZOLTLogicUtils::queryDocument(layers.get()));
  EXPECT_EQ(::GetUIDRef(document), doc);

  // The cast picks the overload for databases; a bare nullptr would fit the one for interfaces as
  // well.
  EXPECT_EQ(inZOLTLogicUtils::getDocumentUIDRef(static_cast<IDataBase*>(nullptr)), UIDRef());
  EXPECT_EQ(inZOLTLogicUtils::queryDocument(static_cast<IDataBase*>(nullptr)), nullptr);
  EXPECT_NE(dtpLog::getInstance().getLastError().find(L", database"), std::wstring::npos);

  UIDRef workspace = GetExecutionContextSession()->GetWorkspaceRef();
  EXPECT_EQ(inZOLTLogicUtils::queryDocument(workspace.GetDataBase()), nullptr);  // the session is no document
  EXPECT_EQ(inZOLTLogicUtils::getUIDRef(dtpPageItemIDData()), UIDRef());
  EXPECT_EQ(inZOLTLogicUtils::getUIDRef(dtpPageItemIDData(doc)), doc);
}

TEST_F(inZOLTLogicUtilsTest, LayersByName) {
  IDataBase* db = doc.GetDataBase();
  InterfacePtr<ILayerList> layers(doc, PMIID(ILayerList::kDefaultIID));
  EXPECT_EQ(inZOLTLogicUtils::getLayerUID(db, doc.GetUID(), PMString("Layer 1"), false), layers->GetNthLayerUID(0));
  EXPECT_EQ(inZOLTLogicUtils::getLayerUID(db, doc.GetUID(), PMString("Notes"), false), kInvalidUID);
  // With true as the last argument a missing layer is created, which brings the count from 1 to 2.
  // The second call with the same name finds that layer and adds none.
  UID notes = inZOLTLogicUtils::getLayerUID(db, doc.GetUID(), PMString("Notes"), true);
  EXPECT_NE(notes, kInvalidUID);
  EXPECT_EQ(layers->GetCount(), 2);
  EXPECT_EQ(inZOLTLogicUtils::getLayerUID(db, doc.GetUID(), PMString("Notes"), true), notes);
  EXPECT_EQ(layers->GetCount(), 2);
  EXPECT_EQ(inZOLTLogicUtils::getLayerUID(nullptr, doc.GetUID(), PMString("Notes"), true), kInvalidUID);
}

namespace {
// Takes the spread's first child as the parent for page items. The index must be that of an
// existing spread, as the result of the lookup is used unchecked.
UIDRef firstSpreadLayer(const UIDRef& doc, int32 spreadIndex) {
  InterfacePtr<ISpreadList> spreads(doc, PMIID(ISpreadList::kDefaultIID));
  InterfacePtr<IHierarchy> spread(doc.GetDataBase(), spreads->GetNthSpreadUID(spreadIndex));
  return UIDRef(doc.GetDataBase(), spread->GetChildUID(0));
}
}  // namespace

TEST_F(inZOLTLogicUtilsTest, WhereANewItemGoes) {
  IDataBase* db = doc.GetDataBase();
  // Needed for the last case below, which has to land on a second spread.
  zhost::Documents::addSpread(db);
  InterfacePtr<ILayerList> layers(doc, PMIID(ILayerList::kDefaultIID));
  InterfacePtr<IDocumentLayer> layer(layers->QueryLayer(0));
  InterfacePtr<IGeometry> spreadGeometry(firstSpreadLayer(doc, 0).GetDataBase(),
                                         InterfacePtr<ISpreadList>(doc, PMIID(ISpreadList::kDefaultIID))->GetNthSpreadUID(0));
  InterfacePtr<ITransform> spreadTransform(spreadGeometry, PMIID(ITransform::kDefaultIID));
  // The spread's box in pasteboard coordinates; the cases derive their positions from it.
  PMRect box = spreadGeometry->GetStrokeBoundingBox(InnerToPasteboardMatrix(spreadTransform));

  struct {
    // The top left corner of a rect of 20 by 20. The right edge still counts as inside the spread.
    // A top of 1005 below that of the first spread lies 5 inside the second one, which starts 1000
    // further down.
    double left, top;
    int spread;  // -1: none
  } cases[] = {
      {box.Left() + 10, box.Top() + 10, 0},
      {box.Right(), box.Top(), 0},               // exactly on the right edge
      {box.Left(), box.Bottom() + 100, -1},      // between the two spreads
      {box.Left(), box.Top() + 1000 + 5, 1},     // the second spread, one pitch below
  };
  for (const auto& c : cases) {
    UIDRef parent;
    PMRect rect(c.left, c.top, c.left + 20, c.top + 20);
    bool found = inZOLTLogicUtils::getPageItemCreateData(parent, rect, layer, InterfacePtr<IDocument>(doc));
    EXPECT_EQ(found, c.spread >= 0) << c.left << "," << c.top;
    if (c.spread < 0) {
      // When no spread is hit, the parent stays empty and the rect keeps its left edge, so a
      // caller can go on using its own values.
      EXPECT_EQ(parent, UIDRef());
      EXPECT_EQ(rect.Left(), c.left);
      continue;
    }
    EXPECT_EQ(parent, firstSpreadLayer(doc, c.spread));
    // Only the width is compared, 20 in and 20 out; where the rect lies after the call is not
    // checked here.
    EXPECT_DOUBLE_EQ(rect.Right() - rect.Left(), 20.0);
  }

  UIDRef frame = zhost::Documents::createPageItem(firstSpreadLayer(doc, 0), PMRect(0, 0, 10, 10));
  // An item directly on the spread layer is its own ancestor, while the layer itself has none.
  EXPECT_EQ(inZOLTLogicUtils::getHierarchyAncestorRef(frame), frame);
  EXPECT_EQ(inZOLTLogicUtils::getHierarchyAncestorRef(firstSpreadLayer(doc, 0)), UIDRef());
  EXPECT_EQ(inZOLTLogicUtils::getHierarchyAncestorRef(UIDRef()), UIDRef());
}

TEST_F(inZOLTLogicUtilsTest, XMLElementAttributes) {
  UIDRef hostElement = zhost::XMLElements::create(doc.GetDataBase(), kInvalidUID, "ZOLTPLACE");
  InterfacePtr<IIDXMLElement> host(hostElement, PMIID(IIDXMLElement::kDefaultIID));
  InterfacePtr<IXMLAttributeCommands> commands(
      static_cast<IXMLAttributeCommands*>(UtilsBoss::QueryUtils(PMIID(IXMLAttributeCommands::kDefaultIID))));
  // The two attributes and the wanted set below cover three cases: "gone" is not wanted and is
  // removed, "kept" gets a new value, and "added" is created.
  commands->CreateAttribute(hostElement, WideString(u"gone"), WideString(u"1"), 1);
  commands->CreateAttribute(hostElement, WideString(u"kept"), WideString(u"old"), 1);

  dtpXMLElement wanted;
  // This name must not reach the host: the element read back is still called ZOLTPLACE.
  wanted.setName(L"x", true);
  wanted.setAttribute(L"kept", L"new \u00e9");
  wanted.setAttribute(L"added", L"2");
  inZOLTLogicUtils::setElementAttributes(host, wanted);

  dtpXMLElement read = inZOLTLogicUtils::makeXMLElement(host);
  EXPECT_EQ(read.name, L"ZOLTPLACE");
  EXPECT_EQ(read.attributes, (std::map<std::wstring, std::wstring>{{L"added", L"2"}, {L"kept", L"new \u00e9"}}));
  // A null element is reported in the log and otherwise ignored.
  inZOLTLogicUtils::setElementAttributes(nullptr, wanted);
  EXPECT_NE(dtpLog::getInstance().getLastError().find(L"pElem"), std::wstring::npos);
}
