#pragma once
// Documents built through the host's own commands, a document helper on them
// and the helper's log (its category at the finest level).

#include "../host/LayoutFixture.h"
#include "../support/LogFileTestFixture.h"
#include "CAlert.h"
#include "inZOLTDocumentHelper.h"

class DocumentHelperTest : public LogFileTest {
 protected:
  DocumentHelperTest()
      : LogFileTest("zoltdochelper", "dochelper",
                    {{"inZOLTDocumentHelper", "finest"}, {"indesign/logicCode/inZOLTDocumentHelper.cpp", "finest"}}) {}

  // A document of one page per entry of pagesPerSpread, spread by spread.
  static layoutfixture::Doc makeDocument(const std::vector<int>& pagesPerSpread, const char* name = "doc") {
    layoutfixture::Doc doc = layoutfixture::newDocument(name);
    for (std::size_t s = 0; s < pagesPerSpread.size(); ++s) {
      if (s > 0) {
        EXPECT_EQ(doc.newSpread(pagesPerSpread[s]), kSuccess);
      } else if (pagesPerSpread[0] > 1) {
        EXPECT_EQ(doc.newPages(doc.spread(0), pagesPerSpread[0] - 1, 1), kSuccess);
      }
    }
    return doc;
  }

  // Runs work inside an abortable sequence and aborts it.
  template <class F>
  static void abortAfter(F work) {
    IAbortableCmdSeq* seq = CmdUtils::BeginAbortableCmdSeq();
    work();
    CmdUtils::AbortCommandSequence(seq);
  }
  // Runs work inside a sequence, ends it and answers the undo entries it left.
  template <class F>
  static int32 undoEntriesOf(F work) {
    int32 before = zhost::CommandProcessor::undoCount();
    ICommandSequence* seq = CmdUtils::BeginCommandSequence();
    work();
    CmdUtils::EndCommandSequence(seq);
    return zhost::CommandProcessor::undoCount() - before;
  }
  static std::vector<std::string> alertTexts() {
    std::vector<std::string> texts;
    for (const auto& a : zhost::testing::alerts()) texts.push_back(a.text);
    return texts;
  }
};
