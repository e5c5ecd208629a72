/*
 * Checks a preferences record that is kept as the attributes of one ZOLTAPPDATA element. The tests
 * set fields, write the record with toXMLString and read the text back through the constructor or
 * fromXMLString, then compare the records or single fields. What a missing attribute does differs
 * by key: some fields are cleared, others keep their value, so reading into a used record is not
 * the same as reading into a new one. The server edition test must set up the host and the log
 * before it reads, because there the result also depends on the host and leaves a log line.
 */
#include "dtpZOLTAppDataHolder.h"

#include <cmath>
#include <functional>

#include "dtpLogTestFixture.h"
#include "dtpLogFunctions.h"
#include "dtpXMLElement.h"

class dtpZOLTAppDataHolderTest : public dtpLogTestFixture {};

// The attributes come out sorted by name. Keys such as CS, PF and GP are absent because an empty,
// zero or false value of theirs is not written.
TEST_F(dtpZOLTAppDataHolderTest, NewRecordIsWrittenWithItsDefaults) {
  EXPECT_EQ(dtpZOLTAppDataHolder().toXMLString(),
            L"<ZOLTAPPDATA CTO=\"900\" FS=\"1\" HTC=\"Cyan\" MG=\"3\" MSR=\"5\" NL=\"Notes\" PFV=\"1\" PV=\"PT\" "
            L"PVSC=\"1\" SA=\"1\" SC=\"1\" SD=\"1\" SHTM=\"1\" SI=\"1\" ST=\"1\" STO=\"900\" TF=\"1\" TMM=\"1\" "
            L"UDAP=\"1\" />");
}

TEST_F(dtpZOLTAppDataHolderTest, EveryKeyRoundTrips) {
  using H = dtpZOLTAppDataHolder;
  // One row sets a field away from its default and names the text getPreference must give, or
  // nullptr where it must find none. False is treated in two ways: SC=false has no text, while
  // ST=false gives "0". ST needs the "0" because a missing ST keeps the old value, which is true
  // in a new record, so a dropped false would be read back as true.
  struct Case {
    const wchar_t* key;
    std::function<void(H&)> change;
    const wchar_t* text;
  } cases[] = {
      {L"CS", [](H& h) { h.CS = 7; }, L"7"},          {L"PF", [](H& h) { h.PF = L"/p f"; }, L"/p f"},
      {L"TP", [](H& h) { h.TP = L"/t"; }, L"/t"},     {L"TN", [](H& h) { h.TN = L"n\"<"; }, L"n\"<"},
      {L"SD", [](H& h) { h.SD = 2; }, L"2"},          {L"SC", [](H& h) { h.SC = false; }, nullptr},
      {L"GP", [](H& h) { h.GP = true; }, L"1"},       {L"FS", [](H& h) { h.FS = false; }, nullptr},
      {L"MG", [](H& h) { h.MG = 1.25; }, L"1.25"},    {L"UN", [](H& h) { h.UN = L"u\u00e9"; }, L"u\u00e9"},
      {L"S", [](H& h) { h.S = L"https://s/"; }, L"https://s/"},
      {L"V", [](H& h) { h.V = L"v"; }, L"v"},         {L"DC", [](H& h) { h.DC = L"dc"; }, L"dc"},
      {L"AL", [](H& h) { h.AL = L"/a"; h.UDAP = false; }, L"/a"},
      {L"PFV", [](H& h) { h.PFV = false; }, nullptr}, {L"EDN", [](H& h) { h.EDN = true; }, L"1"},
      {L"NL", [](H& h) { h.NL = L"Layer"; }, L"Layer"}, {L"NC", [](H& h) { h.NC = L"nc"; }, L"nc"},
      {L"PV", [](H& h) { h.PV = 0; }, L"PO"},         {L"PV", [](H& h) { h.PV = 5; }, L"AL"},
      {L"PVSC", [](H& h) { h.PVSC = false; }, nullptr}, {L"SAD", [](H& h) { h.SAD = true; }, L"1"},
      {L"TF", [](H& h) { h.TF = false; }, nullptr},   {L"TKF", [](H& h) { h.TKF = L"k"; }, L"k"},
      {L"STFCP", [](H& h) { h.STFCP = true; }, L"1"}, {L"ASVU", [](H& h) { h.ASVU = true; }, L"1"},
      {L"ASBDB", [](H& h) { h.ASBDB = true; }, L"1"}, {L"ARA", [](H& h) { h.ARA = true; }, L"1"},
      {L"SA", [](H& h) { h.SA = 4; }, L"4"},          {L"ST", [](H& h) { h.ST = false; }, L"0"},
      {L"SI", [](H& h) { h.SI = false; }, L"0"},      {L"ISCS", [](H& h) { h.ISCS = true; }, L"1"},
      {L"ISFT", [](H& h) { h.ISFT = true; }, L"1"},   {L"ISSD", [](H& h) { h.ISSD = true; }, L"1"},
      {L"SHTM", [](H& h) { h.SHTM = false; }, nullptr}, {L"HTC", [](H& h) { h.HTC = L"Red"; }, L"Red"},
      {L"TMM", [](H& h) { h.TMM = 3; }, L"3"},        {L"UDAP", [](H& h) { h.UDAP = false; }, L"0"},
      {L"MDCC", [](H& h) { h.MDCC = 2; }, L"2"},      {L"SIDAN", [](H& h) { h.SIDAN = true; }, L"1"},
      {L"STO", [](H& h) { h.STO = 30; }, L"30"},      {L"MSR", [](H& h) { h.MSR = -1; }, L"-1"},
      {L"CTO", [](H& h) { h.CTO = 60; }, L"60"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << dtpZOLTStringUtils::toUTF8(c.key));
    H changed;
    c.change(changed);
    // Without this check a field that operator== overlooks would pass the round trip below even if
    // it were lost.
    EXPECT_FALSE(changed == H());
    H read(changed.toXMLString());
    EXPECT_TRUE(read == changed);
    // The marker text shows that a failed lookup leaves the caller's string alone.
    std::wstring value = L"untouched";
    EXPECT_EQ(changed.getPreference(c.key, value), c.text != nullptr);
    EXPECT_EQ(value, c.text ? c.text : L"untouched");
  }
}

TEST_F(dtpZOLTAppDataHolderTest, ReadingAnElementWithoutAttributes) {
  // These three differ from a new record's values (ST true, SIDAN false, TMM 1), so a kept value
  // can be told from a restored default.
  dtpZOLTAppDataHolder before;
  before.ST = false;
  before.SIDAN = true;
  before.TMM = 4;
  dtpZOLTAppDataHolder h = before;
  h.fromXMLString(L"<ZOLTAPPDATA />");
  EXPECT_EQ(h.SD, 0);
  EXPECT_EQ(h.NL, L"");
  // The field itself stays empty; the getter supplies the default name.
  EXPECT_EQ(h.getNotesLayerName(), L"Notes");
  EXPECT_EQ(h.HTC, L"");
  EXPECT_EQ(h.PV, 2);
  EXPECT_EQ(h.SA, 0);
  EXPECT_FALSE(h.ST);  // left as they were
  EXPECT_TRUE(h.SIDAN);
  EXPECT_EQ(h.TMM, 4);
  EXPECT_TRUE(h.UDAP);
  EXPECT_EQ(h.STO, 900);
  EXPECT_EQ(h.MSR, 5);
  EXPECT_EQ(h.CTO, 900);
  // A new record has all six set. Since a missing attribute reads as false, their false value can
  // be left out when writing.
  EXPECT_FALSE(h.SC || h.FS || h.PFV || h.PVSC || h.TF || h.SHTM);
  EXPECT_EQ(h.MG, 0.0);

  dtpZOLTAppDataHolder notAnElement = before;
  // Text that is no element acts like an element without attributes: SD is cleared and TMM is
  // kept.
  notAnElement.fromXMLString(L"garbage");
  EXPECT_EQ(notAnElement.SD, 0);
  EXPECT_EQ(notAnElement.TMM, 4);
}

TEST_F(dtpZOLTAppDataHolderTest, NormalisedValues) {
  dtpZOLTAppDataHolder h;
  // Neither value survives the trip through the text: a timeout of 0 comes back as 900 and the
  // out-of-range 7 as 2.
  h.STO = 0;
  h.PV = 7;
  dtpZOLTAppDataHolder read(h.toXMLString());
  EXPECT_EQ(read.STO, 900);
  EXPECT_EQ(read.PV, 2);

  dtpZOLTAppDataHolder stored(dtpZOLTStringUtils::fromUTF8(readFile(std::filesystem::path(ZOLT_FIXTURES_DIR) / "prefs" / "stored.txt")));
  EXPECT_EQ(stored.AL, L"/assets");
  EXPECT_FALSE(stored.UDAP);  // AL set and UDAP missing
  EXPECT_EQ(stored.CS, 50);
  EXPECT_EQ(stored.MG, 2.5);
  EXPECT_EQ(stored.PV, 5);
  EXPECT_EQ(stored.SD, 2);
  EXPECT_EQ(stored.TMM, 0);
  EXPECT_FALSE(stored.ST);
  EXPECT_TRUE(stored.SI);
  EXPECT_EQ(stored.UN, L"anna");
  std::wstring unknown;
  EXPECT_FALSE(stored.getPreference(L"OLD", unknown));

  dtpZOLTAppDataHolder nan;
  nan.MG = std::nan("");
  // The comparison follows floating-point rules, so a record holding NaN does not even equal
  // itself.
  EXPECT_FALSE(nan == nan);
  EXPECT_FALSE(nan == dtpZOLTAppDataHolder());
}

TEST_F(dtpZOLTAppDataHolderTest, ServerEditionRefusesLocalPresentation) {
  zhost::testing::setServerEdition(true);
  std::filesystem::create_directories(processFolder() / "logs");
  // The options must be on disk before initialise is called. The rule sends the record's info
  // messages to t.log, and skipHeader keeps that file down to the messages.
  writeFile(optionsFile(), "<dtpLogOptions>\n\t<dtpLogFile targetName=\"t\" file=\"" +
                               (processFolder() / "logs" / "t.log").string() +
                               "\" maxsize=\"1M\" skipHeader=\"1\" />\n\t<dtpLogRule category=\"" +
                               std::string("generic/dtpZOLTAppDataHolder.cpp") +
                               "\" level=\"info\" target=\"t\" />\n</dtpLogOptions>\n");
  dtpLog::getInstance().initialise();
  EXPECT_TRUE(std::filesystem::is_directory(processFolder() / "tmp" / "package"));

  dtpZOLTAppDataHolder h;
  // 2 is neither the default 1 nor the refused 0, so the check below proves that the old value was
  // kept.
  h.SD = 2;
  h.fromXMLString(L"<ZOLTAPPDATA SD=\"0\" />");
  EXPECT_EQ(h.SD, 2);
  EXPECT_EQ(readFile(processFolder() / "logs" / "t.log"),
            "InDesign Server preference SD=\"0\" (Presentation Source = USE_LOCAL) ignored." + std::string(20, ' ') +
                "Valid values when running under InDesign Server are \"1\" (USE_SERVER_DEFAULT) or \"2\" "
                "(USE_SERVER_RULES)\n");
  dtpZOLTAppDataHolder empty;
  empty.fromXMLString(L"<ZOLTAPPDATA />");
  // Without the server edition a missing SD reads as 0, as tested above; here the 1 of a new
  // record stays.
  EXPECT_EQ(empty.SD, 1);
}
