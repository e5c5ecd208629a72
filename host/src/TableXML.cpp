/*
 * Ties tables and their cells to XML elements through marks, objects that hold an element's UID,
 * with kInvalidUID meaning untagged. TagTable writes the marks on a table and its cells inside one
 * text command. The lookup functions go the other way, from a text index through the cell to its
 * element. When an element goes away or text is deleted, the remaining helpers clear the table's
 * mark or stretch the deleted range over the element's markers.
 */
#include <algorithm>

#include "HostRegistry.h"
#include "TableInternal.h"
#include "TextXMLInternal.h"

namespace zhost::table {
namespace {
// The story's table and cell whose thread holds the index.
bool cellAt(IDataBase* db, UID story, TextIndex at, TableModelImpl** m, int32* cell) {
  text::StoryImpl* s = text::story(db, story);
  StoryTablesImpl* t = s ? storyTables(db, story) : nullptr;
  if (!t || t->tables().empty() || at < 0 || at >= s->TotalLength()) return false;
  ThreadPos p = t->locate(s, at);
  if (p.table < 0) return false;
  *m = model(db, t->tables()[size_t(p.table)].table);
  *cell = p.cell;
  // Both outputs are already written when this fails, and the model may be null, so callers must
  // go by the result alone.
  return *m && p.cell < (*m)->GetCellCount();
}
}  // namespace

UID cellContentAt(IDataBase* db, UID story, TextIndex at) {
  TableModelImpl* m = nullptr;
  int32 cell = -1;
  return cellAt(db, story, at, &m, &cell) ? m->fCells[size_t(cell)].content : kInvalidUID;
}

// kInvalidUID covers both an index outside the table cells and a cell that has no element.
UID cellElementAt(IDataBase* db, UID story, TextIndex at) {
  UID content = cellContentAt(db, story, at);
  xml::XMLReferenceDataImpl* mark = content != kInvalidUID ? xml::mark(db, content) : nullptr;
  return mark ? mark->elementUID() : kInvalidUID;
}

// A thread starting at 40 with a span of 6 gives 40 and 45, where 45 is the thread's last
// character. A span of 1 gives equal ends and still succeeds. On failure the outputs are left
// untouched.
bool cellRange(IDataBase* db, UID content, TextIndex* start, TextIndex* end) {
  if (!db->IsValidUID(content) || db->GetClass(content) != ClassID(kTextCellContentBoss)) return false;
  InterfacePtr<ITextStoryThread> thread(db, content, PMIID(ITextStoryThread::kDefaultIID));
  int32 span = 0;
  TextIndex s = thread ? thread->GetTextStart(&span) : 0;
  // The span stays 0 when the thread interface is absent, so this test covers that case too.
  if (span <= 0) return false;
  *start = s;
  *end = s + span - 1;
  return true;
}

// Clears only the table's own mark, not those of its cells. TagTable refuses a table whose mark
// still holds an element.
void forgetTableElement(IDataBase* db, UID story, UID element) {
  StoryTablesImpl* t = storyTables(db, story);
  if (!t) return;
  for (const TableText& x : t->tables())
    if (auto* mark = xml::mark(db, x.table); mark && mark->elementUID() == element) mark->set(kInvalidUID);
}

void widenForTableElements(IDataBase* db, UID story, TextIndex* at, int32* length) {
  StoryTablesImpl* t = storyTables(db, story);
  if (!t) return;
  for (const TableText& x : t->tables()) {
    if (x.anchor < *at || x.anchor >= *at + *length) continue;
    auto* mark = xml::mark(db, x.table);
    TextIndex s = 0, e = 0;
    if (!mark || mark->elementUID() == kInvalidUID || xml::markerPositions(db, mark->elementUID(), &s, &e) != kSuccess)
      continue;
    // An element whose start marker lies before the delete stays, empty, with both markers.
    if (s != x.anchor - 1 || e != x.anchor + 1 || s < *at) continue;
    // With the anchor at 10 and markers at 9 and 11, deleting 2 characters from 9 becomes 3,
    // taking the end marker along. Deleting only the anchor stays as it is.
    TextIndex end = std::max(*at + *length, e + 1);
    *at = std::min(*at, s);
    *length = end - *at;
  }
}

namespace {
// The element a deleted table left over the anchor: a text element without
// children whose content is the anchor alone; kInvalidUID when there is none.
UID leftElement(IDataBase* db, UID story, TextIndex anchor) {
  UID found = xml::elementAt(db, story, anchor);
  xml::XMLElementImpl* e = found != kInvalidUID ? xml::element(UIDRef(db, found)) : nullptr;
  TextIndex s = 0, end = 0;
  if (!e || !e->marksText() || e->GetChildCount() != 0 || xml::markerPositions(db, found, &s, &end) != kSuccess)
    return kInvalidUID;
  // An anchor at 10 needs markers at exactly 9 and 11; an element that merely encloses the anchor
  // among other text is not reused.
  return s == anchor - 1 && end == anchor + 1 ? found : kInvalidUID;
}

class XMLTableUtilsImpl final : public CPMUnknown<IXMLTableUtils> {
 public:
  using CPMUnknown::CPMUnknown;
  // The story must already have an element and the table must have none. These checks run before
  // the command starts, and the created reference is reset first, so it stays empty on failure.
  ErrorCode TagTable(const UIDRef& table, const WideString& tableTag, const WideString& cellTag,
                     XMLReference* created) override {
    if (created) *created = XMLReference();
    IDataBase* db = table.GetDataBase();
    if (db && !layout::isOpen(db)) return kClosedDocumentError;
    TableModelImpl* m = db ? model(db, table.GetUID()) : nullptr;
    if (!m || tableTag.empty() || cellTag.empty()) return kWrongItemError;
    UID story = m->fStory;
    xml::XMLReferenceDataImpl* storyMark = xml::mark(db, story);
    xml::XMLReferenceDataImpl* tableMark = xml::mark(db, table.GetUID());
    if (!storyMark || storyMark->elementUID() == kInvalidUID || !tableMark || tableMark->elementUID() != kInvalidUID)
      return kWrongItemError;
    InterfacePtr<ITableTextContainer> container(table, PMIID(ITableTextContainer::kDefaultIID));
    TextIndex anchor = container ? container->GetTextStart() : -1;
    if (anchor < 0) return kWrongItemError;
    UID tableUID = table.GetUID(), made = leftElement(db, story, anchor);
    ErrorCode e = xml::runTextCommand("Tag Table", [&]() -> ErrorCode {
      if (made != kInvalidUID) {
        // A leftover element keeps its UID and markers and only changes its tag, so the anchor is
        // not wrapped twice.
        xml::element(UIDRef(db, made))->setTag(xml::acquireTag(db, tableTag), tableTag.units());
      } else {
        ErrorCode inner =
            xml::createTextElement(db, kInvalidUID, tableTag, story, anchor, anchor + 1, kInvalidUID, &made);
        if (inner != kSuccess) return inner;
      }
      TableModelImpl* tm = model(db, tableUID);
      UID tag = xml::acquireTag(db, cellTag);
      if (!tm || tag == kInvalidUID) return kWrongItemError;
      xml::mark(db, tableUID)->set(made);
      // Cell elements become children of the table's element, and each mark set here is what
      // cellElementAt later reads.
      for (const CellRec& c : tm->fCells) {
        UID element = xml::newElement(db, made, -1, tag, c.content, XMLContentReference::kObject);
        if (auto* mark = xml::mark(db, c.content)) mark->set(element);
      }
      return kSuccess;
    });
    if (e == kSuccess && created) *created = XMLReference(db, made);
    return e;
  }
};
}  // namespace

// The class entry reaches the implementation by its ID, which the first call binds to its factory,
// so the two must name the same ID.
void registerTableXML() {
  registerHostImplementations({{kXMLTableUtilsImpl, "HostXMLTableUtils", &layout::make<XMLTableUtilsImpl>, false}});
  HostRegistry::instance().registerClass(
      ClassEntry{ClassID(kUtilsBoss), "", {{PMIID(IXMLTableUtils::kDefaultIID), ImplementationID(kXMLTableUtilsImpl)}}, true},
      "host");
}
}  // namespace zhost::table
