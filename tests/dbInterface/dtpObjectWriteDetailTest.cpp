#include <gtest/gtest.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <utility>

#include "WriteDetailSample.h"
#include "dtpObjectWriteDetail.h"

namespace {

void expectSameRecord(const dtpObjectWriteDetail& a, const dtpObjectWriteDetail& b) {
  EXPECT_EQ(a.status, b.status);
  EXPECT_EQ(a.workspaceID, b.workspaceID);
  EXPECT_EQ(a.contextID, b.contextID);
  EXPECT_EQ(a.objectRef, b.objectRef);
  EXPECT_EQ(a.name, b.name);
  EXPECT_EQ(a.parentRef, b.parentRef);
  EXPECT_EQ(a.documentData, b.documentData);
  EXPECT_EQ(a.renameExisting, b.renameExisting);
  EXPECT_EQ(a.beforePageInternalID, b.beforePageInternalID);
  EXPECT_EQ(a.currentRevision, b.currentRevision);
  EXPECT_EQ(a.canWriteInheritedAttribute, b.canWriteInheritedAttribute);
  ASSERT_EQ(a.attributes.size(), b.attributes.size());
  for (std::size_t i = 0; i < a.attributes.size(); ++i) {
    EXPECT_EQ(a.attributes[i].attribID.compareTo(b.attributes[i].attribID), 0);
    EXPECT_EQ(a.attributes[i].values, b.attributes[i].values);
    EXPECT_EQ(a.attributes[i].result, b.attributes[i].result);
  }
  ASSERT_EQ(a.pages.size(), b.pages.size());
  for (std::size_t i = 0; i < a.pages.size(); ++i) {
    const auto& pa = a.pages[i];
    const auto& pb = b.pages[i];
    EXPECT_EQ(pa.content, pb.content);
    EXPECT_EQ(pa.versionObjectID, pb.versionObjectID);
    EXPECT_EQ(pa.plannedPageObjectID, pb.plannedPageObjectID);
    EXPECT_EQ(pa.attributes.size(), pb.attributes.size());
    ASSERT_EQ(pa.placedItems.size(), pb.placedItems.size());
    for (std::size_t j = 0; j < pa.placedItems.size(); ++j) {
      EXPECT_EQ(pa.placedItems[j].item, pb.placedItems[j].item);
      ASSERT_EQ(pa.placedItems[j].autopageSections.size(), pb.placedItems[j].autopageSections.size());
      for (std::size_t k = 0; k < pa.placedItems[j].autopageSections.size(); ++k) {
        EXPECT_EQ(pa.placedItems[j].autopageSections[k].sectionID, pb.placedItems[j].autopageSections[k].sectionID);
        EXPECT_EQ(pa.placedItems[j].autopageSections[k].nthInSection,
                  pb.placedItems[j].autopageSections[k].nthInSection);
      }
    }
    ASSERT_EQ(pa.noteSettings.size(), pb.noteSettings.size());
    for (std::size_t j = 0; j < pa.noteSettings.size(); ++j) {
      const auto& na = pa.noteSettings[j];
      const auto& nb = pb.noteSettings[j];
      EXPECT_EQ(na.left, nb.left);
      EXPECT_EQ(na.top, nb.top);
      EXPECT_EQ(na.bottom, nb.bottom);
      EXPECT_EQ(na.right, nb.right);
      EXPECT_EQ(na.noteID, nb.noteID);
      EXPECT_EQ(na.status, nb.status);
      EXPECT_EQ(na.newText, nb.newText);
    }
  }
  ASSERT_EQ(a.additionalWrites.size(), b.additionalWrites.size());
  for (std::size_t i = 0; i < a.additionalWrites.size(); ++i) {
    EXPECT_EQ(a.additionalWrites[i].objectRef, b.additionalWrites[i].objectRef);
    ASSERT_EQ(a.additionalWrites[i].attributes.size(), b.additionalWrites[i].attributes.size());
    EXPECT_EQ(a.additionalWrites[i].attributes[0].values, b.additionalWrites[i].attributes[0].values);
  }
}

}  // namespace

TEST(dtpObjectWriteDetailTest, StatusConstructorLeavesEverythingElseEmpty) {
  for (const wchar_t* status : {L"", L"locked by Anna"}) {
    dtpObjectWriteDetail detail(status);
    EXPECT_EQ(detail.status, status);
    EXPECT_TRUE(detail.workspaceID.isEmpty());
    EXPECT_TRUE(detail.contextID.isEmpty());
    EXPECT_TRUE(detail.objectRef.objectID.empty());
    EXPECT_TRUE(detail.objectRef.objectTypeID.empty());
    EXPECT_TRUE(detail.name.empty());
    EXPECT_TRUE(detail.pages.empty());
    EXPECT_TRUE(detail.additionalWrites.empty());
    EXPECT_TRUE(detail.attributes.empty());
    EXPECT_TRUE(detail.parentRef.objectID.empty() && detail.parentRef.objectTypeID.empty());
    EXPECT_TRUE(detail.documentData.empty());
    EXPECT_FALSE(detail.renameExisting);
    EXPECT_TRUE(detail.beforePageInternalID.empty());
    EXPECT_TRUE(detail.currentRevision.empty());
    EXPECT_FALSE(detail.canWriteInheritedAttribute);
  }
  dtpObjectWriteDetail::Attrib attribute;
  EXPECT_EQ(attribute.result, 0);
  dtpObjectWriteDetail::NoteSetting note;
  EXPECT_FALSE(note.status);
  EXPECT_EQ(note.left + note.top + note.bottom + note.right, 0);
}

TEST(dtpObjectWriteDetailTest, CopiesAreDeepAndIndependent) {
  dtpObjectWriteDetail original = sampleWriteDetail();
  original.status = L"OK";
  original.documentData = {1, 2, 3};
  original.attributes[0].result = 3;

  dtpObjectWriteDetail copy(original);
  expectSameRecord(copy, original);
  dtpObjectWriteDetail assigned(L"other");
  assigned = original;
  expectSameRecord(assigned, original);

  // Changing the copy at every depth leaves the original as it was.
  copy.pages[0].placedItems[0].autopageSections[0].sectionID = L"changed";
  copy.pages[0].noteSettings[0].newText = L"changed";
  copy.additionalWrites[0].attributes[0].values[0] = L"changed";
  copy.attributes[0].attribID.setAttributeRefID(L"changed");
  copy.documentData[0] = 9;
  EXPECT_EQ(original.pages[0].placedItems[0].autopageSections[0].sectionID, L"S1");
  EXPECT_EQ(original.pages[0].noteSettings[0].newText, L"Bitte k\u00FCrzen");
  EXPECT_EQ(original.additionalWrites[0].attributes[0].values[0], L"New");
  EXPECT_EQ(original.attributes[0].attribID.getAttributeRefID().getID(), L"REF-9");
  EXPECT_EQ(original.documentData[0], 1);
  expectSameRecord(assigned, original);
}

TEST(dtpObjectWriteDetailTest, MovesTakeListsAndTextsButCopyIdentifiers) {
  const dtpObjectWriteDetail expected = sampleWriteDetail();
  dtpObjectWriteDetail source = sampleWriteDetail();
  dtpObjectWriteDetail moved(std::move(source));
  expectSameRecord(moved, expected);
  // Identifiers and references are copied, so the source still names its object.
  EXPECT_EQ(source.objectRef, expected.objectRef);
  EXPECT_EQ(source.parentRef, expected.parentRef);
  EXPECT_EQ(source.contextID, expected.contextID);
  EXPECT_EQ(source.workspaceID, expected.workspaceID);

  dtpObjectWriteDetail target(L"old");
  target.pages.resize(5);
  target = std::move(moved);
  expectSameRecord(target, expected);
  EXPECT_EQ(moved.objectRef, expected.objectRef);
}

TEST(dtpObjectWriteDetailTest, PrintsTheStatusTextOnly) {
  dtpObjectWriteDetail detail = sampleWriteDetail();
  detail.status = L"OK";
  EXPECT_EQ(detail.toString(), L"dtpServiceResult(OK)");
  FILE* stream = std::tmpfile();
  ASSERT_NE(stream, nullptr);
  detail.print(stream);
  std::rewind(stream);
  std::wstring text;
  for (wint_t c; (c = std::fgetwc(stream)) != WEOF;) text.push_back(static_cast<wchar_t>(c));
  std::fclose(stream);
  EXPECT_EQ(text, L"dtpServiceResult(OK)\n");
}
