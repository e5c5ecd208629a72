// The item lines of the update check's answer, against texts written out by
// hand: element and attribute names, which attributes are left out, their
// order, entity encoding and line feeds.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "dtpFrameUpdateDataManipulator.h"

namespace {
using M = dtpFrameUpdateDataManipulator;

// Fills in what every piece has. The remaining fields keep their defaults, so a row sets just
// those whose output it wants to see.
dtpFrameUpdateItem itemOfKind(int kind, const wchar_t* attribute, int64_t start, int64_t end) {
  return dtpFrameUpdateItem(kind, dtpAttribID(attribute), start, end);
}
}  // namespace

TEST(FrameDataXmlTest, EachKindOfPieceIsWrittenAsItsLines) {
  // The writers take different arguments, so each row wraps its own call. Running it inside the
  // loop also puts it under that row's trace.
  struct Case {
    const char* what;
    std::function<std::wstring()> write;
    std::wstring expected;
  };
  const Case cases[] = {
      {"an attribute value with every field, encoded",
       [] {
         // Every optional field is set, so no attribute is left out, and they appear sorted by
         // name rather than in the order set here. The placed value holds a bracket, an ampersand
         // and quotes, each of which must be written as an entity.
         dtpFrameUpdateItem item = itemOfKind(1, L"Price", 4, 9);
         item.placedValue = L"a<b & \"c\"";
         item.databaseValue = L"36.00";
         item.separator = L" / ";
         item.failText = L"n/a";
         item.structureMatch = true;
         return M::writeAttributeItem(item);
       },
       L"<Attr attribID=\"Price\" dataValue=\"a&lt;b &amp; &quot;c&quot;\" dbValue=\"36.00\" end=\"9\" "
       L"failText=\"n/a\" start=\"4\" tableStructureMatch=\"1\" textSep=\" / \" />\n"},
      {"an attribute value at the story start: empty texts, 0 and false left out",
       [] { return M::writeAttributeItem(itemOfKind(1, L"Name", 0, 5)); },
       L"<Attr attribID=\"Name\" end=\"5\" />\n"},
      {"an asset frame names only its attribute",
       [] {
         dtpFrameUpdateItem item = itemOfKind(2, L"Primary Image", 0, 0);
         // Set to show that neither the asset nor its version reaches the line.
         item.placedAssets[dtpZOLTObjectRef(L"A-1", L"Asset")] = L"1";
         return M::writeAssetItem(item);
       },
       L"<Asset assetsID=\"Primary Image\" />\n"},
      {"a table without changed attributes, without full values",
       [] { return M::writeTableItem(itemOfKind(3, L"Specifications", 2, 9), false); },
       L"<Table end=\"9\" start=\"2\" tableID=\"Specifications\" >\n<AttribChanges >\n</AttribChanges>\n</Table>\n"},
      {"a table with changed attributes and full values",
       [] {
         dtpFrameUpdateItem item = itemOfKind(3, L"Specifications", 2, 9);
         // Given as Weight, Colour but written as Colour, Weight: the output follows the order of
         // the IDs, not the order of insertion. The server's value is not set, and its element is
         // still written, without an attribute.
         item.changedAttributes = {dtpAttribID(L"Weight"), dtpAttribID(L"Colour")};
         item.placedValue = L"<table/>";
         return M::writeTableItem(item, true);
       },
       L"<Table end=\"9\" start=\"2\" tableID=\"Specifications\" >\n<AttribChanges >\n<Attrib attribID=\"Colour\" />\n"
       L"<Attrib attribID=\"Weight\" />\n</AttribChanges>\n<PlacedValue tableValue=\"&lt;table/&gt;\" />\n"
       L"<DatabaseValue />\n</Table>\n"},
      {"a repeat area whose server objects are unknown",
       [] {
         dtpFrameUpdateItem item = itemOfKind(6, L"", 3, 40);
         // Again the output is sorted, P-1 before P-2. The server's list stays empty, and its pair
         // of tags is written all the same.
         item.placedObjects = {dtpZOLTObjectRef(L"P-2", L"Product"), dtpZOLTObjectRef(L"P-1", L"Product")};
         return M::writeSectionItem(item, L"RepeatArea");
       },
       L"<RepeatArea end=\"40\" start=\"3\" >\n<PlacedData >\n<Object objectID=\"P-1\" objectTypeID=\"Product\" />\n"
       L"<Object objectID=\"P-2\" objectTypeID=\"Product\" />\n</PlacedData>\n<DatabaseData >\n</DatabaseData>\n"
       L"</RepeatArea>\n"},
      {"a template section of a whole frame",
       [] {
         // A position of -1 is written out. Only 0 is left out, as the condition row shows, so a
         // reader has to take a missing start or end as 0.
         dtpFrameUpdateItem item = itemOfKind(5, L"", -1, -1);
         item.databaseObjects = {dtpZOLTObjectRef(L"P-1", L"Product")};
         return M::writeSectionItem(item, L"TemplateSection");
       },
       L"<TemplateSection end=\"-1\" start=\"-1\" >\n<PlacedData >\n</PlacedData>\n<DatabaseData >\n"
       L"<Object objectID=\"P-1\" objectTypeID=\"Product\" />\n</DatabaseData>\n</TemplateSection>\n"},
      {"a condition at 0 to 0",
       [] { return M::writeCondRefItem(itemOfKind(7, L"", 0, 0)); },
       L"<CondRef >\n<AttribChanges >\n</AttribChanges>\n</CondRef>\n"},
      {"an attribute group",
       [] { return M::writeAttributeGroupItem(itemOfKind(8, L"Logistics", 12, 30)); },
       L"<AttrGroup attribGroupID=\"Logistics\" end=\"30\" start=\"12\" />\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.write(), c.expected);
  }
}

TEST(FrameDataXmlTest, AnAttributeIDIsWrittenByItsAttributePartOnly) {
  // The attribute carries a second and third constructor value and a source reference besides its
  // ID. The expected line shows "Price" alone, so two attributes that differ only in those parts
  // look the same in the answer.
  dtpAttribID attribute(L"Price", 2, dtpDB_ID(L"TN-1"));
  attribute.setSourceRefID(L"Accessories", L"Product");
  EXPECT_EQ(M::writeAttributeGroupItem(dtpFrameUpdateItem(8, attribute, 1, 2)),
            L"<AttrGroup attribGroupID=\"Price\" end=\"2\" start=\"1\" />\n");
}
