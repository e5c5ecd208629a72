#include <gtest/gtest.h>

#include "CmdUtils.h"
#include "HostTestFixture.h"
#include "IDocument.h"
#include "IIDXMLElement.h"
#include "ISession.h"
#include "InterfacePtr.h"

namespace {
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
    EXPECT_FALSE(zhost::XMLElements::create(db, UID(9999), "x").GetDataBase());

    InterfacePtr<IXMLAttributeCommands> utils(
        static_cast<IXMLAttributeCommands*>(UtilsBoss::QueryUtils(PMIID(IXMLAttributeCommands::kDefaultIID))));
    ASSERT_TRUE(utils);
    EXPECT_EQ(utils->CreateAttribute(place, WideString("O"), WideString("42"), 1), kSuccess);
    EXPECT_EQ(utils->CreateAttribute(place, WideString("A"), WideString("1"), 1), kSuccess);
    EXPECT_EQ(utils->CreateAttribute(place, WideString("A"), WideString("2"), 1), kFailure);
    EXPECT_EQ(utils->SetAttributeValue(place, WideString("Z"), WideString("2")), kFailure);
    EXPECT_EQ(utils->DeleteAttribute(place, WideString("Z")), kFailure);
    EXPECT_EQ(utils->DeleteAttribute(UIDRef(), WideString("A")), kFailure);
    EXPECT_EQ(attributes(place), (std::vector<std::string>{"O=42", "A=1"}));

    IAbortableCmdSeq* seq = CmdUtils::BeginAbortableCmdSeq();
    EXPECT_EQ(utils->SetAttributeValue(place, WideString("O"), WideString("43")), kSuccess);
    EXPECT_EQ(utils->DeleteAttribute(place, WideString("A")), kSuccess);
    EXPECT_EQ(attributes(place), (std::vector<std::string>{"O=43"}));
    CmdUtils::AbortCommandSequence(seq);
    EXPECT_EQ(attributes(place), (std::vector<std::string>{"O=42", "A=1"}));
  }
  zhost::testing::resetHost();
}
