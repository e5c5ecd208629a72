// The document adaptor against the logic plug-in loaded from its library:
// forwarding to the front document's facade, neutral answers without one, the
// remembered version and context, and the mount-variant question.

#include "CmdUtils.h"
#include "IAdornments.h"
#include "InterfacePtr.h"
#include "UiUtilsFixture.h"
#include "dtpZOLTAppDataHolder.h"
#include "indesign/uiCode/shell/bridge/indtpUIDTPAdaptor.h"
#include "indtpZOLTUtilsAppData.h"
#include "ui/ActiveContext.h"
#include "IDocumentList.h"
#include "ISession.h"
#include "KeyboardUtils.h"
#include "indesign/uiCode/shell/bridge/dtpUIDBFacade.h"
#include "generic/uiModels/dtpVariantHierarchyModel.h"
#include "dtpZOLTStringUtils.h"
#include "ui/Scheduler.h"

// The variant model keeps its dialog mode in static state that outlives a test. Set-up therefore
// puts it in a mode other than the one variantModeSet looks for, so a true answer there can only
// come from the call under test, and tear-down resets it before the base fixture is taken down.
class DTPAdaptorTest : public UiUtilsTest {
 protected:
  void SetUp() override {
    UiUtilsTest::SetUp();
    dtpVariantHierarchyModel::setDialogMode(true, 1);
  }
  void TearDown() override {
    dtpVariantHierarchyModel::resetForTesting();
    UiUtilsTest::TearDown();
  }
  // The variant chooser is asked to offer only variants not yet mounted.
  static bool variantModeSet() {
    return dtpVariantHierarchyModel::getDialogMode() == 4 && !dtpVariantHierarchyModel::getMarkMounted();
  }
};

TEST_F(DTPAdaptorTest, WithoutAFrontDocumentEveryOperationGivesItsNeutralAnswer) {
  loadLogic();
  std::vector<dtpPlanVariant> variants(2);
  EXPECT_TRUE(indtpUIDTPAdaptor::getLayerMap().empty());
  EXPECT_TRUE(indtpUIDTPAdaptor::getDocumentToPlanMap().empty());
  EXPECT_FALSE(indtpUIDTPAdaptor::canUpdateLayer(L"Layer 1"));
  EXPECT_FALSE(indtpUIDTPAdaptor::performLayerVersionUpdates({}, false, 0, false));
  EXPECT_FALSE(indtpUIDTPAdaptor::openChooseMountVariantDialog(dtpDocPoint{10, 10}, variants));
  indtpUIDTPAdaptor::importNotes();
  indtpUIDTPAdaptor::verifyPlansForPublication(dtpObjectDetail());
  // The caller's two entries come back untouched, and the chooser mode is set even though the
  // mount call answered false.
  EXPECT_EQ(variants.size(), 2u);
  EXPECT_TRUE(variantModeSet());
  std::vector<std::string> expected;
  // Each of the seven adaptor calls above reports the same two failed checks, first the document
  // and then its command, so 7 calls give 14 entries in this order. Adding a call to the test
  // means raising the count.
  for (int i = 0; i < 7; ++i) expected.insert(expected.end(), {"doc", "logicDocCmd"});
  EXPECT_EQ(takeAssertions(), expected);
  EXPECT_TRUE(zhost::testing::alerts().empty());
}

TEST_F(DTPAdaptorTest, WithoutTheDialogsControllersTheChooseDialogsAnswerNotConfirmed) {
  dtpPagePlanState plan;
  EXPECT_FALSE(indtpUIDTPAdaptor::showChoosePlanDialog(dtpObjectDetail(), plan));
  EXPECT_FALSE(indtpUIDTPAdaptor::showChooseVersionDialog(dtpObjectDetail(), 1));
  indtpUIDTPAdaptor::showChangeVersionDialog();
  indtpUIDTPAdaptor::showChoosePublicationDialog(nullptr);
  // Each of the four dialog calls reports its missing controller exactly once, including the two
  // that return nothing and could not show the failure otherwise.
  EXPECT_EQ(takeAssertions(), std::vector<std::string>(4, "cvDialogController"));
}

TEST_F(DTPAdaptorTest, LayerVersionUpdatesSucceedOnceTheStructureRefreshIsScheduled) {
  loadLogic();
  UIDRef document = makeDocument("layers", 1);
  zhost::LayoutWindows::open(document);
  EXPECT_TRUE(indtpUIDTPAdaptor::canUpdateLayer(L"Layer 1"));
  EXPECT_TRUE(indtpUIDTPAdaptor::getLayerMap().empty());
  // Nothing to update: the logic plug-in's own answer does not count.
  EXPECT_TRUE(indtpUIDTPAdaptor::performLayerVersionUpdates({}, false, 0, false));
  // The update call has only scheduled the refresh, so the idle pass is needed to run it and to
  // show that it succeeds.
  EXPECT_EQ(zhost::ui::idle(), kSuccess);
  EXPECT_TRUE(takeAssertions().empty());
}

TEST_F(DTPAdaptorTest, TheCurrentVersionAndContextAreRememberedInThePreferences) {
  loadLogic();
  dtpZOLTAppDataHolder before = indtpZOLTUtils::getZOLTAppDataHolder();
  // A marker in a field that neither store call is meant to touch. If one of them wrote back a
  // fresh holder instead of changing the present one, this name would be lost.
  before.UN = L"someone";
  indtpZOLTUtils::setZOLTAppDataHolder(before);

  indtpUIDTPAdaptor::storeCurrentVersion(L"V-12");
  indtpUIDTPAdaptor::storeCurrentContext(L"Context 3");
  const dtpZOLTAppDataHolder after = indtpZOLTUtils::getZOLTAppDataHolder();
  EXPECT_EQ(after.V, L"V-12");
  EXPECT_EQ(after.DC, L"Context 3");
  EXPECT_EQ(after.UN, L"someone");
}

TEST_F(DTPAdaptorTest, APageWithoutAPlanIsMountedWithoutAVariantChoice) {
  loadLogic();
  makeDocument("plain", 2);
  std::vector<dtpPlanVariant> variants(1);
  // The name marks the caller's entry: finding it afterwards shows that the list was neither
  // refilled nor replaced, while the answer is still true.
  variants[0].name = L"kept";
  EXPECT_TRUE(indtpUIDTPAdaptor::openChooseMountVariantDialog(dtpDocPoint{10, 10}, variants));
  ASSERT_EQ(variants.size(), 1u);
  EXPECT_EQ(variants[0].name, L"kept");
  EXPECT_TRUE(variantModeSet());
  EXPECT_TRUE(takeAssertions().empty());
}

TEST_F(DTPAdaptorTest, TheShiftKeyIsTheHosts) {
  EXPECT_FALSE(indtpUIDTPAdaptor::isShiftKeyPressed());
  zhost::testing::setShiftKeyHeld(true);
  EXPECT_TRUE(indtpUIDTPAdaptor::isShiftKeyPressed());
}

class DTPAdaptorServerTest : public UiUtilsServerTest {
 protected:
  void TearDown() override {
    // The opener is static as well, so it is taken out before the server fixture goes down and
    // does not reach the next test.
    dtpUIDBFacade::setChooseVersionOpener(nullptr);
    UiUtilsServerTest::TearDown();
  }
  static bool login() {
    // An opener that does nothing stands in for the version dialog, so a login that asks for a
    // version does not stop to wait for one.
    dtpUIDBFacade::setChooseVersionOpener([] {});
    return dtpUIDBFacade::getInstance().authenticate(dtpZOLTStringUtils::fromUTF8(server().baseUrl()), L"admin",
                                                     "admin", L"", 0, L"", "");
  }
  static int32 openDocuments() {
    InterfacePtr<IApplication> application(GetExecutionContextSession(), PMIID(IApplication::kDefaultIID));
    InterfacePtr<IDocumentList> documents(application->QueryDocumentList());
    return documents->GetDocCount();
  }
};

TEST_F(DTPAdaptorServerTest, ObjectsWithoutADocumentOnTheServerOpenNothing) {
  loadLogic();
  // The documents are read in the context of the remembered version, which
  // the login finds below its publication.
  indtpUIDTPAdaptor::storeCurrentVersion(L"VER-STD");
  server().answerStandardVersionPath();
  ASSERT_TRUE(login());
  // The search below looks for this context in the request bodies, so the test stops here if the
  // login settled on another one.
  ASSERT_EQ(dtpUIDBFacade::getInstance().getCurrentVersion().contextID.getID(), L"EN");
  // Drops the login's own traffic, so that a match below must come from opening the document.
  server().clearRequests();

  EXPECT_FALSE(indtpUIDTPAdaptor::openDBDocument(dtpZOLTObjectRef::createAssetObjectRef(L"DOC-NONE", 1)));
  // Object and context must occur in the same request body. The angle brackets make EN match as a
  // whole element text and not as part of a longer word.
  bool askedInContext = false;
  for (const auto& request : server().requestsTo("/IntegrationAPI/ObjectRetrievalWS"))
    if (request.body.find("DOC-NONE") != std::string::npos && request.body.find(">EN<") != std::string::npos)
      askedInContext = true;
  EXPECT_TRUE(askedInContext);

  // The second way in: a detail that carries just an object reference, for a product the server
  // has no document for.
  dtpObjectDetail loose;
  loose.objectRef = dtpZOLTObjectRef(L"P-NONE", L"Product");
  EXPECT_FALSE(indtpUIDTPAdaptor::openDocument(loose));
  // Counted after both attempts, so neither of them may leave a document open behind its false
  // answer.
  EXPECT_EQ(openDocuments(), 0);
  EXPECT_TRUE(takeAssertions().empty());
}
