// Turning hand-made content into linked content: one frame at a time, or the
// whole document against one server object of the stand-in server.

#include <string>

#include "../support/PlaceFixture.h"
#include "../support/StoryText.h"
#include "ITextFrame.h"
#include "dtpAttributeValue.h"
#include "dtpConvertToZOLTLinksHandler.h"
#include "dtpPlaceData.h"
#include "dtpXMLElement.h"
#include "dtpZOLTStringUtils.h"
#include "inZOLTPageItemHelper.h"

namespace {
// Each test makes its frames by hand in the destination document, sends the request as text and
// judges the outcome by the reply and by what the frames then hold.
class ConvertToLinksTest : public PlaceFixture {
 protected:
  // The frame is 60 high, and callers that need several move top by 70, which leaves a gap of 10
  // between neighbours. Empty text leaves the new story untouched.
  UIDRef textFrame(double top, const std::string& text) {
    const UIDRef frame = zhost::Text::createTextFrame(destination->spreadLayer(), onPage(36, top, 400, top + 60), {});
    if (!text.empty()) zhost::Text::insert(zhost::Text::story(frame), 0, text);
    return frame;
  }
  std::wstring convert(const std::wstring& request) {
    return dtpConvertToZOLTLinksHandler::perform(destDoc.get(), request);
  }
  // Gives the frame's ID in the text form that pageItemID expects.
  static std::wstring idOf(const UIDRef& frame) { return dtpPageItemIDData(frame).toString(); }
  static std::wstring nameEntry() {
    return L"<attribplace A=\"ProductName\" texttype=\"1\"><objectref O=\"P-SHEARS\" OT=\"Product\" /></attribplace>";
  }
};

std::string narrow(const std::wstring& text) { return dtpZOLTStringUtils::toUTF8(text); }
}  // namespace

TEST_F(ConvertToLinksTest, ATextFrameOrARangeOfItBecomesOneReference) {
  const std::string tag = "<ZOLTREF A=\"ProductName\" O=\"P-SHEARS\" OT=\"Product\" />";
  struct Case {
    const char* what;
    std::wstring range;
    std::string shown;
  };
  // The end position is exclusive. In "Tag: ABCD rest" the A is at 5 and the blank after D at 9,
  // so 5 to 9 replaces just ABCD. With only an end, the range starts at 0 and "Tag: " is replaced
  // as well.
  const Case cases[] = {
      {"the whole text", L"", tag},
      {"positions 5 to 9", L" start=\"5\" end=\"9\"", "Tag: " + tag + " rest"},
      {"only an end: from the start", L" end=\"9\"", tag + " rest"},
  };
  double top = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const UIDRef frame = textFrame(top += 70, "Tag: ABCD rest");
    EXPECT_EQ(convert(L"<convertToZOLTLinks pageItemID=\"" + idOf(frame) + L"\"" + c.range + L" >" + nameEntry() +
                      L"</convertToZOLTLinks>"),
              L"<convertToZOLTLinks numCreatedLinks=\"1\" />");
    EXPECT_EQ(shownStoryText(frame), c.shown);
  }
  // The document now counts as one placed from the server.
  EXPECT_EQ(destDoc->getZOLTDocData().DL, 1);
  EXPECT_TRUE(zhost::testing::alerts().empty());
}

TEST_F(ConvertToLinksTest, TheTagKeepsEveryPartOfTheAttributeTheDialogChose) {
  // The conversion dialog's request as the UI plug-in writes it: its place
  // data's element renamed, with the frame's ID added.
  dtpAttribID filtered(L"ProductName");
  filtered.setSourceRefID(L"Accessories", L"Garden only");
  dtpAttribID referenced(L"ProductName");
  referenced.getAttributeRefID() = dtpAttribID::AttributeRefID(L"Spare part", dtpZOLTObjectRef(L"P-RAKE", L"Product"));
  dtpAttribID composite(L"ProductName");
  composite.setCompositeAttributeTypeID(L"Dimensions");
  composite.setCompositeAttributeObjectID(L"DIM-1");
  // The parts are looked for one by one, so the test does not depend on their order in the tag or
  // on its other attributes.
  struct Case {
    const char* what;
    dtpAttribID attribute;
    std::vector<std::string> parts;
  };
  const Case cases[] = {
      {"a filter of the source reference", filtered, {"SR=\"Accessories\"", "NF=\"Garden only\""}},
      {"an attribute reference and its target", referenced, {"AR=\"Spare part\"", "TO=\"P-RAKE\"", "TOT=\"Product\""}},
      {"a composite attribute", composite, {"CAT=\"Dimensions\"", "CAO=\"DIM-1\""}},
  };
  double top = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const UIDRef frame = textFrame(top += 70, "Hand made");
    dtpPlaceData dialog;
    // The object reference is left empty; the frame is converted all the same and counted as one
    // link.
    dialog.addAttribPlace(dtpZOLTObjectRef(), c.attribute, 1);
    dtpXMLElement request = dialog.toXMLElement();
    // The handler refuses an element of any other name with "Wrong element passed", so the place
    // data cannot be sent under its own name.
    request.setName(L"convertToZOLTLinks");
    // The ID makes this a request for one frame. Without it the request is taken to be for the
    // whole document, which needs an objectplace entry and a version.
    request.setAttribute(L"pageItemID", idOf(frame));
    EXPECT_EQ(convert(request.toString(3)), L"<convertToZOLTLinks numCreatedLinks=\"1\" />");
    const std::string tag = shownStoryText(frame);
    for (const std::string& part : c.parts) EXPECT_THAT(tag, ::testing::HasSubstr(part));
  }
}

TEST_F(ConvertToLinksTest, AFrameTakesTheLinkDataGivenAndAnImageFrameIsCleared) {
  const UIDRef image = destination->frame(onPage(36, 300, 200, 400));
  // The link data is itself an element carried inside an attribute, so its brackets and quotes
  // have to be entities. No attribplace entry is needed for a frame without text, and the reply
  // still counts one link.
  EXPECT_EQ(convert(L"<convertToZOLTLinks pageItemID=\"" + idOf(image) +
                    L"\" pageItemData=\"&lt;ZOLTPAGEDATA A=&quot;Primary Image&quot; O=&quot;P-SHEARS&quot; "
                    L"OT=&quot;Product&quot; /&gt;\" />"),
            L"<convertToZOLTLinks numCreatedLinks=\"1\" />");
  const dtpZOLTPageItemDataHolder data = inZOLTPageItemHelper(image).getZOLTPageItemData();
  EXPECT_EQ(data.O, dtpZOLTObjectRef(L"P-SHEARS", L"Product"));
  EXPECT_EQ(data.A.getID(), L"Primary Image");
}

TEST_F(ConvertToLinksTest, BadRequestsAnswerTheirErrorAndShowIt) {
  const UIDRef frame = textFrame(0, "Hand made");
  // These requests are named because they are used again: three of the replies quote the whole
  // request, and the one without an entry is also sent to an empty document below. Each lacks one
  // thing, so each meets a different check.
  const std::wstring noEntry = L"<convertToZOLTLinks pageItemID=\"" + idOf(frame) + L"\" />";
  const std::wstring noObject = L"<convertToZOLTLinks versionid=\"VER-STD\" />";
  const std::wstring noVersion =
      L"<convertToZOLTLinks><objectplace><objectref O=\"P-SHEARS\" OT=\"Product\" /></objectplace></convertToZOLTLinks>";
  const std::wstring emptyObject =
      L"<convertToZOLTLinks versionid=\"VER-STD\"><objectplace><objectref O=\"\" OT=\"\" /></objectplace>"
      L"</convertToZOLTLinks>";
  struct Case {
    const char* what;
    std::wstring request;
    std::wstring reply;
  };
  // The unknown frame has no entry either, yet the answer is about the frame: the page item is
  // looked up before the entry is examined.
  const Case cases[] = {
      {"another action", L"<checkDBUpdate />", L"Wrong element passed: <checkDBUpdate />"},
      {"no XML", L"convert", L"Wrong element passed: convert"},
      {"an unknown frame", L"<convertToZOLTLinks pageItemID=\"99999\" />", L"Page item not found"},
      {"a text frame without an entry", noEntry, L"no data in placedata?"},
      {"the document without an entry", noObject, L"objectplace data missing: \n" + noObject},
      {"an entry without object", emptyObject, L"Object Ref missing: \n" + emptyObject},
      {"no version", noVersion, L"Invalid Version specified: \n" + noVersion},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Alerts pile up from case to case; clearing them makes the single alert below belong to this
    // request.
    zhost::testing::clearAlerts();
    EXPECT_EQ(convert(c.request), c.reply);
    ASSERT_EQ(zhost::testing::alerts().size(), 1u);
    EXPECT_EQ(zhost::testing::alerts().front().text, "Error - " + narrow(c.reply) + "\n");
  }
  EXPECT_EQ(shownStoryText(frame), "Hand made");

  // A document with no host document behind it. The same request got as far as the missing entry
  // above, so the document is checked before that.
  dtpDocument without;
  EXPECT_EQ(dtpConvertToZOLTLinksHandler::perform(&without, noEntry), L"Document not found");
}

TEST_F(ConvertToLinksTest, TheDocumentsTextMatchingTheObjectsValuesBecomesReferences) {
  // One frame is a value from end to end, one has a value inside other text and one has none,
  // which gives each count in the reply something to show.
  const UIDRef name = textFrame(0, "Border shears");
  const UIDRef price = textFrame(70, "Only 34.50 EUR");
  const UIDRef other = textFrame(140, "Nothing of it");
  auto request = [](const std::wstring& product) {
    return L"<convertToZOLTLinks versionid=\"VER-STD\" bgColour=\"Yellow\"><objectplace><objectref O=\"" + product +
           L"\" OT=\"Product\" /></objectplace></convertToZOLTLinks>";
  };
  // Two values found; "Only", "EUR" and the third frame's letters are left over.
  server->clearRequests();
  // Blanks are not counted: "Only" has 4 letters, "EUR" 3 and "Nothing of it" 11, which makes 18.
  EXPECT_EQ(convert(request(L"P-SHEARS")),
            L"<convertToZOLTLinks numCreatedLinks=\"2\" numFramesNoContent=\"1\" numUnreferencedChars=\"18\" />");
  // The object is asked for without the layout format name.
  const auto asked = server->requestsTo("/IntegrationAPI/ObjectRetrievalWS");
  // Three frames are searched, but the object's values are fetched once.
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_NE(asked[0].body.find("<value format=\"\" objectTypeID=\"Product\"><contextID>"), std::string::npos)
      << asked[0].body;
  // Unlike the tag of a single converted frame, these carry no O and OT.
  EXPECT_EQ(shownStoryText(name), "<ZOLTREF A=\"ProductName\" />");
  EXPECT_EQ(shownStoryText(price), "Only <ZOLTREF A=\"Price\" /> EUR");
  EXPECT_EQ(shownStoryText(other), "Nothing of it");
  EXPECT_TRUE(zhost::testing::alerts().empty());

  // An object the server does not know converts nothing, and says so.
  EXPECT_EQ(convert(request(L"P-NONE")), L"<convertToZOLTLinks />");
  EXPECT_TRUE(alerted("Error - failed to get object details: Object not found")) << testing::PrintToString(alertTexts());
  EXPECT_EQ(shownStoryText(other), "Nothing of it");
}

TEST(ConvertToLinksValuesTest, MarkupIsStrippedFromValueTexts) {
  // Markup is removed in one pass. In the fourth row the brackets that come from lt and gt form
  // "<lt/>" again, and that result must not be stripped a second time. A "<" that is never closed
  // stays as text, while "<<b>" goes as a whole, from the first "<" to the next ">".
  const std::pair<std::wstring, std::wstring> cases[] = {
      {L"plain", L"plain"},
      {L"a <b>bold</b> letter", L"a bold letter"},
      {L"<lt/>tag<gt/> and <i>x</i>", L"<tag> and x"},
      {L"<lt/>lt/<gt/>", L"<lt/>"},
      {L"an open < without end", L"an open < without end"},
      {L"<<b>x", L"x"},
  };
  for (const auto& [value, stripped] : cases) EXPECT_EQ(stripValueMarkup(value), stripped) << narrow(value);
}

// Searching for values in this order finds 1234 before the 12 that is part of it. A value with
// several texts counts by its joined length: "12, 3" has 5 characters and so comes before "1234"
// with 4.
TEST(ConvertToLinksValuesTest, LongerValuesComeFirst) {
  const dtpAttributeValue shortValue(dtpAttribID(L"A"), L"12", L"");
  const dtpAttributeValue longValue(dtpAttribID(L"B"), L"1234", L"");
  dtpAttributeValue twoTexts(dtpAttribID(L"C"), L"12", L"");
  twoTexts.values.push_back(L"3");  // "12, 3"
  EXPECT_TRUE(compareValueLengthDescending(longValue, shortValue));
  EXPECT_FALSE(compareValueLengthDescending(shortValue, longValue));
  // A value must not come before itself; std::sort requires such a strict order.
  EXPECT_FALSE(compareValueLengthDescending(shortValue, shortValue));
  EXPECT_TRUE(compareValueLengthDescending(twoTexts, longValue));
}
