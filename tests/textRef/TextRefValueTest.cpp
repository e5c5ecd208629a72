// What a text reference keeps in its attributes, the value it asks for, the
// queries it registers and the update data it collects.

#include "TextRefFixture.h"
#include "dtpAttributeValue.h"
#include "dtpFrameUpdateData.h"
#include "dtpObjectDetailSelector.h"
#include "dtpPlaceData.h"
#include "dtpQueryHolder.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Attributes = std::map<std::wstring, std::wstring>;

namespace {
// Builds a tag in memory, so that a reference can be tested without a story or an iterator.
dtpXMLElement tag(const Attributes& attributes) {
  dtpXMLElement element;
  element.setName(L"ZOLTREF");
  element.attributes = attributes;
  return element;
}
}  // namespace

// Four old IDs are read as the attribute Price with a part number in TP. Another ID with the same
// prefix stays as it is and gets no TP.
TEST(dtpTextRefAttributes, ReadsOldPriceIDsAsPartsOfThePrice) {
  struct Case {
    const wchar_t* id;
    const wchar_t* read;
    const wchar_t* part;  // TP as written back
  };
  const Case cases[] = {
      {L"vemra.pseudoPriceValue", L"Price", L"1"},
      {L"vemra.pseudoPriceMinQuantity", L"Price", L"2"},
      {L"vemra.pseudoPriceMaxQuantity", L"Price", L"3"},
      {L"vemra.pseudoPriceCurrency", L"Price", L"4"},
      {L"vemra.pseudoPriceOther", L"vemra.pseudoPriceOther", L""},
  };
  for (const Case& c : cases) {
    dtpTextRef ref(tag({{L"A", c.id}, {L"O", L"P1"}, {L"OT", L"Product"}}), nullptr);
    EXPECT_EQ(ref.getAttribID().getID(), c.read) << c.id;
    // The attribute itself is rewritten, not just the ID handed out: a tag read with
    // vemra.pseudoPriceCurrency now holds A "Price" and TP "4".
    EXPECT_EQ(ref.getAttributeRef(L"A"), c.read) << c.id;
    EXPECT_EQ(ref.getAttributeRef(L"TP"), c.part) << c.id;
    EXPECT_EQ(ref.getObjectRef(), dtpZOLTObjectRef(L"P1", L"Product"));
  }
}

TEST(dtpTextRefAttributes, SplitsValuesAtTheSeparatorInForce) {
  struct Case {
    const wchar_t* separator;
    std::wstring text;
    std::vector<std::wstring> parts;
  };
  // Only the exact separator is consumed, so "b;  c" leaves a space before the c. Leading and
  // doubled separators yield empty parts, a trailing one does not, and an empty text has no parts
  // at all. The last separator is a backslash and a t, which is unescaped to a tab before
  // splitting.
  const Case cases[] = {
      {L"; ", L"a; b;  c", {L"a", L"b", L" c"}},
      {L"; ", L"a; b; ", {L"a", L"b"}},
      {L"; ", L"; a", {L"", L"a"}},
      {L"; ", L"a; ; b", {L"a", L"", L"b"}},
      {L"; ", L"", {}},
      {L"\\t", L"a\tb", {L"a", L"b"}},
  };
  for (const Case& c : cases) {
    dtpTextRef ref(tag({{L"A", L"x"}, {L"RS", c.separator}}), nullptr);
    EXPECT_EQ(ref.splitValues(c.text), c.parts) << dtpZOLTStringUtils::toUTF8(c.text);
  }
}

TEST(dtpTextRefAttributes, WritesBackOnlyPlainValuesItStillShows) {
  struct Case {
    const char* what;
    Attributes attributes;
    bool writable;
  };
  // Each case after the first differs from the writable tag in one respect, so each ground for
  // refusal is tested by itself.
  const Case cases[] = {
      {"plain attribute", {{L"A", L"Name"}}, true},
      {"transformed", {{L"A", L"Name"}, {L"TN", L"upper"}}, false},
      {"one value of several", {{L"A", L"Name"}, {L"PN", L"2"}}, false},
      {"hidden", {{L"A", L"Name"}, {L"DELT", L"x"}}, false},
      {"key letter", {{L"A", L"vemra.pseudoKeyletter"}}, false},
      {"object ID", {{L"A", L"vemra.pseudoObjectID"}}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(dtpTextRef(tag(c.attributes), nullptr).canWriteBack(), c.writable) << c.what;
}

TEST(dtpTextRefAttributes, IsValidWithAnAttributeAloneAndCollectsOnlyWholeObjects) {
  // The attribute ID decides validity: object, type and version together do not make up for a
  // missing A.
  EXPECT_TRUE(dtpTextRef(tag({{L"A", L"Name"}}), nullptr).isValid());
  EXPECT_FALSE(dtpTextRef(tag({{L"O", L"P1"}, {L"OT", L"Product"}, {L"VO", L"V1"}}), nullptr).isValid());

  std::set<dtpZOLTObjectRef> objects;
  // An object ID without its type is no whole reference, so nothing is collected.
  dtpTextRef(tag({{L"A", L"Name"}, {L"O", L"P1"}}), nullptr).collectObjectRefs(objects, nullptr, nullptr);
  EXPECT_TRUE(objects.empty());
  dtpTextRef(tag({{L"A", L"Name"}, {L"O", L"P1"}, {L"OT", L"Product"}}), nullptr)
      .collectObjectRefs(objects, nullptr, nullptr);
  EXPECT_THAT(objects, ElementsAre(dtpZOLTObjectRef(L"P1", L"Product")));
}

TEST(dtpTextRefAttributes, KeepsExportDataAsItsDigestFollowedByTheText) {
  dtpTextRef exported(tag({{L"A", L"vemra.pseudoExportData"}}), nullptr);
  exported.setPlacedValue(L"abc");
  // 32 hexadecimal digits come before the text itself, so whoever compares the placed value of an
  // export has to reckon with them. Other attributes keep the bare text.
  EXPECT_EQ(exported.getPlacedValue(), L"900150983cd24fb0d6963f7d28e17f72abc");
  dtpTextRef plain(tag({{L"A", L"Name"}}), nullptr);
  plain.setPlacedValue(L"abc");
  EXPECT_EQ(plain.getPlacedValue(), L"abc");
  // An empty value removes PV instead of storing it empty, so the attribute's presence tells
  // whether a value is placed.
  plain.setPlacedValue(L"");
  EXPECT_FALSE(plain.hasAttribute(L"PV"));
}

TEST(dtpTextRefAttributes, BuiltFromPlaceDataAndGivesItBack) {
  dtpPlaceData placeData;
  placeData.resetWithContext(dtpContextID(L"EN"));
  dtpAttribID id(L"Name");
  id.setPriceNumber(2);
  id.setSourceRefID(L"Accessories", L"");
  placeData.addAttribPlace(dtpZOLTObjectRef(L"P1", L"Product"), id, 1);
  // A backslash and an n, not a line feed: place data and tag both hold separators in escaped
  // form.
  placeData.setRepeatSeparator(L"\\n");
  placeData.setDefaultText(L"none");
  placeData.setDeleteBefore(2);

  dtpTextRef ref(placeData, nullptr);
  EXPECT_EQ(ref.name, L"ZOLTREF");
  EXPECT_EQ(ref.getObjectRef(), dtpZOLTObjectRef(L"P1", L"Product"));
  EXPECT_EQ(ref.getAttribID().compareTo(id), 0);
  EXPECT_EQ(ref.getAttributeRef(L"RS"), L"\\n");
  // Unescaping turns the written \n into a carriage return, while the attribute read above keeps
  // its two characters.
  EXPECT_EQ(ref.unescapeText(L"RS"), L"\r");
  EXPECT_EQ(ref.getDefaultText(), L"none");
  EXPECT_EQ(ref.getContextID().getID(), L"EN");

  // The way back must return the separator still escaped, or a second round trip would start from
  // a different text.
  dtpPlaceData back = ref.getPlaceData();
  EXPECT_EQ(back.getCurrentObjectRef(), dtpZOLTObjectRef(L"P1", L"Product"));
  EXPECT_EQ(back.getCurrentAttribID().compareTo(id), 0);
  EXPECT_EQ(back.getCurrentTextType(), 1);
  EXPECT_EQ(back.getRepeatSeparator(), L"\\n");
  EXPECT_EQ(back.getDeleteBefore(), 2);
}

TEST_F(TextRefTest, AnEmptySeparatorIsTheServersMultiValueSeparator) {
  struct Case {
    const char* what;
    std::string entries;
    std::wstring separator;
  };
  // The first string closes one value element and opens another, so the envelope built below holds
  // two entries, lt and multisep. The second string yields lt alone.
  const Case cases[] = {
      {"an entry of that name",
       "<name>lt</name><convStart>\\&lt;</convStart></value><value><name>multisep</name>"
       "<convStart> | </convStart>",
       L" | "},
      // Whatever entry the service read last is not taken for it.
      {"none of that name", "<name>lt</name><convStart>\\&lt;</convStart>", L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The interface is shared by the whole process, so without the reset the multisep entry of the
    // first case could still answer in the second.
    dtpConvInterface::resetForTesting();
    server->answerRaw("/IntegrationAPI/ConvWS",
                      ZoltTestServer::envelope("<conv:getConvDetailResponse><result><value>" + c.entries +
                                               "</value></result></conv:getConvDetailResponse>"));
    // Asking for lt makes the service read the answer queued above, which has to be in place by
    // then. The separator is looked up afterwards among what was read.
    dtpConvInterface::getInstance().getConvDetail(L"lt");
    dtpTextRef ref(tag({{L"A", L"Name"}}), nullptr);
    EXPECT_EQ(ref.unescapeText(L"RS"), c.separator);
    // Split at " | " the text gives two parts; with no separator in force it stays whole as one.
    EXPECT_EQ(ref.splitValues(L"a | b").size(), c.separator.empty() ? 1u : 2u);
  }
}

TEST_F(TextRefTest, AnEmptyExportIsOneEmptyValueString) {
  story("x");
  const dtpZOLTObjectRef spade(L"P-SPADE", L"Product");
  // Filed as present but empty. For an export that counts as content, whereas an ordinary
  // attribute without a value or default text has none, as the next test shows.
  dtpObjectRetrievalInterface::getInstance().fExportCache[spade] = L"";
  dtpTextRef ref(tag({{L"A", dtpAttribID::pseudoExportData().getID()},
                      {L"O", L"P-SPADE"},
                      {L"OT", L"Product"},
                      {L"C", L"EN"},
                      {L"W", L"Main"}}),
                 nullptr);
  EXPECT_TRUE(ref.hasContent(item.get()));
  dtpObjectRetrievalInterface::getInstance().clearCache(false);
}

TEST_F(TextRefTest, HasContentWithADefaultTextOrAServerValue) {
  story("x");
  struct Case {
    const char* what;
    Attributes attributes;
    bool content;
  };
  const Case cases[] = {
      {"server value", {{L"A", L"ProductName"}}, true},
      {"no value", {{L"A", L"Missing"}}, false},
      {"no value, default text", {{L"A", L"Missing"}, {L"TF", L"-"}}, true},
  };
  for (const Case& c : cases) {
    Attributes attributes = c.attributes;
    // Completes the tag with the object, context and workspace the cases share, so that they
    // differ only in attribute and default text.
    attributes.insert({{L"O", L"P-SPADE"}, {L"OT", L"Product"}, {L"C", L"EN"}, {L"W", L"Main"}});
    dtpTextRef ref(tag(attributes), nullptr);
    EXPECT_EQ(ref.hasContent(item.get()), c.content) << c.what;
  }
}

TEST_F(TextRefTest, RegistersItsAttributeWithTheQueryHolder) {
  story("x");
  struct Case {
    const char* what;
    Attributes attributes;
    bool passFlag;
    dtpZOLTObjectRef object;
  };
  const dtpZOLTObjectRef spade(L"P-SPADE", L"Product");
  // With the pass flag set, the tag's own object gives way to the root's. An object of type
  // Attribute is exempt and keeps its own reference. An empty object in this table stands for the
  // root's.
  const Case cases[] = {
      {"its object", {{L"O", L"P-SPADE"}, {L"OT", L"Product"}}, false, spade},
      {"the root's object in such a pass", {{L"O", L"P-SPADE"}, {L"OT", L"Product"}}, true, dtpZOLTObjectRef()},
      {"an attribute keeps its own",
       {{L"O", L"Name"}, {L"OT", L"Attribute"}},
       true,
       dtpZOLTObjectRef(L"Name", L"Attribute")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Attributes attributes = c.attributes;
    attributes.insert({{L"A", L"ProductName"}, {L"C", L"EN"}, {L"W", L"Main"}});
    dtpTextRef ref(tag(attributes), nullptr);
    item->fPassFlag = c.passFlag;
    dtpQueryHolder queries;
    // The root gives a reference without an object of its own something to ask about, here
    // CL-GARDEN.
    queries.setRootQuery(dtpContextID(L"EN"), dtpWorkspaceID(L"Main"),
                         dtpZOLTObjectRef(L"CL-GARDEN", L"Classification"), L"", L"");
    ref.addDBQueryTo(queries, nullptr, item.get(), 0);
    bool found = false;
    // The holder may return requests that do not concern this tag, so only those selecting
    // ProductName are checked, and at least one must exist.
    for (dtpObjectDetailRequest& request : queries.getQueries())
      if (request.getSelector().attributes.count(dtpAttribID(L"ProductName"))) {
        found = true;
        EXPECT_EQ(request.objectRef, c.object.isEmpty() ? dtpZOLTObjectRef(L"CL-GARDEN", L"Classification") : c.object);
      }
    EXPECT_TRUE(found);
  }
}

TEST_F(TextRefTest, CollectsUpdateDataWithOneVersionPerFrame) {
  story("x");
  dtpFrameUpdateData frameUpdate(dtpContextID(L"EN"), L"");
  dtpQueryHolder queries;
  // V1 becomes the frame's version and its repetition passes silently; V2 and V3 each differ from
  // it, which makes two reports.
  const std::vector<std::wstring> versions = {L"V1", L"V1", L"V2", L"V3"};
  int64_t start = 0;
  for (const std::wstring& version : versions) {
    dtpTextRef ref(tag({{L"A", L"ProductName"},
                        {L"O", L"P-SPADE"},
                        {L"OT", L"Product"},
                        {L"C", L"EN"},
                        {L"W", L"Main"},
                        {L"VO", version},
                        {L"PV", L"Spade"},
                        {L"RS", L"\\t"},
                        {L"TF", L"-"}}),
                   nullptr);
    // No iterator is passed and the last argument is false, so the placed value comes from the
    // tag's PV and not from the story.
    ref.getUpdateData(frameUpdate, queries, nullptr, item.get(), start, false);
    // Gives each reference a start position of its own within the frame.
    start += 10;
  }
  // The first version stays the frame's; each further one is reported.
  EXPECT_EQ(frameUpdate.defaultVersion, L"V1");
  int reports = 0;
  for (const auto& alert : zhost::testing::alerts())
    if (alert.text.find("frame has > 1 version.") != std::string::npos) ++reports;
  EXPECT_EQ(reports, 2);

  std::vector<dtpFrameUpdateItem> items;
  // Flattens the lists kept under each key. The four references differ only in version and
  // position, so the checks below hold for whichever item comes first.
  for (const auto& [key, list] : frameUpdate.items) items.insert(items.end(), list.begin(), list.end());
  ASSERT_FALSE(items.empty());
  const dtpFrameUpdateItem& first = items.front();
  EXPECT_EQ(first.kind, dtpFrameUpdateItem::kAttribute);
  EXPECT_EQ(first.placedValue, L"Spade");
  // The update data carries the separator unescaped: the tag's \t has become a real tab.
  EXPECT_EQ(first.separator, L"\t");
  EXPECT_EQ(first.failText, L"-");
  EXPECT_EQ(first.attribute.getID(), L"ProductName");
  EXPECT_FALSE(queries.getQueries().empty());
}

TEST_F(TextRefTest, WriteBackReadsTheTextStandingInThePlacedRange) {
  story("Name: <ZOLTREF A=\"ProductName\" C=\"EN\" O=\"P-SPADE\" OT=\"Product\" W=\"Main\" />.");
  ASSERT_TRUE(processFirst());
  ASSERT_EQ(storyText(), "Name: |Spade|.");
  // Edited in the document.
  zhost::Text::insert(zhost::Text::story(frame), 8, "y");
  // "Name: " fills positions 0 to 5, the marker stands at 6 and the S at 7, so an insertion at 8
  // lands between S and p.
  ASSERT_EQ(storyText(), "Name: |Sypade|.");

  // Created after the edit, so that the tag's positions are those of the changed text.
  std::unique_ptr<dtpZOLTTextIterator> iterator = firstTag();
  ASSERT_TRUE(iterator);
  dtpTextRef ref(*iterator, nullptr);
  dtpFrameUpdateData frameUpdate(dtpContextID(L"EN"), L"");
  dtpQueryHolder queries;
  // The last argument asks for a write-back, which reads the range in the story. The tag's PV
  // still says "Spade", so finding "Sypade" proves where the text came from.
  ref.getUpdateData(frameUpdate, queries, iterator.get(), item.get(), iterator->getTagStart(), true);
  ASSERT_EQ(frameUpdate.items.size(), 1u);
  const dtpFrameUpdateItem& placed = frameUpdate.items.begin()->second.front();
  EXPECT_THAT(dtpZOLTStringUtils::toUTF8(placed.placedValue), HasSubstr("Sypade"));

  // A value that cannot go back is not collected at all.
  dtpTextRef transformed(*iterator, nullptr);
  // TN is one of the attributes that make canWriteBack() refuse; otherwise this reference equals
  // the one collected above.
  transformed.setAttribute(L"TN", L"upper");
  dtpFrameUpdateData none(dtpContextID(L"EN"), L"");
  transformed.getUpdateData(none, queries, iterator.get(), item.get(), iterator->getTagStart(), true);
  EXPECT_TRUE(none.items.empty());
}

TEST_F(TextRefTest, TakesItsTargetFromTheLinkDataOfItsFrame) {
  struct Case {
    const char* what;
    std::wstring sourceRef;
    bool taken;
  };
  // When the target is taken, the link data's source reference goes to AR, its O becomes the
  // target object of the attribute reference and its PO replaces the tag's object: P-CAN gives way
  // to P-SPADE, with P-RAKE as target. For the children attribute the tag stays untouched.
  const Case cases[] = {
      {"a source reference", L"Accessories", true},
      {"the children of the object", L"vemra.pseudoChildrenAttribID", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    story("x");
    dtpZOLTPageItemDataHolder linkData;
    linkData.O = dtpZOLTObjectRef(L"P-RAKE", L"Product");
    linkData.PO = dtpZOLTObjectRef(L"P-SPADE", L"Product");
    linkData.A.setSourceRefID(c.sourceRef, L"");
    // Written through a helper of its own after the item was made, so the item has to find the
    // data in the frame.
    inZOLTPageItemHelper(frame).setZOLTPageItemData(linkData);
    dtpTextRef ref(tag({{L"A", L"ProductName"}, {L"O", L"P-CAN"}, {L"OT", L"Product"}}), nullptr);
    // True in both cases, even where the tag is left alone, so the result must not be read as a
    // sign that the target changed.
    EXPECT_TRUE(ref.takeLinkDataTarget(item.get()));
    EXPECT_EQ(ref.getAttributeRef(L"AR"), c.taken ? c.sourceRef : L"");
    EXPECT_EQ(ref.getAttribID().getAttributeRefID().getTargetObject(), c.taken ? linkData.O : dtpZOLTObjectRef());
    EXPECT_EQ(ref.getObjectRef(), c.taken ? linkData.PO : dtpZOLTObjectRef(L"P-CAN", L"Product"));
  }
  // A frame without a source reference supplies nothing.
  story("x");
  dtpTextRef ref(tag({{L"A", L"ProductName"}}), nullptr);
  // Without a source reference in the frame, or without an item, the answer is false.
  EXPECT_FALSE(ref.takeLinkDataTarget(item.get()));
  EXPECT_FALSE(ref.takeLinkDataTarget(nullptr));
}

TEST_F(TextRefTest, AKeyLetterIsTheTextOfTheObjectsKeyLetterFrameOfItsVersion) {
  // Key-letter frames of the Spade: one in this context, one of a version in another.
  auto keyLetterFrame = [this](const PMRect& bounds, const std::string& text, const std::wstring& context,
                               const std::wstring& version) {
    UIDRef keyFrame = zhost::Text::createTextFrame(doc->spreadLayer(), bounds, {});
    zhost::Text::insert(zhost::Text::story(keyFrame), 0, text);
    dtpZOLTPageItemDataHolder linkData;
    linkData.FT = dtpZOLTPageItemDataHolder::kKeyLetter;
    linkData.O = dtpZOLTObjectRef(L"P-SPADE", L"Product");
    linkData.C = dtpContextID(context);
    // Only frames given a version carry one, so K1 can be found by its context alone.
    if (!version.empty()) linkData.versions.insert(version);
    inZOLTPageItemHelper(keyFrame).setZOLTPageItemData(linkData);
  };
  story("x");
  keyLetterFrame(PMRect(10, 420, 100, 450), "K1", L"EN", L"");
  keyLetterFrame(PMRect(10, 460, 100, 490), "K2", L"DE", L"V2");

  struct Case {
    const char* what;
    Attributes attributes;
    std::wstring value;
    bool asksServer;  // the value is the server's, not another frame's text
  };
  // The version outranks the context: a tag in EN with VO "V2" gets K2, although that frame
  // belongs to DE. An object without a key-letter frame gives an empty value without a request;
  // only a tag that has no context turns to the server.
  const Case cases[] = {
      {"same context", {{L"C", L"EN"}}, L"K1", false},
      {"the frame of its version", {{L"C", L"EN"}, {L"VO", L"V2"}}, L"K2", false},
      {"another object", {{L"C", L"EN"}, {L"O", L"P-RAKE"}}, L"", false},
      {"no context", {}, L"", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Drops the requests of the logon and of earlier cases, so that the count below belongs to
    // this case alone.
    server->clearRequests();
    Attributes attributes = c.attributes;
    // Inserting into a map keeps keys already there, so the case with O "P-RAKE" is not
    // overwritten by P-SPADE.
    attributes.insert({{L"A", L"vemra.pseudoKeyletter"}, {L"O", L"P-SPADE"}, {L"OT", L"Product"}});
    dtpTextRef ref(tag(attributes), nullptr);
    const dtpAttributeValue value = ref.getValue(item.get());
    EXPECT_EQ(value.getValueString(L",", false), c.value);
    const auto requests = server->requestsTo(kService);
    EXPECT_EQ(requests.size(), c.asksServer ? 1u : 0u);
    // The count above is only an expectation and does not stop the test, so the list is checked
    // again before its first element is read.
    if (c.asksServer && !requests.empty()) {
      EXPECT_NE(requests[0].body.find("vemra.pseudoKeyletter"), std::string::npos) << requests[0].body;
    }
  }
}
