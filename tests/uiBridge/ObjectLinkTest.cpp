// Object links: their text, the object they name, and opening them through
// the facade and the bridge against the stand-in server.

#include "UiBridgeFixture.h"
#include "dtpZOLTStringUtils.h"
#include "indesign/uiCode/shell/objectlink/inZOLTObjectLink.h"

namespace {

std::string dump(const inZOLTObjectLink& link) {
  std::wstring text = link.pathKind + L"|";
  for (const auto& [key, value] : link.values) text += key + L"=" + value + L";";
  return dtpZOLTStringUtils::toUTF8(text);
}

}  // namespace

TEST(ObjectLink, TextIsReadIntoAKindAndValuesOrAnEmptyLink) {
  struct Case {
    std::wstring url;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {L"zolt://PlannedPage?versionid=V&id=P&contextid=C", "PlannedPage|contextid=C;id=P;versionid=V;"},
      {L"zolt://Product?id", "Product|id=;"},
      {L"zolt://Product?id=1&id=2", "Product|id=2;"},
      {L"zolt://Product?name=a+b%20c&x=1=2", "Product|name=a b%20c;x=1=2;"},
      {L"zolt://Product?", "Product|=;"},
      {L"zolt://Product", "|"},
      {L"ZOLT://Product?id=1", "|"},
      {L"zolt:/", "|"},
      {L"", "|"},
      // However long, a link names its object.
      {L"zolt://Product?id=" + std::wstring(70000, L'a'), "Product|id=" + std::string(70000, 'a') + ";"},
  };
  for (const Case& c : cases) EXPECT_EQ(dump(inZOLTObjectLink(c.url)), c.expected) << dtpZOLTStringUtils::toUTF8(c.url.substr(0, 40));
}

TEST(ObjectLink, WrittenLinksReadBackAndDecodeTheirValues) {
  inZOLTObjectLink link;
  EXPECT_EQ(link.toURL(), L"zolt://");
  link.pathKind = L"PlannedPage";
  link.setValue(L"workspaceid", L"Main");
  link.setValue(L"versionid", L"VER STD");
  link.setValue(L"id", L"PP+1");
  link.setValue(L"editor", L"DTPStructureView");
  link.setValue(L"contextid", L"");
  EXPECT_EQ(link.toURL(), L"zolt://PlannedPage?editor=DTPStructureView&id=PP+1&versionid=VER+STD&workspaceid=Main");
  const inZOLTObjectLink back(link.toURL());
  EXPECT_EQ(back.pathKind, L"PlannedPage");
  EXPECT_EQ(back.getValue(L"versionid"), L"VER STD");
  EXPECT_EQ(back.getValue(L"id"), L"PP 1") << "a plus reads back as a space";
  EXPECT_EQ(back.getView(), L"DTPStructureView");
  EXPECT_EQ(back.getWorkspaceID().getID(), L"Main");
  EXPECT_TRUE(back.getContextID().getID().empty());

  struct Decode {
    std::wstring stored;
    std::wstring read;
  };
  for (const Decode& d : std::vector<Decode>{{L"%41", L"A"},
                                             {L"%2541", L"%41"},
                                             {L"%e9t%E9", L"\u00e9t\u00e9"},
                                             {L"100%", L"100%"},
                                             {L"%4", L"%4"},
                                             {L"%zz", L"%zz"}}) {
    inZOLTObjectLink decoded;
    decoded.values[L"k"] = d.stored;
    EXPECT_EQ(decoded.getValue(L"k"), d.read);
  }
  inZOLTObjectLink other(L"zolt://Product?editor=Elsewhere");
  EXPECT_TRUE(other.getView().empty());
}

TEST(ObjectLink, TheKindNamesTheObjectsType) {
  struct Case {
    std::wstring kind;
    std::wstring type;
  };
  const std::vector<Case> cases = {
      {L"PlannedPage", L"Planned Page"},
      {L"publicationdocument", L"DTPDocument"},
      {L"ActualPage", L"Actual Page"},
      {L"InDesignPublicationTemplate", L"DTPDocument"},
      {L"InDesignPageTemplateDocument", L"DTPDocument"},
      {L"InDesignProductTemplate", L"DTPDocument"},
      {L"InDesignPriceTemplate", L"DTPDocument"},
      {L"product", L"Product"},
      {L"publicationSection", L"PublicationSection"},
  };
  for (const Case& c : cases) {
    const dtpZOLTObjectRef ref = inZOLTObjectLink(L"zolt://" + c.kind + L"?id=X7").getObjectRef();
    EXPECT_EQ(ref.objectTypeID, c.type) << dtpZOLTStringUtils::toUTF8(c.kind);
    EXPECT_EQ(ref.objectID, L"X7");
  }
}

class ObjectLinkOpenTest : public UiBridgeServerTest {
 protected:
  void SetUp() override {
    UiBridgeServerTest::SetUp();
    inZOLTObjectLink::setPathShower([this](const std::wstring& view, const std::vector<dtpObjectDetail>& path) {
      shown += dtpZOLTStringUtils::toUTF8(view) + ":";
      for (const auto& object : path) shown += dtpZOLTStringUtils::toUTF8(object.objectRef.objectID) + "/";
      shown += ";";
    });
    loadLogic();
    ASSERT_TRUE(dtpUIDBFacade::getInstance().authenticate(dtpZOLTStringUtils::fromUTF8(server().baseUrl()), L"admin",
                                                          "admin", L"", 0, L"", ""));
    server().clearRequests();
  }
  void TearDown() override {
    inZOLTObjectLink::setPathShower(nullptr);
    UiBridgeServerTest::TearDown();
  }
  std::string shown;
};

TEST_F(ObjectLinkOpenTest, TheLinkedObjectsPathIsShownInTheLinksViewAndItsVersionBecomesCurrent) {
  SubjectRecorder recorder;
  const inZOLTObjectLink link(L"zolt://PlannedPage?contextid=EN&editor=DTPPublicationView&id=PP-GARDEN-1"
                              L"&versionid=VER-STD&workspaceid=Main");
  // The same version and object as shown: nothing happens.
  inZOLTObjectLink::open(link, link, L"DTPStructureView");
  EXPECT_EQ(shown, "");
  EXPECT_TRUE(server().requests().empty());

  inZOLTObjectLink::open(link, inZOLTObjectLink(), L"DTPStructureView");
  EXPECT_EQ(recorder.events, "context;") << "the version change is announced";
  EXPECT_EQ(shown, "DTPPublicationView:/PG-2027/PUB-SPRING/SEC-GARDEN/PP-GARDEN-1/;");

  // The same version, another object: no version change, the default view.
  shown.clear();
  const inZOLTObjectLink product(L"zolt://product?id=P-RAKE&versionid=VER-STD");
  inZOLTObjectLink::open(product, link, L"DTPStructureView");
  EXPECT_EQ(recorder.events, "context;");
  EXPECT_EQ(shown.rfind("DTPStructureView:", 0), 0u) << shown;
  EXPECT_NE(shown.find("P-RAKE/;"), std::string::npos) << shown;
}

TEST_F(ObjectLinkOpenTest, OfSeveralPathsTheOneStartingAtAnObjectOfTheLinkedTypeIsShown) {
  auto objects = [](const std::vector<std::pair<std::string, std::string>>& path) {
    std::string text = "<value><status>OK</status>";
    for (const auto& [id, type] : path)
      text += "<objects objectType=\"" + type + "\"><status>OK</status><objectID>" + id + "</objectID></objects>";
    return text + "</value>";
  };
  server().answerRaw("/IntegrationAPI/ObjectRetrievalWS",
                     ZoltTestServer::envelope("<obj:getPathsToObjectResponse><result>" +
                                              objects({{"CL-GARDEN", "Classification"}, {"P-X", "Product"}}) +
                                              objects({{"P-FAMILY", "Product"}, {"P-X", "Product"}}) +
                                              "</result></obj:getPathsToObjectResponse>"));
  const inZOLTObjectLink link(L"zolt://product?editor=DTPPublicationView&id=P-X");
  inZOLTObjectLink::open(link, inZOLTObjectLink(), L"DTPStructureView");
  EXPECT_EQ(shown, "DTPStructureView:P-FAMILY/P-X/;DTPPublicationView:P-FAMILY/P-X/;");
}

TEST_F(ObjectLinkOpenTest, APathWithoutObjectsIsPassedOverWhenChoosing) {
  server().answerRaw("/IntegrationAPI/ObjectRetrievalWS",
                     ZoltTestServer::envelope("<obj:getPathsToObjectResponse><result>"
                                              "<value><status>OK</status></value>"
                                              "<value><status>OK</status><objects objectType=\"Product\">"
                                              "<status>OK</status><objectID>P-X</objectID></objects></value>"
                                              "</result></obj:getPathsToObjectResponse>"));
  const inZOLTObjectLink link(L"zolt://product?editor=DTPPublicationView&id=P-X");
  inZOLTObjectLink::open(link, inZOLTObjectLink(), L"DTPStructureView");
  EXPECT_EQ(shown, "DTPStructureView:P-X/;DTPPublicationView:P-X/;");
}
