// The two dispatchers: which tag reaches which action, what is refused, and
// the timing record every request leaves.
#include <gmock/gmock.h>

#include "XmlActionFixture.h"
#include "dtpXMLElement.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

using DispatchTest = XmlActionTest;

// Both dispatchers must give the same plain answer, whether the tag is unknown or the text cannot
// be parsed, so a caller cannot tell malformed XML from a misspelt action by the reply.
TEST_F(DispatchTest, RequestsNamingNoActionOfTheDispatcherAreNotMapped) {
  struct Case {
    const char* what;
    std::wstring request;
    bool onDocument;
  };
  // Tags are matched with their letter case, and neither dispatcher falls back to the other:
  // "closeDocument" is refused globally although documents know it, and "log" is refused on a
  // document although the global side knows it.
  const Case cases[] = {
      {"unknown tag", L"<noSuchAction/>", false},
      {"unknown tag on a document", L"<noSuchAction/>", true},
      {"letter case differs", L"<Log level=\"error\" message=\"m\"/>", false},
      {"letter case differs on a document", L"<CloseDocument/>", true},
      {"empty request", L"", false},
      {"empty request on a document", L"", true},
      {"no XML", L"log level=error", false},
      {"not closed", L"<log level=\"error\"", false},
      {"document action sent to the global dispatcher", L"<closeDocument/>", false},
      {"global action sent to a document", L"<log level=\"error\" message=\"m\"/>", true},
      {"global action sent to a document", L"<performance/>", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.onDocument ? onDocument(c.request) : global(c.request), L"Action not mapped");
  }
}

TEST_F(DispatchTest, AnAutomaticPaginationRequestIsAnsweredByItsEngine) {
  // Without a server the engine finds no publication template and answers
  // its request as it read it, children included.
  dtpXMLElement reply;
  // The reply is parsed instead of compared as text, so the spacing and attribute order of the
  // written XML do not matter here. Parsing is asserted because the checks after it read the tree.
  ASSERT_TRUE(reply.parseTree(global(L"<autopage2 V=\"VER-STD\" firstPage=\"3\"><mount mode=\"2\"/></autopage2>")));
  EXPECT_EQ(reply.name, L"autopage2");
  EXPECT_EQ(reply.getAttributeRef(L"V"), L"VER-STD");
  EXPECT_EQ(reply.getAttributeRef(L"firstPage"), L"3");
}

TEST_F(DispatchTest, HandlersOfOtherFunctionsAnswerDocumentRequestsThemselves) {
  struct Case {
    std::wstring request;
    std::wstring replyStart;  // the reply begins with it
  };
  // The second request carries a child, but the expected reply closes directly after its opening
  // tag: the attribute is echoed and the child is dropped.
  const Case cases[] = {
      {L"<checkDBUpdate/>", L"<checkDBUpdate >\n</checkDBUpdate>"},
      {L"<checkDBUpdate writeback=\"1\"><ignored/></checkDBUpdate>", L"<checkDBUpdate writeback=\"1\" >\n</checkDBUpdate>"},
      {L"<layerMapping apply=\"0\"/>", L"<layerMapping"},
      {L"<relinkAssets/>", L"<relinkAssets"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(narrow(c.request));
    const std::wstring reply = onDocument(c.request);
    // Only the beginning is compared, because the rest of a reply may vary. For "<layerMapping"
    // the first 13 characters count; a reply shorter than that is taken whole by substr and fails
    // the comparison.
    EXPECT_EQ(reply.substr(0, c.replyStart.size()), c.replyStart) << narrow(reply);
  }
  // Without a host document each handler answers its own failure.
  const Case without[] = {
      {L"<convertToZOLTLinks pageItemID=\"7\"/>", L"Document not found"},
      {L"<justifyPage firstPage=\"1\" endPage=\"2\"/>", L"Actual document not found"},
      {L"<reapplyPublicationTemplate/>", L"Destination document not setup correctly"},
  };
  for (const Case& c : without) {
    SCOPED_TRACE(narrow(c.request));
    // A default-constructed document has no host document behind it. The helper onDocument cannot
    // be used here, since it makes a real one for each request. These replies are compared whole,
    // although the field is named replyStart.
    dtpDocument none;
    EXPECT_EQ(dtpXMLActionHandler::perform(&none, c.request), c.replyStart);
  }
}

TEST_F(DispatchTest, EveryRequestIsTimedUnderItsTagAndListedByPerformance) {
  // Four requests cover both dispatchers and both outcomes: two mapped actions, an empty request
  // and an unmapped tag. Refused requests must be timed as well.
  global(L"<log level=\"info\" category=\"scriptCategory\" message=\"m\"/>");
  global(L"");
  onDocument(L"<displayErrorsOnDocument/>");
  onDocument(L"<unknownOnDocument/>");

  dtpXMLElement reply;
  ASSERT_TRUE(reply.parseTree(global(L"<performance/>")));
  ASSERT_EQ(reply.name, L"performance");
  ASSERT_EQ(reply.children.size(), 2u);
  const dtpXMLElement& statistics = reply.children[0];
  ASSERT_EQ(statistics.name, L"statistics");
  // This points into the tree owned by reply, so it is valid only as long as reply lives and its
  // children are not changed.
  const dtpXMLElement* actions = nullptr;
  for (const dtpXMLElement& category : statistics.children)
    if (category.getAttributeRef(L"name") == L"script action") actions = &category;
  ASSERT_NE(actions, nullptr);
  // Names are gathered in the order of the reply, which is sorted and not the order of sending:
  // "log" was sent first but comes third, after the empty name and "displayErrorsOnDocument".
  std::vector<std::wstring> names;
  for (const dtpXMLElement& sub : actions->children) {
    names.push_back(sub.getAttributeRef(L"name"));
    std::uint64_t count = 0;
    EXPECT_EQ(sub.getULongAttribute(L"count", count), 1u) << narrow(names.back());
  }
  // The empty request leaves a record without a name; "performance" itself
  // ends after its reply is written.
  EXPECT_THAT(names, ::testing::ElementsAre(L"", L"displayErrorsOnDocument", L"log", L"unknownOnDocument"));
  EXPECT_EQ(reply.children[1].name, L"records");
}

TEST_F(DispatchTest, LongRequestsAreReadButTooDeeplyNestedOnesAreRefusedWithAClearReply) {
  // Length alone is no reason to refuse: a long request is read and acted on.
  std::wstring huge = L"<log level=\"debug\" message=\"";
  // This gives a message of 16,777,217 characters, one more than 16 Mi.
  huge.append(16 * 1024 * 1024 + 1, L'x');
  huge += L"\"/>";
  EXPECT_EQ(global(huge), L"OK");
  EXPECT_EQ(onDocument(huge), L"Action not mapped");

  std::wstring deep = L"<relinkDocument>";
  // With the enclosing relinkDocument element the nesting is kMaxDepth + 1 levels, one more than
  // the constant. The numbered names make each closing tag match exactly one opening tag.
  for (unsigned i = 0; i < dtpXMLElement::kMaxDepth; ++i) deep += L"<e" + std::to_wstring(i) + L">";
  // The test compares before it decrements, so the body sees kMaxDepth - 1 down to 0 and the
  // innermost element closes first. With a depth of 3 it would write e2, e1, e0, and the unsigned
  // counter is never used below zero.
  for (unsigned i = dtpXMLElement::kMaxDepth; i-- > 0;) deep += L"</e" + std::to_wstring(i) + L">";
  deep += L"</relinkDocument>";
  EXPECT_EQ(onDocument(deep), L"Error: request nested too deeply");
}

TEST_F(DispatchTest, PasswordsOfARequestNeverReachTheLog) {
  const std::wstring request =
      L"<connectToDatabase dbIP=\"http://host\" user=\"u\" encPass=\"s3cret-one\" prIP=\"proxy\" "
      L"encPrPW=\xABs3cret-two\xBB/>";
  global(request);
  const std::string log = takeLog();
  // The two positive checks come first for a reason: without them an empty log would satisfy the
  // check that no password appears.
  EXPECT_THAT(log, HasSubstr("global perform action"));
  EXPECT_THAT(log, HasSubstr("user=\"u\""));
  EXPECT_THAT(log, Not(HasSubstr("s3cret")));

  // Attribute names are compared in full. "encPassword" only begins with a masked name and
  // "xencPrPW" only ends with one, so both keep their values.
  EXPECT_EQ(dtpXMLActionHandler::loggableRequest(L"<a encPass=\"x\" encPassword=\"kept\" xencPrPW=\"kept\"/>"),
            L"<a encPass=\"***\" encPassword=\"kept\" xencPrPW=\"kept\"/>");
}

// An automatic pagination request is shown twice, by the dispatcher and by the
// engine's reading of it: neither line shows a password of its setup.
TEST_F(DispatchTest, PasswordsOfAnAutomaticPaginationRequestNeverReachTheLog) {
  // The fixture's own categories do not include the engine's, so a rule for "dtpAutopage" is added
  // to the running log. Otherwise the "params XML value" line checked below could be absent. The
  // target is the name the fixture gives its log.
  dtpXMLElement rule;
  rule.setName(L"dtpLogRule", true);
  rule.setAttribute(L"category", L"dtpAutopage");
  rule.setAttribute(L"level", L"debug");
  rule.setAttribute(L"target", L"actions");
  dtpLog::getInstance().applyOptionsElement(rule.name, rule);
  // All four password attributes, plain and encoded, carry the same marker text, so one search of
  // the log covers them in both lines.
  global(L"<autopage2 V=\"VER-STD\"><setup dbIP=\"http://127.0.0.1:1\" user=\"u\" pass=\"s3cret-a\" "
         L"prPW=\"s3cret-b\" encPass=\"s3cret-c\" encPrPW=\"s3cret-d\"/><mount sectionID=\"S\"/></autopage2>");
  const std::string log = takeLog();
  EXPECT_THAT(log, HasSubstr("global perform action"));
  EXPECT_THAT(log, HasSubstr("params XML value"));
  EXPECT_THAT(log, HasSubstr("user=\"u\""));
  EXPECT_THAT(log, Not(HasSubstr("s3cret")));
}

}  // namespace
