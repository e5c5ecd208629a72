#include "indtpZOLTLogicEvent.h"

#include <stdexcept>

#include "Observer.h"
#include "dtpPerformance.h"
#include "dtpZOLTAppDataHolder.h"
#include "indtpZOLTLogicEventFixture.h"
#include "../support/PageItemDocument.h"
#include "CScriptProvider.h"
#include "IScriptUtils.h"
#include "ISession.h"
#include "inZOLTLogicScriptEventProvider.h"

using Seen = std::vector<std::string>;

TEST_F(EventScriptTest, DefaultHandlerReadsTheEventAndIsSkippedByItsFilter) {
  installScript("recordEvent.jsx", "defaultHandler.jsx");
  event().raiseBeforeUnmount(nullptr, 3);
  event().raiseAfterAutopage(nullptr, 0);
  EXPECT_EQ(reports.seen, (Seen{"beforeUnmount|3|1", "afterAutopage|0|1"}));

  // The three frequent events are filtered from the start.
  reports.seen.clear();
  bool state = true;
  event().raiseNotifyItemPickup(nullptr, nullptr, state);
  event().raiseAfterSetRowData(nullptr, 4);
  EXPECT_TRUE(reports.seen.empty());
  EXPECT_EQ(zhost::testing::scriptRunCount(), 2);

  std::string log = logText();
  EXPECT_NE(log.find("calling script file " + (scriptsFolder() / "defaultHandler.jsx").string() +
                     " event beforeUnmount"),
            std::string::npos)
      << log;
  EXPECT_EQ(count(log, "done script file"), 2u) << log;
}

TEST_F(EventScriptTest, HandlerChangesItsFilterAndTheItemPickupState) {
  installScript("pickupFilter.jsx", "defaultHandler.jsx");
  bool state = true;
  event().raiseNotifyItemPickup(nullptr, nullptr, state);
  EXPECT_TRUE(state);  // filtered: nobody dropped the item
  EXPECT_TRUE(reports.seen.empty());

  event().raiseCustomEvent(nullptr, L"unlock");
  event().raiseNotifyItemPickup(nullptr, nullptr, state);
  EXPECT_FALSE(state);
  EXPECT_EQ(reports.seen, (Seen{"unlocked by unlock", "pickup 1"}));

  // The script may also filter an event out.
  writeScript("defaultHandler.jsx",
              "app.zoltLogicEvent.setValue('seen', app.zoltLogicEvent.getValue('event'));\n"
              "app.zoltLogicEvent.setValue('setEventFilter', 'beforeUnmount');\n");
  announceFolderChange();
  reports.seen.clear();
  event().raiseBeforeUnmount(nullptr, 1);
  event().raiseBeforeUnmount(nullptr, 2);
  event().raiseAfterAutopage(nullptr, 2);
  EXPECT_EQ(reports.seen, (Seen{"beforeUnmount", "afterAutopage"}));
}

TEST_F(EventScriptTest, HandlerListNamesScriptsOfTheFolderOnly) {
  installScript("recordAll.jsx", "a.jsx");
  installScript("recordAll.jsx", "beforeMount.jsx");
  installScript("recordAll.jsx", "defaultHandler.jsx");
  writeScript("compiled.jsxbin", "@JSXBIN@ES@2.0@MyBbyBn0AB");
  installScript("recordAll.jsx", "outside.jsx", root);
  installScript("recordAll.jsx", "nested.jsx", scriptsFolder() / "sub");

  event().setScriptEventHandlers({L"a.jsx", L"missing.jsx", L"compiled.jsxbin", L"../../../outside.jsx",
                                  dtpZOLTStringUtils::fromUTF8((root / "outside.jsx").string()), L"sub/nested.jsx",
                                  L"sub", L"a.jsx"});
  event().raiseBeforeMount(nullptr, nullptr);

  // a.jsx twice, as listed; nothing else ran, not even the default handler.
  EXPECT_EQ(reports.seen, (Seen{"all beforeMount", "all beforeMount"}));
  std::string log = logText();
  const std::vector<std::string> notFound = {"missing.jsx", "../../../outside.jsx", (root / "outside.jsx").string(),
                                             "sub/nested.jsx", "sub"};
  for (const std::string& name : notFound)
    EXPECT_EQ(count(log, name + " script handler not found"), 1u) << name << "\n" << log;
  // The compiled script was found and handed to the runner, which refuses it
  // with an alert of its own (error alerts are on by default); the handler
  // does not examine the result.
  ASSERT_EQ(zhost::testing::alerts().size(), 1u);
  EXPECT_NE(zhost::testing::alerts()[0].text.find("compiled.jsxbin: compiled scripts (.jsxbin) cannot be run"),
            std::string::npos);
  EXPECT_EQ(log.find("failed for event"), std::string::npos) << log;
}

// A handler may replace the handler list (value "handler") while the list is
// walked: the walk goes on over the list it began with, and the new list
// holds from the next raise.
TEST_F(EventScriptTest, AHandlerThatReplacesTheHandlerListLetsTheWalkFinish) {
  writeScript("switcherScript.jsx",
              "app.zoltLogicEvent.setValue(\"handler\", \"replacementScript.jsx\");\n"
              "app.zoltLogicEvent.setValue(\"seen\", \"switcher\");\n");
  writeScript("secondScript.jsx", "app.zoltLogicEvent.setValue(\"seen\", \"second\");\n");
  writeScript("replacementScript.jsx", "app.zoltLogicEvent.setValue(\"seen\", \"replacement\");\n");
  event().setScriptEventHandlers({L"switcherScript.jsx", L"secondScript.jsx"});
  event().raiseBeforeMount(nullptr, nullptr);
  EXPECT_EQ(reports.seen, (Seen{"switcher", "second"}));
  event().raiseBeforeMount(nullptr, nullptr);
  EXPECT_EQ(reports.seen, (Seen{"switcher", "second", "replacement"}));
}

TEST_F(EventScriptTest, DefaultHandlerFallbacks) {
  // A file named after the event is no handler of its own, and a compiled
  // default handler does not count as the default one.
  installScript("recordAll.jsx", "afterMount.jsx");
  writeScript("defaultHandler.jsxbin", "@JSXBIN@ES@2.0@MyBbyBn0AB");
  event().raiseAfterMount(nullptr, nullptr, nullptr);
  EXPECT_TRUE(reports.seen.empty());
  EXPECT_EQ(zhost::testing::scriptRunCount(), 0);
  EXPECT_EQ(count(logText(), "defaultHandler not found"), 1u) << logText();

  // An empty handler list falls back on the default handler again; a list
  // holding one empty name does not.
  installScript("recordAll.jsx", "defaultHandler.jsx");
  announceFolderChange();
  event().setValue(L"handler", L"");
  event().raiseAfterMount(nullptr, nullptr, nullptr);
  EXPECT_TRUE(reports.seen.empty());
  event().setScriptEventHandlers({});
  event().raiseAfterMount(nullptr, nullptr, nullptr);
  EXPECT_EQ(reports.seen, (Seen{"all afterMount"}));
}

TEST_F(EventScriptTest, FolderIsReadOnFirstUseAndAgainAfterAProcessFolderChange) {
  event().raiseBeforeMount(nullptr, nullptr);
  installScript("recordAll.jsx", "defaultHandler.jsx");
  event().raiseBeforeMount(nullptr, nullptr);
  EXPECT_TRUE(reports.seen.empty());  // not read again yet

  announceFolderChange();
  event().raiseBeforeMount(nullptr, nullptr);
  EXPECT_EQ(reports.seen, (Seen{"all beforeMount"}));

  // A removed script is skipped silently until the next read.
  std::filesystem::remove(scriptsFolder() / "defaultHandler.jsx");
  event().raiseBeforeMount(nullptr, nullptr);
  EXPECT_EQ(reports.seen.size(), 1u);
  EXPECT_EQ(zhost::testing::scriptRunCount(), 1);
}

TEST_F(EventScriptTest, HostScriptsFolderWhenTheProcessFolderHasNoScriptsFolder) {
  // A file where the scripts folder should be.
  std::filesystem::create_directories(processFolder());
  std::ofstream(scriptsFolder()) << "not a folder";
  installScript("recordAll.jsx", "defaultHandler.jsx", root / "hostScripts" / "ZOLTEventHandlers");

  event().raiseBeforeMount(nullptr, nullptr);
  EXPECT_TRUE(reports.seen.empty());  // the host has no scripts folder yet

  zhost::testing::setScriptsFolder((root / "hostScripts").string());
  announceFolderChange();
  event().raiseBeforeMount(nullptr, nullptr);
  EXPECT_EQ(reports.seen, (Seen{"all beforeMount"}));
  EXPECT_EQ(dtpScriptFolderObserver::getInstance().getFolder(),
            dtpZOLTStringUtils::fromUTF8((root / "hostScripts" / "ZOLTEventHandlers").string()));
}

// The runner of a handler file and the host's scripts folder both come from the
// host's scripting utilities: without them no handler runs, and the missing
// runner is reported.
TEST_F(EventScriptTest, WithoutTheHostsScriptingUtilitiesNoHandlerRuns) {
  std::ofstream(processFolder() / "inZOLTLogOptions.xml")
      << "<dtpLogOptions>\n"
      << "<dtpLogFile targetName=\"events\" file=\"" << logPath.string() << "\" maxsize=\"1M\" skipHeader=\"1\" />\n"
      << "<dtpLogRule category=\"dtpZOLTLogicEvent\" level=\"finest\" target=\"events\" />\n"
      << "<dtpLogRule category=\"indesign/logicCode/indtpZOLTLogicEvent.cpp\" level=\"error\" target=\"events\" />\n"
      << "</dtpLogOptions>\n";
  dtpLog::getInstance().loadOptions(true);
  installScript("recordAll.jsx", "defaultHandler.jsx");
  installScript("recordAll.jsx", "defaultHandler.jsx", root / "hostScripts" / "ZOLTEventHandlers");
  zhost::testing::setScriptsFolder((root / "hostScripts").string());
  zhost::testing::removeInterfaceFromClass(ClassID(kUtilsBoss), PMIID(IScriptUtils::kDefaultIID));

  // A handler of the process folder is found, but has no runner.
  event().raiseBeforeMount(nullptr, nullptr);
  std::string log = takeLog();
  EXPECT_EQ(count(log, "calling script file"), 1u) << log;
  EXPECT_EQ(count(log, "software assert: indesign/logicCode/indtpZOLTLogicEvent.cpp, "), 1u) << log;
  EXPECT_EQ(count(log, ", handleScriptFile, scriptRunner"), 1u) << log;
  EXPECT_EQ(count(log, "done script file"), 0u) << log;

  // Without a scripts folder of the process, the host's is not known either.
  std::filesystem::remove_all(scriptsFolder());
  announceFolderChange();
  event().raiseBeforeMount(nullptr, nullptr);
  log = takeLog();
  EXPECT_EQ(count(log, "defaultHandler not found"), 1u) << log;
  EXPECT_EQ(count(log, "software assert"), 0u) << log;

  EXPECT_TRUE(reports.seen.empty());
  EXPECT_EQ(zhost::testing::scriptRunCount(), 0);
}

TEST_F(EventScriptTest, RaiseInsideAHandlerRunsOnTheSameThreadAndKeepsTheOuterFilter) {
  installScript("nestedRaise.jsx", "a.jsx");
  installScript("recordAll.jsx", "b.jsx");
  event().setScriptEventHandlers({L"a.jsx", L"b.jsx"});

  event().raiseCustomEvent(nullptr, L"outer");
  // The inner raise ends with the type cleared: the outer script sees no event afterwards.
  EXPECT_EQ(reports.seen, (Seen{"outer sees outer", "outer sees inner", "all inner",
                                "outer after inner sees ''", "all "}));

  // "later" was filtered for the outer script, a.jsx, not for b.jsx that ran last inside.
  reports.seen.clear();
  event().raiseCustomEvent(nullptr, L"later");
  EXPECT_EQ(reports.seen, (Seen{"all later"}));
}

namespace {
class RaisingObserver : public Observer {
 public:
  void update(Subject*) override {
    dtpZOLTLogicEvent& e = dtpZOLTLogicEvent::getInstance();
    if (e.getType() == dtpZOLTLogicEvent::kBeforeUnmount) e.raiseAfterAutopage(nullptr, 7);
  }
};
}  // namespace

TEST_F(EventScriptTest, OuterScriptsSeeTheirEventAgainAfterAnObserversRaise) {
  installScript("recordEvent.jsx", "defaultHandler.jsx");
  RaisingObserver observer;
  observer.attach(&event());
  event().raiseBeforeUnmount(nullptr, 4);
  // The inner raise cleared the page number the outer one had stored.
  EXPECT_EQ(reports.seen, (Seen{"afterAutopage|7|1", "beforeUnmount|-1|1"}));
}

TEST_F(EventScriptTest, ScriptFlagsAndValueErrors) {
  writeScript("defaultHandler.jsx",
              "var ev = app.zoltLogicEvent;\n"
              "try { ev.setValue('event', 'x'); } catch (e) { ev.setValue('seen', 'refused ' + e.number); }\n"
              "try { ev.getValue(); } catch (e) { ev.setValue('seen', 'no name ' + e.number); }\n"
              "try { ev.setValue('showError', 0); } catch (e) { ev.setValue('seen', 'number ' + e.number); }\n"
              "ev.setValue('showError', ev.getValue('event') == 'beforeMount' ? '0' : 'false');\n"
              "ev.setValue('invokeDebug', '1');\n"
              "throw new Error('handler failed on purpose');\n");
  event().raiseBeforeMount(nullptr, nullptr);
  EXPECT_EQ(reports.seen, (Seen{"refused " + std::to_string(0xA7A03), "no name " + std::to_string(0xA7A01),
                                "number " + std::to_string(0xA7A01)}));
  EXPECT_NE(logText().find("Unable to set value event to x"), std::string::npos) << logText();
  // The runner reports the failure itself; the handler does not examine it.
  EXPECT_NE(zhost::testing::lastRunScriptParams().errorMessage.find("handler failed on purpose"), std::string::npos);
  EXPECT_EQ(logText().find("handler failed on purpose"), std::string::npos) << logText();
  // The first run had the alerts on; it switched them off for the next.
  EXPECT_EQ(zhost::testing::alerts().size(), 1u);
  EXPECT_EQ(event().getValue(L"showError"), L"0");
  EXPECT_EQ(event().getValue(L"invokeDebug"), L"1");

  event().raiseBeforeMount(nullptr, nullptr);
  EXPECT_FALSE(zhost::testing::lastRunScriptParams().showErrorAlert);
  EXPECT_TRUE(zhost::testing::lastRunScriptParams().invokeDebugger);
  EXPECT_EQ(zhost::testing::alerts().size(), 1u);
  // Any value but "0", the word false included, switches them on again.
  event().raiseAfterMount(nullptr, nullptr, nullptr);
  EXPECT_EQ(event().getValue(L"showError"), L"1");
}

TEST_F(EventScriptTest, FilterValuesNeedAHandlerScript) {
  // No lookup has happened: no handler is current.
  EXPECT_FALSE(indtpZOLTLogicEvent::setPlatformValue(event(), L"setEventFilter", L"beforeMount"));
  EXPECT_FALSE(indtpZOLTLogicEvent::setPlatformValue(event(), L"clearEventFilter", L"beforeMount"));
  EXPECT_TRUE(event().setValue(L"setEventFilter", L"beforeMount"));  // still accepted by the event
  std::wstring text = L"kept";
  EXPECT_FALSE(indtpZOLTLogicEvent::getPlatformValue(event(), L"pageItemID", text));
  EXPECT_FALSE(indtpZOLTLogicEvent::getPlatformValue(event(), L"setEventFilter", text));
  EXPECT_EQ(text, L"kept");
}

TEST_F(EventScriptTest, AnExceptionInsideAHandlerCallEndsAsAScriptError) {
  class Throwing : public dtpZOLTLogicEvent::ValueHandler {
   public:
    std::pair<bool, std::wstring> getValue(const std::wstring& name) override {
      if (name == L"boom") throw std::runtime_error("value source failed");
      return {false, L""};
    }
    std::int32_t setValue(const std::wstring&, const std::wstring&) override { return 0; }
  } throwing;
  event().addValueHandler(&throwing);
  writeScript("defaultHandler.jsx",
              "var ev = app.zoltLogicEvent;\n"
              "try { ev.getValue('boom'); } catch (e) { ev.setValue('seen', e.message); }\n"
              "ev.getValue('boom');\n");
  event().raiseBeforeUnmount(nullptr, 5);
  ASSERT_EQ(reports.seen.size(), 1u);
  EXPECT_NE(reports.seen[0].find("value source failed"), std::string::npos) << reports.seen[0];
  EXPECT_EQ(event().getType(), 0);
  EXPECT_EQ(event().getPageNumber(), -1);
  EXPECT_NE(zhost::testing::lastRunScriptParams().errorMessage.find("value source failed"), std::string::npos);
  event().removeValueHandler(&throwing);
}

TEST_F(EventScriptTest, NewProcessFolderInThePreferencesBringsItsScripts) {
  installScript("recordAll.jsx", "defaultHandler.jsx");
  event().raiseBeforeMount(nullptr, nullptr);
  ASSERT_EQ(reports.seen, (Seen{"all beforeMount"}));

  std::filesystem::path other = root / "other-process";
  writeScript("defaultHandler.jsx", "app.zoltLogicEvent.setValue('seen', 'other folder');\n", other / "scripts");
  dtpZOLTAppDataHolder prefs = indtpZOLTUtils::getZOLTAppDataHolder();
  prefs.PF = dtpZOLTStringUtils::fromUTF8(other.string());
  indtpZOLTUtils::setZOLTAppDataHolder(prefs);

  event().raiseBeforeMount(nullptr, nullptr);
  EXPECT_EQ(reports.seen, (Seen{"all beforeMount", "other folder"}));
}

TEST_F(EventScriptTest, EventObjectHandsOutTheDocumentAndRefusesWhatItCannotDo) {
  auto& model = zhost::ScriptObjectModel::instance();
  model.defineTypeProperty("document", "uid", [](zhost::ScriptCall& call) {
    call.result = zhost::ScriptValue::number(call.self.objectRef().GetUID().Get());
    return kSuccess;
  });
  PageItemDocument doc("event-object");
  const UIDRef frame = doc.frame(PMRect(0, 0, 50, 50));
  model.defineMethod("testHooks", "pageItem", [&frame](zhost::ScriptCall& call) {
    call.result = zhost::ScriptValue::object("pageItem", frame);
    return kSuccess;
  });
  writeScript("defaultHandler.jsx",
              "var ev = app.zoltLogicEvent, doc = ev.activeDocument;\n"
              "ev.setValue('seen', ev.getValue('event') + ' document ' + (doc === null ? 'none' : doc.uid) +\n"
              "            ' items ' + ev.allPageItems.length);\n"
              "try { ev.activeDocument = null; } catch (e) { ev.setValue('seen', 'set ' + e.number); }\n"
              "try { ev.allPageItems = []; } catch (e) { ev.setValue('seen', 'set ' + e.number); }\n"
              "var item = app.testHooks.pageItem();\n"
              "try { ev.associate(0, item); } catch (e) { ev.setValue('seen', 'associate ' + e.number); }\n"
              "try { ev.associate('0', item); } catch (e) { ev.setValue('seen', 'associate text ' + e.number); }\n"
              "try { ev.destroy(item); } catch (e) { ev.setValue('seen', 'destroy ' + e.number); }\n");
  event().raiseBeforeInsertPages(doc.doc);
  dtpZOLTLogicEvent::MountItems none;
  event().raiseCompletedMountItems(&none, nullptr);

  const std::string failure = std::to_string(0xA7A00), noResult = std::to_string(0xA7A03),
                    parameter = std::to_string(0xA7A01);
  const std::string root = std::to_string(doc.doc.GetUID().Get()), uid = std::to_string(frame.GetUID().Get());
  EXPECT_EQ(reports.seen, (Seen{"beforeInsertPages document " + root + " items 0", "set " + failure, "set " + failure,
                                "associate " + noResult, "associate text " + parameter, "destroy " + noResult,
                                "completedMountItems document none items 0", "set " + failure, "set " + failure,
                                "associate " + noResult, "associate text " + parameter, "destroy " + noResult}));
  std::string log = logText();
  EXPECT_EQ(count(log, "Failed to associate index 0, list size -1"), 1u) << log;
  EXPECT_EQ(count(log, "Failed to associate index 0, list size 0"), 1u) << log;
  EXPECT_EQ(count(log, "Item not destroyed, " + uid + ", -1"), 1u) << log;
  EXPECT_EQ(count(log, "Item not destroyed, " + uid + ", 0"), 1u) << log;
}

TEST_F(EventScriptTest, NamesBeyondAsciiReachScriptsAndTheLog) {
  installScript("recordAll.jsx", "defaultHandler.jsx");
  event().raiseCustomEvent(nullptr, L"vor\u00c4nderung");
  EXPECT_EQ(reports.seen, (Seen{"all vor\xC3\x84nderung"}));
  event().setScriptEventHandlers({L"fehlt-\u00fc.jsx"});
  event().raiseCustomEvent(nullptr, L"x");

  std::string log = logText();
  EXPECT_NE(log.find("event vor\xC3\x84nderung"), std::string::npos) << log;
  EXPECT_NE(log.find("fehlt-\xC3\xBC.jsx script handler not found"), std::string::npos) << log;
}

TEST_F(EventScriptTest, HandlerRunsAndScriptMethodsAreTimed) {
  dtpPerformance::resetForTesting();
  installScript("recordEvent.jsx", "defaultHandler.jsx");
  event().raiseBeforeUnmount(nullptr, 3);
  const dtpPerformance::Statistics& statistics = dtpPerformance::getStatistics();
  ASSERT_TRUE(statistics.count(dtpPerformance::kScriptCall));
  EXPECT_EQ(statistics.at(dtpPerformance::kScriptCall).at(L"beforeUnmount").count, 1u);
  ASSERT_TRUE(statistics.count(dtpPerformance::kScriptAction));
  EXPECT_EQ(statistics.at(dtpPerformance::kScriptAction).at(L"getValue").count, 3u);
  EXPECT_EQ(statistics.at(dtpPerformance::kScriptAction).at(L"setValue").count, 1u);
  // Its ID names the plug-in object's setPreference too: the event object's own name counts.
  EXPECT_EQ(statistics.at(dtpPerformance::kScriptAction).count(L"setPreference"), 0u);
  dtpPerformance::resetForTesting();
}

// The event object is a preference object of the host's scripting, standing
// for the session workspace, with its members under their script IDs.
TEST_F(EventScriptTest, TheEventObjectIsAPreferenceObjectOfTheSession) {
  InterfacePtr<IScriptProvider> provider(static_cast<IScriptProvider*>(
      CreateObject(ClassID(kinZOLTLogicScriptEventProviderBoss), PMIID(IScriptProvider::kDefaultIID))));
  auto* prefs = dynamic_cast<PrefsScriptProvider*>(provider.get());
  ASSERT_NE(prefs, nullptr);
  ASSERT_EQ(prefs->GetPreferences().size(), 1u);
  EXPECT_EQ(prefs->GetPreferences()[0].objectType, MakeScriptID("iSm1"));
  EXPECT_EQ(prefs->GetPreferences()[0].property, MakeScriptID("iSLe"));
  EXPECT_EQ(prefs->GetPreferences()[0].objectClass, ClassID(0x770A));

  // Handlers reach it as app.zoltLogicEvent; what it does not have is the host's to refuse.
  writeScript("defaultHandler.jsx",
              "var ev = app.zoltLogicEvent;\n"
              "ev.setValue('seen', String(ev.getValue('event')));\n");
  event().raiseBeforeInsertPages(UIDRef());
  EXPECT_EQ(reports.seen, (Seen{"beforeInsertPages"}));
  EXPECT_EQ(provider->HandleMethod(MakeScriptID("xxxx"), nullptr, nullptr), kScriptNotHandledError);
  EXPECT_EQ(provider->AccessProperty(MakeScriptID("xxxx"), nullptr, nullptr), kScriptNotHandledError);
  // Without request data a method has no result and a property fails.
  EXPECT_EQ(provider->HandleMethod(MakeScriptID("Gtsv"), nullptr, nullptr), 0xA7A03);
  EXPECT_EQ(provider->AccessProperty(MakeScriptID("aPgi"), nullptr, nullptr), 0xA7A00);
}

// The event object's failures are logged under its source file, its traces
// under "dtpZOLTLogicEvent": each into a file of its own here.
TEST_F(EventScriptTest, FailuresOfTheEventObjectAreLoggedUnderItsSourceFile) {
  const std::filesystem::path traces = processFolder() / "logs" / "traces.log";
  std::ofstream(processFolder() / "inZOLTLogOptions.xml")
      << "<dtpLogOptions>\n"
      << "<dtpLogFile targetName=\"events\" file=\"" << logPath.string() << "\" maxsize=\"1M\" skipHeader=\"1\" />\n"
      << "<dtpLogFile targetName=\"traces\" file=\"" << traces.string() << "\" maxsize=\"1M\" skipHeader=\"1\" />\n"
      << "<dtpLogRule category=\"dtpZOLTLogicEvent\" level=\"finest\" target=\"traces\" />\n"
      << "<dtpLogRule category=\"indesign/logicCode/inZOLTLogicScriptEventProvider.cpp\" level=\"debug\" "
         "target=\"events\" />\n"
      << "</dtpLogOptions>\n";
  dtpLog::getInstance().loadOptions(true);
  PageItemDocument doc("event-failures");
  const UIDRef frame = doc.frame(PMRect(0, 0, 50, 50));
  zhost::ScriptObjectModel::instance().defineMethod("testHooks", "pageItem", [&frame](zhost::ScriptCall& call) {
    call.result = zhost::ScriptValue::object("pageItem", frame);
    return kSuccess;
  });
  writeScript("defaultHandler.jsx",
              "var ev = app.zoltLogicEvent, item = app.testHooks.pageItem();\n"
              "ev.getValue('event');\n"
              "try { ev.setValue('event', 'x'); } catch (e) {}\n"
              "try { ev.associate(3, item); } catch (e) {}\n"
              "try { ev.destroy(item); } catch (e) {}\n");
  event().raiseBeforeMount(nullptr, nullptr);
  const std::string failures = logText(), traced = readFile(traces);
  const std::string uid = std::to_string(frame.GetUID().Get());
  for (const std::string& line : {std::string("Unable to set value event to x"),
                                  std::string("Failed to associate index 3, list size -1"),
                                  "Item not destroyed, " + uid + ", -1"}) {
    EXPECT_EQ(count(failures, line), 1u) << line << "\n" << failures;
    EXPECT_EQ(count(traced, line), 0u) << line << "\n" << traced;
  }
  EXPECT_NE(traced.find("enter getValue(event)"), std::string::npos) << traced;
}
