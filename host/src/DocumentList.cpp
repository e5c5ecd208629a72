// The application and its list of open documents, on the session.

#include "HostInternal.h"
#include "IDocument.h"
#include "IDocumentList.h"
#include "InterfacePtr.h"
#include "LayoutInternal.h"

namespace zhost {
namespace {
// Presents the open documents as a list that can be read by index or searched by file, and lets
// the application object hand that list out. Both implementations are registered on the session
// class, so the application reaches the list by querying its own object. The list keeps no state:
// each call asks Documents::all() again, so an index is good only while the set of open documents
// stays the same.
class DocumentList final : public CPMUnknown<IDocumentList> {
 public:
  using CPMUnknown::CPMUnknown;
  int32 GetDocCount() const override { return int32(Documents::all().size()); }
  IDocument* GetNthDoc(int32 index) const override {
    std::vector<IDataBase*> open = Documents::all();
    if (index < 0 || index >= int32(open.size())) return nil;
    IDataBase* db = open[size_t(index)];
    // The document interface sits on the database's root object, so the root UID leads from
    // database to document.
    return static_cast<IDocument*>(db->Instantiate(db->GetRootUID(), PMIID(IDocument::kDefaultIID)));
  }
  IDocument* FindDoc(const IDFile& file) const override {
    for (IDataBase* db : Documents::all()) {
      std::string own = db->GetFilePath();
      // A database without a file path is skipped, so it can't match whatever file is asked for.
      if (!own.empty() && FileUtils::IsEqual(IDFile(own), file))
        return static_cast<IDocument*>(db->Instantiate(db->GetRootUID(), PMIID(IDocument::kDefaultIID)));
    }
    return nil;
  }
};

class Application final : public CPMUnknown<IApplication> {
 public:
  using CPMUnknown::CPMUnknown;
  IDocumentList* QueryDocumentList() const override {
    return static_cast<IDocumentList*>(QueryInterface(PMIID(IDocumentList::kDefaultIID)));
  }
};
}  // namespace

void registerDocumentListClasses() {
  HostRegistry& r = HostRegistry::instance();
  const std::string host = "host";
  r.registerImplementation({ImplementationID(0x7F3A0), "HostApplication", &layout::make<Application>, false}, host);
  r.registerImplementation({ImplementationID(0x7F3A1), "HostDocumentList", &layout::make<DocumentList>, false}, host);
  // These pairs must use the implementation IDs registered just above.
  r.registerClass(ClassEntry{ClassID(kSessionBoss), "",
                             {{PMIID(IApplication::kDefaultIID), ImplementationID(0x7F3A0)},
                              {PMIID(IDocumentList::kDefaultIID), ImplementationID(0x7F3A1)}},
                             true},
                  host);
}

}  // namespace zhost
