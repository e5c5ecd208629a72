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

// The exports' folders left in the process folder's tmp folder.
std::vector<std::filesystem::path> exportFolders(const std::filesystem::path& processFolder) {
  std::vector<std::filesystem::path> folders;
  for (const auto& entry : std::filesystem::directory_iterator(processFolder / "tmp"))
    if (entry.path().filename().string().starts_with("inZOLTExport.")) folders.push_back(entry.path());
  return folders;
}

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
  std::vector<std::filesystem::path> exportFolders() const { return ::exportFolders(processFolder()); }
  static int refusalAlerts() {
    int count = 0;
    for (const auto& alert : zhost::testing::alerts())
      if (alert.text.find("PDF export refused") != std::string::npos) ++count;
    return count;
  }
  // The script's call fails with the plug-in's error, one refusal alert and no upload.
  void expectExportRefused(const char* call) {
    server.clearRequests();
    zhost::testing::clearAlerts();
    ScriptRun run = runHere(writeScript("refused.jsx", connect() + "var d = app.documents[0];\n"
                                                                   "try { print('[' + " + call + " + ']'); } "
                                                                   "catch (e) { print(e.number); }\n"));
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.output, "686592\n");  // 0xA7A00
    EXPECT_TRUE(server.requestsTo("/IntegrationAPI/fileupload").empty());
    EXPECT_EQ(refusalAlerts(), 1);
  }
  // A one-page document with a line of text.
  void makeLinkedDocument() {
    doc = std::make_unique<PageItemDocument>("linked");
    zhost::Text::insert(zhost::Text::story(zhost::Text::createTextFrame(doc->spreadLayer(), PMRect(-250, -350, 250, -250))),
                        0, std::string("Border shears"));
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
  EXPECT_TRUE(exportFolders(processFolder()).empty()) << "the temporary export is deleted";

  // A proof of the pages numbered 2 and 9 (there is none) holds page two alone.
  ScriptRun proof = runHere(writeScript(
      "proof.jsx", "print(app.documents[0].xmlAction('<getProof jpeg=\"0\" pdfPageRange=\"2,9\" />'));\n"));
  ASSERT_EQ(proof.status, 0) << proof.errors;
  std::filesystem::path proofPdf = pdfFrom(proof.output, "proof.pdf");
  EXPECT_EQ(pageCount(proofPdf), 1);
  EXPECT_NE(pdfText(proofPdf).find("Garden hose page two"), std::string::npos);

  // A page number beyond 32 bits names no page: cut to 32 bits, as C's atoi
  // leaves it, 4294967297 named page one.
  ScriptRun wide = runHere(writeScript(
      "wide.jsx", "print(app.documents[0].xmlAction('<getProof jpeg=\"0\" pdfPageRange=\"2,4294967297\" />'));\n"));
  ASSERT_EQ(wide.status, 0) << wide.errors;
  EXPECT_EQ(pageCount(pdfFrom(wide.output, "wide.pdf")), 1);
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

TEST_F(DocumentScriptTest, LinkDataThatDiffersMarksTheDocumentChanged) {
  makeCatalogue();
  const struct {
    const char* name;
    const char* script;
    bool changed;
  } cases[] = {
      {"the same text", "var d = app.documents[0];\nd.zoltDocData = d.zoltDocData;\n", false},
      {"other text", "app.documents[0].zoltDocData = '<ZOLTDOCDATA DL=\"3\" />';\n", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    doc->db()->SetModified(false);
    ScriptRun run = runHere(writeScript("docdata.jsx", c.script));
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(doc->db()->IsModified(), c.changed);
  }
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

// A request the document answers itself is logged as the dispatcher logs
// one: without the value of a password parameter.
TEST_F(DocumentScriptTest, ARequestIsLoggedWithoutItsPasswords) {
  makeCatalogue();
  ScriptRun run = runHere(writeScript(
      "info.jsx", "var info = app.documents[0].xmlAction('<getDocInfo zoom=\"100\" pass=\"s3cret\" />');\n"
                  "print(info.indexOf('<VSDI'));\n"));
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.output, "0\n");
  const std::string log = takeLog();
  EXPECT_NE(log.find("xml data"), std::string::npos) << log;
  EXPECT_EQ(log.find("s3cret"), std::string::npos) << log;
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
  EXPECT_TRUE(exportFolders().empty());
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
    makeLinkedDocument();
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
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(kept[0]))
      if (entry.is_regular_file()) files.push_back(entry.path());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].filename(), kExportName);
    EXPECT_GT(std::filesystem::file_size(files[0]), 0u);
    std::filesystem::remove_all(kept[0]);
    EXPECT_TRUE(server.requestsTo("/IntegrationAPI/fileupload").empty());
    std::string log = takeLog();
    EXPECT_NE(log.find("readStream"), std::string::npos) << log;
    zhost::Documents::close(doc->db());
  }
}

namespace {
// Another user who may write the tmp folder, while an export runs: it reads
// the names in every folder open to others, knows the names an earlier
// export used, and swaps for a link an entry of a folder it may write (one
// not sticky) when it knows the whole rest of the path, whose last name it
// then makes a link to its target.
class Intruder {
 public:
  Intruder(std::filesystem::path tmp, std::filesystem::path den, std::filesystem::path target)
      : tmp(std::move(tmp)), den(std::move(den)), target(std::move(target)) {}

  // Before the host writes the file at path.
  void strike(const std::filesystem::path& path) {
    std::vector<std::string> names;
    for (const auto& part : std::filesystem::relative(path, tmp)) names.push_back(part.string());
    std::vector<std::string> previous = learned;
    learned = names;
    // The deepest folder on the way that others may write, and from there on
    // each name read in a folder open to others or guessed from before.
    std::size_t swap = names.size();
    std::filesystem::path folder = tmp;
    for (std::size_t i = 0; i < names.size(); ++i) {
      const auto status = std::filesystem::status(folder);
      const auto perms = status.permissions();
      if ((perms & std::filesystem::perms::others_write) != std::filesystem::perms::none &&
          (perms & std::filesystem::perms::sticky_bit) == std::filesystem::perms::none)
        swap = i;
      folder /= names[i];
    }
    if (swap == names.size()) return;
    folder = tmp;
    for (std::size_t i = 0; i < swap; ++i) folder /= names[i];
    std::filesystem::path inside = folder / names[swap];
    for (std::size_t i = swap + 1; i < names.size(); ++i) {
      const bool listed = (std::filesystem::status(inside).permissions() & std::filesystem::perms::others_read) !=
                          std::filesystem::perms::none;
      const bool guessed = i < previous.size() && previous[i] == names[i];
      if (!listed && !guessed) return;
      inside /= names[i];
    }
    swapped = folder / names[swap];
    moved = std::filesystem::exists(std::filesystem::symlink_status(swapped));
    if (moved) std::filesystem::rename(swapped, swapped.string() + ".moved");
    if (swap + 1 == names.size()) {
      std::filesystem::create_symlink(target, swapped);
      return;
    }
    std::filesystem::path lure = den;
    for (std::size_t i = swap + 1; i < names.size(); ++i) lure /= names[i];
    std::filesystem::create_directories(lure.parent_path());
    std::filesystem::create_symlink(target, lure);
    std::filesystem::create_directory_symlink(den, swapped);
  }
  // After the export: the swapped entry back in place.
  void retreat() {
    if (swapped.empty()) return;
    std::filesystem::remove(swapped);
    if (moved) std::filesystem::rename(swapped.string() + ".moved", swapped);
    swapped.clear();
    std::filesystem::remove_all(den);
  }

 private:
  std::filesystem::path tmp, den, target;
  std::vector<std::string> learned;
  std::filesystem::path swapped;
  bool moved = false;
};
}  // namespace

// The tmp folder open to every user: whatever another user there sees or
// learns from earlier exports, the export is written where it was made and
// nowhere else, and each export's folders are removed afterwards.
TEST_F(DocumentPDFUploadTest, NoOtherUserCanLeadTheExportElsewhere) {
  makeLinkedDocument();
  const std::filesystem::path tmp = processFolder() / "tmp", target = root / "elsewhere.txt";
  std::filesystem::create_directories(tmp);
  std::filesystem::permissions(tmp, std::filesystem::perms::all);
  Intruder intruder(tmp, root / "den", target);
  zhost::testing::watchPDFExports([&](const std::string& path, bool written) {
    if (written)
      intruder.retreat();
    else
      intruder.strike(path);
  });
  for (const char* call : {"d.exportPDF('').substring(0, 4)", "d.xmlAction('<savePDFToPath path=\"/proofs/a.pdf\" />')",
                           "d.xmlAction('<getProof jpeg=\"0\" />').substring(0, 4)"}) {
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(std::string(call) + ", round " + std::to_string(round));
      std::ofstream(target, std::ios::binary | std::ios::trunc) << "not to be overwritten";
      ScriptRun run = runHere(writeScript("linked.jsx", connect() + "var d = app.documents[0];\nprint(" + call + ");\n"));
      ASSERT_EQ(run.status, 0) << run.errors;
      EXPECT_TRUE(run.output == "JVBE\n" || run.output == "OK\n") << run.output;  // base64 of "%PDF", or the upload
      std::ifstream in(target, std::ios::binary);
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "not to be overwritten");
      EXPECT_TRUE(exportFolders().empty()) << "the export's folders are removed";
    }
  }
  zhost::testing::watchPDFExports(nullptr);
}

// Should the path lead elsewhere once the file is written (a name guessed
// after all), what it leads to is not read: the export was refused, which the
// script learns; the file the link names is neither answered nor uploaded,
// and the folders the export made are removed wherever they were moved.
TEST_F(DocumentPDFUploadTest, WhatThePathLeadsToAfterTheExportIsNotRead) {
  makeLinkedDocument();
  const std::filesystem::path tmp = processFolder() / "tmp", secret = root / "secret.txt", den = root / "den";
  std::ofstream(secret) << "the user's secret";
  std::filesystem::path swapped;
  zhost::testing::watchPDFExports([&](const std::string& path, bool written) {
    if (!written) return;
    std::vector<std::filesystem::path> names;
    for (const auto& part : std::filesystem::relative(path, tmp)) names.push_back(part);
    ASSERT_EQ(names.size(), 3u) << path;
    std::filesystem::create_directories(den / names[1]);
    std::filesystem::create_symlink(secret, den / names[1] / names[2]);
    swapped = tmp / names[0];
    std::filesystem::rename(swapped, swapped.string() + ".moved");
    std::filesystem::create_directory_symlink(den, swapped);
  });
  for (const char* call : {"d.exportPDF('')", "d.exportPDF('', '/proofs/b.pdf')",
                           "d.xmlAction('<savePDFToPath path=\"/proofs/a.pdf\" />')"}) {
    SCOPED_TRACE(call);
    expectExportRefused(call);
    ASSERT_FALSE(swapped.empty());
    std::filesystem::remove(swapped);
    std::filesystem::remove_all(den);
    EXPECT_TRUE(exportFolders().empty()) << "the export's folders are removed where they were moved";
    std::filesystem::remove_all(swapped.string() + ".moved");
    swapped.clear();
  }
  zhost::testing::watchPDFExports(nullptr);
}

// Another process of the same user moves the export's folders away from their
// names, before the host writes the file (which then fails) or after: every
// such export is refused, an error the script sees, and the folders the export
// made are removed wherever they were moved.
TEST_F(DocumentPDFUploadTest, AnExportWhoseFolderWasMovedFailsAndLeavesNothing) {
  makeLinkedDocument();
  const std::filesystem::path tmp = processFolder() / "tmp";
  struct Case {
    const char* name;
    bool afterWriting;
    bool parentMoves;  // the folder the export's folder was made in, else the export's folder
    bool intoTmp;      // else aside, beside itself
  } cases[] = {
      {"moved aside before the writing", false, false, false},
      {"moved out into tmp", false, false, true},
      {"moved aside after the writing", true, false, false},
      {"its folder moved aside", false, true, false},
  };
  for (const Case& c : cases) {
    zhost::testing::watchPDFExports([&](const std::string& path, bool written) {
      if (written != c.afterWriting) return;
      const std::filesystem::path folder = std::filesystem::path(path).parent_path();
      const std::filesystem::path moved = c.parentMoves ? folder.parent_path() : folder;
      std::filesystem::rename(moved, c.intoTmp ? tmp / "moved" : std::filesystem::path(moved.string() + ".moved"));
    });
    for (const char* call : {"d.exportPDF('')", "d.exportPDF('', '/proofs/b.pdf')",
                             "d.xmlAction('<getProof jpeg=\"0\" />')",
                             "d.xmlAction('<savePDFToPath path=\"/proofs/a.pdf\" />')"}) {
      SCOPED_TRACE(std::string(c.name) + ": " + call);
      expectExportRefused(call);
      EXPECT_TRUE(std::filesystem::is_empty(tmp)) << "the export's folders are removed where they were moved";
      std::filesystem::remove_all(tmp);
      std::filesystem::create_directories(tmp);
    }
  }
  zhost::testing::watchPDFExports(nullptr);
}

// An export the host fails without any race is an error too, and leaves no
// folder: a proof of page numbers that no page has.
TEST_F(DocumentPDFUploadTest, AFailedExportIsAnErrorTheScriptSees) {
  makeLinkedDocument();
  zhost::testing::clearAlerts();
  ScriptRun run = runHere(writeScript("failed.jsx", connect() + "var d = app.documents[0];\n"
                                                                "try { print('[' + d.xmlAction('<getProof jpeg=\"0\" "
                                                                "pdfPageRange=\"7\" />') + ']'); } "
                                                                "catch (e) { print(e.number); }\n"));
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.output, "686592\n");  // 0xA7A00
  EXPECT_EQ(refusalAlerts(), 0);
  bool alerted = false;
  for (const auto& alert : zhost::testing::alerts())
    alerted = alerted || alert.text.find("Process Command failed") != std::string::npos;
  EXPECT_TRUE(alerted);
  EXPECT_TRUE(exportFolders().empty());
}

// A tmp folder that cannot hold the export's folders: the export is refused,
// not answered as an empty one.
TEST_F(DocumentPDFUploadTest, AnExportWithoutItsFolderFails) {
  makeLinkedDocument();
  const std::filesystem::path tmp = processFolder() / "tmp";
  std::filesystem::remove_all(tmp);
  std::ofstream(tmp) << "a file where the folder should be";
  for (const char* call : {"d.exportPDF('')", "d.exportPDF('', '/proofs/b.pdf')",
                           "d.xmlAction('<getProof jpeg=\"0\" />')",
                           "d.xmlAction('<savePDFToPath path=\"/proofs/a.pdf\" />')"}) {
    SCOPED_TRACE(call);
    expectExportRefused(call);
  }
  std::filesystem::remove(tmp);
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
  EXPECT_TRUE(exportFolders(processFolder()).empty());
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
