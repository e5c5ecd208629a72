// The sample catalogue through the plug-in's object-retrieval client: what
// story references, documents and plan imports fetch, with the sample files
// (host documents, product images) the catalogue names.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../objectRetrieval/ObjectRetrievalTestFixture.h"
#include "IDocument.h"
#include "ILayout.h"
#include "ILinks.h"
#include "InterfacePtr.h"

namespace fs = std::filesystem;

namespace {

const fs::path kFiles = ZOLT_SERVER_FILES_DIR;

std::vector<std::wstring> valuesOf(const std::vector<dtpAttributeValue>& values) {
  std::vector<std::wstring> texts;
  for (const auto& value : values) texts.push_back(value.attribID.getID() + L"=" + value.getValueString(L"|", false));
  return texts;
}

class SampleCatalogueTest : public ObjectRetrievalTestFixture {
 protected:
  dtpAttributeValue value(const dtpZOLTObjectRef& object, const wchar_t* attribute) {
    return service().getAttributeValue(kContext, kWorkspace, object, dtpAttribID(attribute), L"", L"");
  }
  // The object with every asset, as the document openers ask for it.
  dtpObjectDetail withAssets(const dtpZOLTObjectRef& object, const std::vector<dtpAssetDetail>& known = {}) {
    dtpObjectDetailRequest asked = request(object);
    asked.getSelector().assetForm = 3;
    asked.getSelector().allAssets = true;
    return service().getSingleObjectDetailWithAssets(asked, known, true);
  }
  // Opens document bytes in the host; the page width, or -1 when they do not open.
  double openedPageWidth(const std::vector<unsigned char>& bytes, const std::string& name) {
    const fs::path file = processFolder() / name;
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    UIDRef document;
    if (zhost::Documents::open(file.string(), &document) != kSuccess) return -1;
    IDataBase* db = document.GetDataBase();
    UID spread = InterfacePtr<ISpreadList>(document, PMIID(ISpreadList::kDefaultIID))->GetNthSpreadUID(0);
    UID firstPage = InterfacePtr<ISpread>(db, spread, PMIID(ISpread::kDefaultIID))->GetNthPageUID(0);
    PMRect bounds = zhost::Layout::pasteboardBounds(UIDRef(db, firstPage));
    double width = double(bounds.Right()) - double(bounds.Left());
    zhost::Documents::close(document.GetDataBase());
    return width;
  }
};

}  // namespace

TEST_F(SampleCatalogueTest, ProductsAnswerWhatStoryReferencesFetch) {
  // Attribute groups: a product with the group, one without.
  const auto& hoseGroup =
      service().getAttributeGroupValue(kContext, kWorkspace, product(L"P-HOSE"), dtpAttribID(L"Logistics"), L"");
  EXPECT_EQ(valuesOf(hoseGroup.second), (std::vector<std::wstring>{L"Weight=2.4 kg", L"EAN=4006381333948"}));
  EXPECT_TRUE(service()
                  .getAttributeGroupValue(kContext, kWorkspace, product(L"P-RAKE"), dtpAttribID(L"Logistics"), L"")
                  .second.empty());

  // Values a condition decides on, and prices with several values.
  struct Case {
    const wchar_t* object;
    const wchar_t* attribute;
    std::vector<std::wstring> values;
  };
  const Case cases[] = {
      {L"P-SPADE", L"Offer", {L"Spring price 19.90"}}, {L"P-RAKE", L"Offer", {}},
      {L"P-HOSE-25", L"Offer", {L"Spring price 34.90"}}, {L"P-SPADE", L"Price", {L"24.90", L"21.50"}},
      {L"P-HOSE-50", L"Length", {L"50 m"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << dtpZOLTStringUtils::toUTF8(c.object) << " "
                                    << dtpZOLTStringUtils::toUTF8(c.attribute));
    EXPECT_EQ(value(product(c.object), c.attribute).values, c.values);
  }

  // A repeat over the hose lists its variants in order; the garden
  // classification keeps its three tools.
  std::vector<std::wstring> variants;
  for (const auto& variant :
       service().getRefObjectsForRefType(kContext, kWorkspace, product(L"P-HOSE"), L"", L"Product", L""))
    variants.push_back(variant.objectRef.objectID + L" " + variant.userTypeID);
  EXPECT_EQ(variants, (std::vector<std::wstring>{L"P-HOSE-15 Article", L"P-HOSE-25 Article", L"P-HOSE-50 Article"}));
  EXPECT_EQ(service()
                .getRefObjectsForRefType(kContext, kWorkspace, dtpZOLTObjectRef(L"CL-GARDEN", L"Classification"), L"",
                                         L"", L"")
                .size(),
            3u);
}

TEST_F(SampleCatalogueTest, ProductImagesAreRealFilesOfTheCataloguesSize) {
  for (const wchar_t* id : {L"P-SPADE", L"P-RAKE", L"P-CAN", L"P-HOSE"}) {
    SCOPED_TRACE(dtpZOLTStringUtils::toUTF8(id));
    const auto& assets = service().getAssetDetail(kContext, kWorkspace, product(id), dtpAttribID(L"Primary Image"),
                                                  dtpZOLTObjectRef(), L"");
    ASSERT_EQ(assets.size(), 1u);
    const fs::path file = kFiles / "assets" / dtpZOLTStringUtils::toUTF8(assets[0].relativePath) /
                          dtpZOLTStringUtils::toUTF8(assets[0].name);
    zhost::ImageInfo info;
    std::string message;
    ASSERT_EQ(zhost::Images::readHeader(file.string(), &info, &message), kSuccess) << file << ": " << message;
    EXPECT_EQ(info.format, "JPEG");
    EXPECT_EQ(info.width, assets[0].width);
    EXPECT_EQ(info.height, assets[0].height);
  }
}

TEST_F(SampleCatalogueTest, TemplatesAndDocumentsComeAsHostDocumentsUnlessTheClientHoldsThem) {
  struct Case {
    dtpZOLTObjectRef object;
    const wchar_t* file;
    const wchar_t* version;
    double pageWidth;
  };
  const Case cases[] = {
      {{L"TPL-PUB", L"Asset"}, L"spring-publication.indd", L"1", 595.276},
      {{L"TPL-PAGE", L"Asset"}, L"page-a4.indd", L"1", 595.276},
      // as page plans name them
      {{L"TPL-PUB", L"DTPDocument"}, L"spring-publication.indd", L"1", 595.276},
      {{L"TPL-PAGE", L"DTPDocument"}, L"page-a4.indd", L"1", 595.276},
      {{L"TPL-PRODUCT", L"Asset"}, L"product.indd", L"1", 261.6},
      {dtpZOLTObjectRef::createAssetObjectRef(L"DOC-GARDEN", 1), L"garden-1.indd", L"4", 595.276},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(dtpZOLTStringUtils::toUTF8(c.file));
    dtpObjectDetail detail = withAssets(c.object);
    ASSERT_EQ(detail.assets.size(), 1u);
    const dtpAssetDetail& document = detail.assets[0];
    EXPECT_EQ(document.name, c.file);
    EXPECT_EQ(document.version, c.version);
    EXPECT_DOUBLE_EQ(openedPageWidth(document.content, dtpZOLTStringUtils::toUTF8(c.file)), c.pageWidth);

    // The client's cached copy of this version keeps the content away; another version does not.
    dtpAssetDetail held = document;
    held.content.clear();
    EXPECT_TRUE(withAssets(c.object, {held}).assets.at(0).content.empty());
    held.version = L"0";
    EXPECT_EQ(withAssets(c.object, {held}).assets.at(0).content, document.content);
  }

  // A section's default template carries its document too.
  dtpObjectDetailRequest section = request(dtpZOLTObjectRef(L"SEC-GARDEN", L"PublicationSection"));
  section.getSelector().defaultTemplate = true;
  dtpObjectDetail withTemplate = service().getSingleObjectDetail(section, true);
  EXPECT_EQ(withTemplate.defaultTemplate.name, L"page-a4.indd");
  EXPECT_DOUBLE_EQ(openedPageWidth(withTemplate.defaultTemplate.content, "default.indd"), 595.276);
}

TEST_F(SampleCatalogueTest, AVersionLeadsToItsPublicationWhoseMasterDocumentIsItsDefaultTemplate) {
  // The questions the document cache asks to open a version's publication template.
  struct Case {
    const wchar_t* version;
    const wchar_t* publication;  // none: the version stands alone
    const wchar_t* file;
  };
  const Case cases[] = {
      {L"VER-AUTOPAGE", L"PUB-AUTOPAGE", L"flatplan-publication.indd"},
      {L"VER-STD", L"PUB-SPRING", L"spring-publication.indd"},
      {L"VER-DE-SALE", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(dtpZOLTStringUtils::toUTF8(c.version));
    auto paths = service().getPathsToObject(request(dtpZOLTObjectRef(c.version, L"Version")));
    // The first path is the one asked, as the document cache does.
    ASSERT_FALSE(paths.empty());
    const std::vector<dtpObjectDetail>& path = paths[0];
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.back().objectRef.objectID, c.version);
    if (!c.publication) {
      EXPECT_EQ(path.size(), 1u);
      continue;
    }
    ASSERT_GE(path.size(), 2u);
    const dtpZOLTObjectRef& publication = path[path.size() - 2].objectRef;
    EXPECT_EQ(publication.objectID, c.publication);

    dtpObjectDetailRequest master = request(publication);
    master.getSelector().assetForm = 3;
    master.getSelector().attributes.insert(dtpAttribID::publicationMasterDocument());
    dtpObjectDetail detail = service().getSingleObjectDetailWithAssets(master, {}, true);
    ASSERT_EQ(detail.assets.size(), 1u);
    EXPECT_EQ(detail.assets[0].name, c.file);
    EXPECT_DOUBLE_EQ(openedPageWidth(detail.assets[0].content, "master.indd"), 595.276);
  }
  // Asked without that attribute, the publication has no assets.
  EXPECT_TRUE(service().getSingleObjectDetail(request(dtpZOLTObjectRef(L"PUB-AUTOPAGE", L"Publication")), true)
                  .assets.empty());
}

TEST_F(SampleCatalogueTest, PlannedPagesCarryPlanNotesAndPriceVariants) {
  // The document's planned pages, as the plan-note import reads them.
  dtpObjectDetailRequest document = request(dtpZOLTObjectRef::createAssetObjectRef(L"DOC-GARDEN", 1));
  document.getChildSelector();
  dtpObjectDetail detail = service().getSingleObjectDetail(document, true);
  const auto& children = detail.objectsByReference[dtpAttribID::pseudoChildrenAttribID(L"").getSourceRefID()];
  ASSERT_EQ(children.size(), 1u);
  std::vector<std::wstring> notes;
  for (const dtpPageCell& cell : children[0].pagePlan.cells)
    if (cell.mode == dtpPageCell::kNoteMode) notes.push_back(cell.cellID + L" " + cell.text + (cell.noteStatus ? L" +" : L""));
  EXPECT_EQ(notes, (std::vector<std::wstring>{L"N1 Check the hose prices", L"N2 Photo approved +"}));

  dtpObjectDetail page = service().getSingleObjectDetail(request(dtpZOLTObjectRef::createPlannedPageObjectRef(L"PP-GARDEN-1")), true);
  ASSERT_EQ(page.pagePlan.planVariants.size(), 2u);
  const dtpPlanVariant& german = page.pagePlan.planVariants[1];
  ASSERT_EQ(german.priceVariants.size(), 1u);
  EXPECT_EQ(german.priceVariants[0].versionObjectID, L"VER-DE-SALE");
  EXPECT_EQ(german.priceVariants[0].info, L"sale prices until May");
  EXPECT_TRUE(page.pagePlan.planVariants[0].priceVariants.empty());
}
