// The create-paragraph-style command (host/README.md, "Styles, attributes and
// overrides").

#include "CmdUtils.h"
#include "IDocument.h"
#include "ITextAttributes.h"
#include "LayoutInternal.h"

namespace zhost {
// Creates one paragraph style in a workspace, as a command, and registers the command's class. The
// caller puts the workspace in the item list and the name, with an optional based-on style, in the
// command's IStyleInfo. Do checks all of that before its first change, so a refused request adds
// no style. The style is then added by addStyle and, where needed, linked to its parent by
// text::setAttributes.
UID addStyle(const UIDRef& owner, const std::vector<std::string>& groups, const std::string& name, bool character);
namespace text {
void setAttributes(IDataBase* db, UID uid, const AttributeBossList& attributes, UID basedOn);
bool isStyle(IDataBase* db, UID style, bool paragraph);
}  // namespace text

namespace {
// Implementation IDs (private range).
enum : uint32 {
  kCreateParaStyleCmdImpl = 0x7F6E0,
  kCreateStyleDataImpl,
};

// The name and based-on style the command is given.
class CreateStyleDataImpl final : public CPMUnknown<IStyleInfo> {
 public:
  using CPMUnknown::CPMUnknown;
  PMString GetName() const override { return fName; }
  void SetName(const PMString& name) override {
    fName = name;
    // A style name is the user's own text, so it must not be looked up as a translation key.
    fName.SetTranslatable(false);
  }
  UID GetBasedOn() const override { return fBasedOn; }
  // kInvalidUID stands for no based-on style; Do then skips both the check and the link.
  void SetBasedOn(UID style) override { fBasedOn = style; }

 private:
  PMString fName;
  UID fBasedOn;
};

class CreateParaStyleCmd final : public Command {
 public:
  explicit CreateParaStyleCmd(IPMUnknown* boss) : Command(boss) {}

 protected:
  void Do() override {
    const UIDList* items = GetItemList();
    // db stays nil unless there is exactly one item. A wrong item count therefore ends below as
    // "not a workspace", and only a single item can give the closed-document error.
    IDataBase* db = items && items->Length() == 1 ? items->GetDataBase() : nil;
    if (items && items->Length() == 1 && !layout::isOpen(db))
      return layout::fail(kClosedDocumentError, "Create Paragraph Style: the document is closed");
    InterfacePtr<IStyleGroupManager> table(db ? items->GetRef(0) : UIDRef(),
                                           PMIID(IStyleGroupManager::kDefaultIID));
    if (!table) return layout::fail(kWrongItemError, "Create Paragraph Style: not a workspace");
    InterfacePtr<IStyleInfo> data(this, PMIID(IStyleInfo::kDefaultIID));
    const PMString name = data ? data->GetName() : PMString();
    const UID basedOn = data ? data->GetBasedOn() : kInvalidUID;
    // Missing IStyleInfo data also ends here, because it leaves the name empty.
    if (name.IsEmpty()) return layout::fail(kWrongItemError, "Create Paragraph Style: no name");
    if (basedOn != kInvalidUID && !text::isStyle(db, basedOn, true))
      return layout::fail(kWrongItemError, "Create Paragraph Style: based on no paragraph style");
    if (table->GetRootHierarchy()) {
      UIDList styles(db);
      table->GetRootHierarchy()->GetDescendents(&styles, PMIID(IStyleInfo::kDefaultIID));
      for (UID style : styles) {
        InterfacePtr<IStyleGroupHierarchy> node(db, style, PMIID(IStyleGroupHierarchy::kDefaultIID));
        // The whole path is compared because the new style is added outside any group.
        if (node && node->GetFullPath() == name)
          return layout::fail(kWrongItemError, "Create Paragraph Style: the name is taken");
      }
    }
    const UID style = addStyle(items->GetRef(0), {}, name.GetUTF8String(), false);
    // The attribute list is empty: the call is made only to record the based-on style, after the
    // style has a UID.
    if (basedOn != kInvalidUID) text::setAttributes(db, style, {}, basedOn);
  }
  PMString* CreateName() override { return new PMString(layout::text("Create Paragraph Style")); }
};
}  // namespace

void registerStyleCommands() {
  HostRegistry& r = HostRegistry::instance();
  const std::string host = "host";
  r.registerImplementation(
      {ImplementationID(kCreateParaStyleCmdImpl), "HostCreateParaStyleCmd", &layout::make<CreateParaStyleCmd>, false},
      host);
  r.registerImplementation(
      {ImplementationID(kCreateStyleDataImpl), "HostCreateStyleData", &layout::make<CreateStyleDataImpl>, false}, host);
  // Both interfaces must be on this one class, since Do queries IStyleInfo from the command
  // itself.
  r.registerClass({ClassID(kCreateParaStyleCmdBoss), "kCreateParaStyleCmdBoss",
                   {{PMIID(ICommand::kDefaultIID), ImplementationID(kCreateParaStyleCmdImpl)},
                    {PMIID(IStyleInfo::kDefaultIID), ImplementationID(kCreateStyleDataImpl)}}},
                  host);
}
}  // namespace zhost
