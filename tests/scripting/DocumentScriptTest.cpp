#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "HostTesting.h"
#include "IPDFExport.h"
#include "ITextFrame.h"
#include "PageItemDocument.h"
#include "ScriptingFixture.h"
#include "FileLinks.h"
#include "ILayout.h"
#include "ui/ImagePreviews.h"
#include "dtpZOLTStringUtils.h"
#include "inZOLTLogicDocScriptActions.h"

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

  std::unique_ptr<PageItemDocument> doc;
};

std::string command(const std::string& line) {
  std::string out;
  if (FILE* pipe = ::popen(line.c_str(), "r")) {
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    ::pclose(pipe);
  }
  return out;
}
int pageCount(const std::filesystem::path& pdf) {
  std::istringstream info(command("pdfinfo '" + pdf.string() + "' 2>&1"));
  std::string line;
  while (std::getline(info, line))
    if (line.rfind("Pages:", 0) == 0) return std::stoi(line.substr(6));
  return -1;
}
std::string pdfText(const std::filesystem::path& pdf) { return command("pdftotext '" + pdf.string() + "' - 2>&1"); }

const std::string kExportName = "inZOLTDocumentExport.pdf";

// PDF exports that upload to the stand-in server.
class DocumentPDFUploadTest : public ServerScriptingTest {
 protected:
  // One story threaded from a frame on "Layer 1" into a frame on "Products":
  // the first frame holds the story's first line alone.
  void makeThreadedStory() {
    doc = std::make_unique<PageItemDocument>("threaded");
    ASSERT_NE(doc->newLayer("Products", false), kInvalidUID);
    UIDRef first = zhost::Text::createTextFrame(doc->spreadLayer(0, 0), PMRect(-250, -350, 250, -330));
    UIDRef second = zhost::Text::createTextFrame(doc->spreadLayer(0, 1), PMRect(-250, -250, 250, 50));
    zhost::Text::link(first, second);
    zhost::Text::insert(zhost::Text::story(first), 0, std::string("Opening line\rGarden hose"));
  }
  std::vector<std::string> layerNames() const {
    std::vector<std::string> names;
    InterfacePtr<ILayerList> layers(doc->doc, PMIID(ILayerList::kDefaultIID));
    for (int32 i = 0; i < layers->GetCount(); ++i)
      names.push_back(InterfacePtr<IDocumentLayer>(layers->QueryLayer(i))->GetName().GetUTF8String());
    return names;
  }
  // The PDF of the one upload to the path, written to a file.
  std::filesystem::path uploadedPdf(const std::string& path) const {
    std::vector<ZoltTestServer::Request> uploads = server.requestsTo("/IntegrationAPI/fileupload");
    EXPECT_EQ(uploads.size(), 1u);
    if (uploads.empty()) return {};
    const std::string& body = uploads[0].body;
    EXPECT_NE(body.find(path), std::string::npos) << "uploaded to " << path;
    std::size_t start = body.find("%PDF"), end = body.rfind("%%EOF");
    if (start == std::string::npos || end == std::string::npos) return {};
    std::filesystem::path pdf = root / "uploaded.pdf";
    std::ofstream(pdf, std::ios::binary) << body.substr(start, end + 5 - start);
    return pdf;
  }
  std::filesystem::path exportFile() const { return processFolder() / "tmp" / kExportName; }
  // The exports' own folders left in the tmp folder.
  std::vector<std::filesystem::path> exportFolders() const {
    std::vector<std::filesystem::path> folders;
    for (const auto& entry : std::filesystem::directory_iterator(processFolder() / "tmp"))
      if (entry.path().filename().string().starts_with("inZOLTExport.")) folders.push_back(entry.path());
    return folders;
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

// The version's layers alone go into the PDF: the others are removed (the story
// of a removed frame flows on into the frames left), and come back afterwards.
TEST_F(DocumentPDFUploadTest, SavingToAPathUploadsThePDFOfTheVersionsLayersAlone) {
  makeThreadedStory();
  ScriptRun run = runHere(writeScript(
      "save.jsx", connect() +
                      "print(app.documents[0].xmlAction('<savePDFToPath path=\"/proofs/std.pdf\" versionID=\"VER-STD\" "
                      "/>'));\n"));
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.output, "OK\n");
  std::filesystem::path pdf = uploadedPdf("/proofs/std.pdf");
  ASSERT_FALSE(pdf.empty());
  EXPECT_EQ(pageCount(pdf), 1);
  std::string text = pdfText(pdf);
  EXPECT_NE(text.find("Opening line"), std::string::npos) << "the whole story in the Products frame: " << text;
  EXPECT_NE(text.find("Garden hose"), std::string::npos) << text;
  EXPECT_FALSE(std::filesystem::exists(exportFile()));
  EXPECT_EQ(layerNames().size(), 2u) << "the removed layer is back after the action";
}

// A file the host gives no stream for: the failure code, the file stays for a
// look, and nothing is uploaded or returned.
TEST_F(DocumentPDFUploadTest, AnExportTheHostCannotReadFailsAndKeepsItsFile) {
  struct Case {
    const char* name;
    std::string call;
  };
  for (const Case& c : {Case{"savePDFToPath", "d.xmlAction('<savePDFToPath path=\"/proofs/a.pdf\" />')"},
                        Case{"exportPDF uploading", "d.exportPDF('', '/proofs/b.pdf')"},
                        Case{"exportPDF", "d.exportPDF('')"}}) {
    SCOPED_TRACE(c.name);
    doc = std::make_unique<PageItemDocument>("unreadable");
    zhost::Text::insert(zhost::Text::story(zhost::Text::createTextFrame(doc->spreadLayer(), PMRect(-250, -350, 250, -250))),
                        0, std::string("Border shears"));
    std::filesystem::remove(exportFile());
    server.clearRequests();
    takeLog();
    zhost::testing::refuseFileStreams(true);
    ScriptRun run = runHere(writeScript("unreadable.jsx", connect() +
                                                              "var d = app.documents[0];\n"
                                                              "try { print(" + c.call + "); } catch (e) { print(e.number); }\n"));
    zhost::testing::refuseFileStreams(false);
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.output, "686592\n");  // 0xA7A00
    const std::vector<std::filesystem::path> kept = exportFolders();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_GT(std::filesystem::file_size(kept[0] / kExportName), 0u);
    std::filesystem::remove_all(kept[0]);
    EXPECT_TRUE(server.requestsTo("/IntegrationAPI/fileupload").empty());
    std::string log = takeLog();
    EXPECT_NE(log.find("readStream"), std::string::npos) << log;
    zhost::Documents::close(doc->db());
  }
}

// Every export writes into a folder made for it (mode 0700) and removes it
// afterwards, so whatever another process puts at the export's file name in
// the shared tmp folder (a link of either kind, a folder) is neither written
// through nor in the way.
TEST_F(DocumentPDFUploadTest, EachExportWritesIntoAFolderOfItsOwn) {
  doc = std::make_unique<PageItemDocument>("linked");
  zhost::Text::insert(zhost::Text::story(zhost::Text::createTextFrame(doc->spreadLayer(), PMRect(-250, -350, 250, -250))),
                      0, std::string("Border shears"));
  std::filesystem::create_directories(exportFile().parent_path());
  const std::filesystem::path target = root / "elsewhere.txt";
  struct Squatter {
    const char* kind;
    void (*make)(const std::filesystem::path& target, const std::filesystem::path& name);
  };
  const Squatter squatters[] = {
      {zolttest::kFileLinkKinds[0].kind, zolttest::kFileLinkKinds[0].make},
      {zolttest::kFileLinkKinds[1].kind, zolttest::kFileLinkKinds[1].make},
      {"folder", [](const std::filesystem::path&, const std::filesystem::path& n) { std::filesystem::create_directory(n); }},
  };
  for (const Squatter& squatter : squatters) {
    for (const char* call : {"d.exportPDF('').substring(0, 4)",
                             "d.xmlAction('<savePDFToPath path=\"/proofs/a.pdf\" />')",
                             "d.xmlAction('<getProof jpeg=\"0\" />').substring(0, 4)"}) {
      SCOPED_TRACE(std::string(squatter.kind) + ": " + call);
      std::filesystem::remove_all(exportFile());
      std::ofstream(target, std::ios::binary | std::ios::trunc) << "not to be overwritten";
      squatter.make(target, exportFile());
      ScriptRun run = runHere(writeScript("linked.jsx", connect() + "var d = app.documents[0];\nprint(" + call + ");\n"));
      ASSERT_EQ(run.status, 0) << run.errors;
      EXPECT_TRUE(run.output == "JVBE\n" || run.output == "OK\n") << run.output;  // base64 of "%PDF", or the upload
      std::ifstream in(target, std::ios::binary);
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "not to be overwritten");
      EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(exportFile()))) << "left where it was";
      EXPECT_TRUE(exportFolders().empty()) << "the export's folder is removed";
    }
  }
}

// The sample's German market maps its template layer "Products" to the document
// layer "Products DE": its proof and its saved PDF show that layer, not the
// template's.
TEST_F(DocumentPDFUploadTest, AVersionsProofAndPDFShowTheDocumentLayersItsMappingMapsTo) {
  doc = std::make_unique<PageItemDocument>("markets");
  ASSERT_NE(doc->newLayer("Products", false), kInvalidUID);
  ASSERT_NE(doc->newLayer("Products DE", false), kInvalidUID);
  zhost::Text::insert(zhost::Text::story(zhost::Text::createTextFrame(doc->spreadLayer(0, 1), PMRect(-250, -350, 250, -300))),
                      0, std::string("Garden hose"));
  zhost::Text::insert(zhost::Text::story(zhost::Text::createTextFrame(doc->spreadLayer(0, 2), PMRect(-250, -250, 250, -200))),
                      0, std::string("Gartenschlauch"));

  ScriptRun proof = runHere(writeScript(
      "proof.jsx", connect() + "print(app.documents[0].xmlAction('<getProof jpeg=\"0\" versionID=\"VER-DE\" />'));\n"));
  ASSERT_EQ(proof.status, 0) << proof.errors;
  std::string line = proof.output.substr(0, proof.output.size() - 1);
  line = line.substr(line.rfind('\n') == std::string::npos ? 0 : line.rfind('\n') + 1);
  const std::vector<unsigned char> bytes = base64Decode(line);
  const std::filesystem::path proofPdf = root / "proof.pdf";
  std::ofstream(proofPdf, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  std::string text = pdfText(proofPdf);
  EXPECT_NE(text.find("Gartenschlauch"), std::string::npos) << text;
  EXPECT_EQ(text.find("Garden hose"), std::string::npos) << text;

  ScriptRun save = runHere(writeScript(
      "save.jsx", connect() + "print(app.documents[0].xmlAction('<savePDFToPath path=\"/proofs/de.pdf\" "
                              "versionID=\"VER-DE\" />'));\n"));
  ASSERT_EQ(save.status, 0) << save.errors;
  EXPECT_EQ(save.output, "OK\n");
  const std::filesystem::path pdf = uploadedPdf("/proofs/de.pdf");
  ASSERT_FALSE(pdf.empty());
  text = pdfText(pdf);
  EXPECT_NE(text.find("Gartenschlauch"), std::string::npos) << text;
  EXPECT_EQ(text.find("Garden hose"), std::string::npos) << text;
}

// With the log's dynamic setting "getPDFReturnData" at "no_pdf" the export runs
// and its file goes, but nothing of it is read: the answer is empty.
TEST_F(DocumentScriptTest, NoPdfExportsWithoutAnsweringThePDF) {
  makeCatalogue();
  std::filesystem::path options = processFolder() / "inZOLTLogOptions.xml";
  std::string text = readFile(options);
  text.insert(text.rfind("</dtpLogOptions>"), "<dtpDynamicConfig name=\"getPDFReturnData\" value=\"no_pdf\" />\n");
  std::ofstream(options) << text;
  dtpLog::getInstance().loadOptions(true);

  ScriptRun run = runHere(writeScript("export.jsx", "print('[' + app.documents[0].exportPDF('') + ']');\n"));
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.output, "[]\n");
  EXPECT_FALSE(std::filesystem::exists(processFolder() / "tmp" / kExportName));
}

TEST(DocumentScriptSplitString, PiecesBetweenDelimitersWithoutATrailingEmptyOne) {
  struct Case {
    const char* text;
    std::vector<std::string> pieces;
  } cases[] = {
      {"1,,3", {"1", "", "3"}},
      {"1,2,", {"1", "2"}},
      {",", {""}},
      {"", {}},
      {"7", {"7"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(inZOLTLogicDocScriptActions::splitString(c.text, ','), c.pieces) << c.text;
}
