#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "HostTesting.h"
#include "IPDFExport.h"
#include "ITextFrame.h"
#include "PageItemDocument.h"
#include "ScriptingFixture.h"
#include "dtpZOLTStringUtils.h"

namespace {

class DocumentScriptTest : public ScriptingTest {
 protected:
  // Two pages, each with a text frame of its own text.
  void makeCatalogue() {
    doc = std::make_unique<PageItemDocument>("catalogue");
    zhost::Documents::addSpread(doc->db());
    const char* texts[] = {"Border shears page one", "Garden hose page two"};
    for (int32 spread = 0; spread < 2; ++spread) {
      UIDRef frame = zhost::Text::createTextFrame(doc->spreadLayer(spread), PMRect(-250, -350, 250, -250));
      zhost::Text::insert(zhost::Text::story(frame), 0, std::string(texts[spread]));
    }
  }

  // The PDF the script printed as base64 (its last line), written to a file.
  std::filesystem::path pdfFrom(const std::string& output, const char* name) const {
    std::string line = output.substr(0, output.size() - 1);
    line = line.substr(line.rfind('\n') == std::string::npos ? 0 : line.rfind('\n') + 1);
    std::vector<unsigned char> bytes = base64Decode(line);
    std::filesystem::path path = root / name;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
  }

  static std::string command(const std::string& line) {
    std::string out;
    if (FILE* pipe = ::popen(line.c_str(), "r")) {
      char buffer[4096];
      std::size_t n;
      while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
      ::pclose(pipe);
    }
    return out;
  }
  static int pageCount(const std::filesystem::path& pdf) {
    std::istringstream info(command("pdfinfo '" + pdf.string() + "' 2>&1"));
    std::string line;
    while (std::getline(info, line))
      if (line.rfind("Pages:", 0) == 0) return std::stoi(line.substr(6));
    return -1;
  }
  static std::string pdfText(const std::filesystem::path& pdf) {
    return command("pdftotext '" + pdf.string() + "' - 2>&1");
  }

  std::unique_ptr<PageItemDocument> doc;
};

}  // namespace

TEST_F(DocumentScriptTest, ExportedPDFHoldsThePagesAndTheirText) {
  makeCatalogue();
  ScriptRun all = runHere(writeScript("export.jsx", "print(app.documents[0].exportPDF(''));\n"));
  ASSERT_EQ(all.status, 0) << all.errors;
  std::filesystem::path pdf = pdfFrom(all.output, "all.pdf");
  EXPECT_EQ(pageCount(pdf), 2);
  std::string text = pdfText(pdf);
  EXPECT_NE(text.find("Border shears page one"), std::string::npos) << text;
  EXPECT_NE(text.find("Garden hose page two"), std::string::npos) << text;
  EXPECT_FALSE(std::filesystem::exists(processFolder() / "tmp" / "inZOLTDocumentExport.pdf"))
      << "the temporary export is deleted";

  // A proof of the pages numbered 2 and 9 (there is none) holds page two alone.
  ScriptRun proof = runHere(writeScript(
      "proof.jsx", "print(app.documents[0].xmlAction('<getProof jpeg=\"0\" pdfPageRange=\"2,9\" />'));\n"));
  ASSERT_EQ(proof.status, 0) << proof.errors;
  std::filesystem::path proofPdf = pdfFrom(proof.output, "proof.pdf");
  EXPECT_EQ(pageCount(proofPdf), 1);
  EXPECT_NE(pdfText(proofPdf).find("Garden hose page two"), std::string::npos);
}

TEST_F(DocumentScriptTest, PresetsAndBadRequestsAnswerWithTheirCodes) {
  makeCatalogue();
  zhost::testing::addPDFPreset("ZOLTworkflow");
  ScriptRun run = runHere(writeScript(
      "codes.jsx",
      "var d = app.documents[0];\n"
      "function code(f) { try { return typeof f(); } catch (e) { return e.number; } }\n"
      "print(code(function () { return d.exportPDF('Press quality'); }));\n"
      "print(code(function () { return d.exportPDF(); }));\n"
      "print(code(function () { return d.exportPDF('ZOLTworkflow'); }));\n"
      "print(code(function () { return d.exportJPEG('first'); }));\n"
      "print(code(function () { return d.exportJPEG(1e12); }));\n"
      "print(d.exportJPEG(0).substring(0, 4));\n"
      "print(d.xmlAction('<getProof jpeg=\"1\" zoom=\"5\" />').substring(0, 4));\n"
      "print(code(function () { return d.xmlAction('<createFolio />'); }));\n"
      "print(code(function () { return d.xmlAction(42); }));\n"
      "print(d.xmlAction('<noSuchAction />'));\n"));
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.output,
            "undefined\n"  // an unknown preset: code 0 and no value
            "686593\n"     // 0xA7A01: no preset named
            "string\n"
            "686595\n"  // 0xA7A03: the page index is no number
            "686595\n"  // nor a 32-bit one
            "/9j/\n"    // a JPEG, base64
            "/9j/\n"    // rendered at the default zoom
            "686595\n"  // createFolio is recognised, not done
            "686593\n"
            "Action not mapped\n");
  bool alerted = false;
  for (const auto& alert : zhost::testing::alerts())
    alerted = alerted || alert.text.find("Unknown PDF Preset: Press quality") != std::string::npos;
  EXPECT_TRUE(alerted);
  std::string log = takeLog();
  EXPECT_NE(log.find("Message Export to PDF failed - bad parameter, error 0"), std::string::npos) << log;
  EXPECT_NE(log.find("Zoom should be in range 10 to 800.  Received zoom 5. Defaulting to 200."), std::string::npos)
      << log;
}

TEST_F(DocumentScriptTest, LinkDataOfTheDocumentReadsAndWritesText) {
  makeCatalogue();
  ScriptRun run = runHere(writeScript("docdata.jsx",
                                      "var d = app.documents[0];\n"
                                      "print(d.zoltDocData.indexOf('DL=\"3\"'));\n"
                                      "d.zoltDocData = '<ZOLTDOCDATA DL=\"3\" />';\n"
                                      "print(d.zoltDocData.indexOf('<ZOLTDOCDATA DL=\"3\"'));\n"
                                      "try { d.zoltDocData = 7; } catch (e) { print(e.number); }\n"
                                      "print(d.zoltDocData.indexOf('<ZOLTDOCDATA DL=\"3\"'));\n"));
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.output,
            "-1\n"
            "0\n"
            "686592\n"  // 0xA7A00, not the parameter error
            "0\n");
}

TEST_F(DocumentScriptTest, DocumentInformationDescribesEveryPage) {
  makeCatalogue();
  ScriptRun run = runHere(writeScript("info.jsx",
                                      "var info = app.documents[0].xmlAction('<getDocInfo zoom=\"5\" />');\n"
                                      "print(info.indexOf('<VSDI'), info.split('<PageInfo').length - 1);\n"));
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.output, "0 2\n");
  std::string log = takeLog();
  EXPECT_NE(log.find("Zoom should be in range 10 to 800. Received zoom 5. Defaulting to 200."), std::string::npos)
      << log;
}
