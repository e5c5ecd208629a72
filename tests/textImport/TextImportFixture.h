#pragma once
// A document with one text frame for the tagged-text import, the import's log
// category written to one file, and the log's dynamic settings set per test.

#include <fstream>
#include <memory>
#include <string>

#include "../support/LogFileTestFixture.h"
#include "../support/PageItemDocument.h"
#include "CmdUtils.h"
#include "IDocument.h"
#include "ITextAttributes.h"
#include "ITextFrame.h"
#include "ITextModel.h"
#include "InterfacePtr.h"
#include "inZOLTPageItemTextHelper.h"

class TextImportTest : public LogFileTest {
 protected:
  TextImportTest() : LogFileTest("zolttextimport", "import", {{"ZOLTPageItemTextHelper", "debug"}}) {}

  void SetUp() override {
    LogFileTest::SetUp();
    doc = std::make_unique<PageItemDocument>("import");
    frame = zhost::Text::createTextFrame(doc->spreadLayer(), PMRect(0, 0, 300, 300));
    story = zhost::Text::story(frame);
  }
  void TearDown() override {
    doc.reset();
    LogFileTest::TearDown();
  }

  // The log options again, with one dynamic setting.
  void setDynamic(const std::string& name, const std::string& value) {
    std::ofstream options(processFolder() / "inZOLTLogOptions.xml");
    options << "<dtpLogOptions>\n<dtpLogFile targetName=\"import\" file=\"" << logPath.string()
            << "\" maxsize=\"1M\" skipHeader=\"1\" />\n"
            << "<dtpLogRule category=\"ZOLTPageItemTextHelper\" level=\"debug\" target=\"import\" />\n"
            << "<dtpDynamicConfig name=\"" << name << "\" value=\"" << value << "\" />\n</dtpLogOptions>\n";
    options.close();
    dtpLog::resetForTesting();
    dtpLog::getInstance().initialise();
  }

  InterfacePtr<ITextModel> model() const { return InterfacePtr<ITextModel>(story, PMIID(ITextModel::kDefaultIID)); }
  UIDRef workspace() const {
    return UIDRef(doc->db(), InterfacePtr<IDocument>(doc->doc, PMIID(IDocument::kDefaultIID))->GetDocWorkSpace());
  }
  UID paraStyle(const std::string& name) { return zhost::Documents::addParagraphStyle(workspace(), {}, name); }
  UID charStyle(const std::string& name) { return zhost::Text::addCharacterStyle(workspace(), {}, name); }
  // The story's text without its final return.
  std::string text() const {
    std::string all = zhost::Text::text(story);
    return all.substr(0, all.size() - 1);
  }
  UID styleAt(TextIndex at, uint32 strand) const {
    InterfacePtr<IAttributeStrand> attributes(
        static_cast<IAttributeStrand*>(model()->QueryStrand(ClassID(strand), PMIID(IAttributeStrand::kDefaultIID))));
    return attributes->GetStyleUID(at);
  }
  // The name of the style at the index, "" for none.
  std::string styleNameAt(TextIndex at, uint32 strand) const {
    UID style = styleAt(at, strand);
    if (style == kInvalidUID) return "";
    InterfacePtr<IStyleInfo> info(doc->db(), style, PMIID(IStyleInfo::kDefaultIID));
    return info->GetName().GetUTF8String();
  }
  // Objects of a class in the document: stories left behind by an import show here.
  int32 countOf(uint32 cls) const {
    int32 n = 0;
    for (uint32 uid = 1; uid < 4096; ++uid)
      if (doc->db()->IsValidUID(UID(uid)) && doc->db()->GetClass(UID(uid)) == ClassID(cls)) ++n;
    return n;
  }
  static int32 undoCount() { return zhost::CommandProcessor::undoCount(); }

  std::unique_ptr<PageItemDocument> doc;
  UIDRef frame;
  UIDRef story;
};
