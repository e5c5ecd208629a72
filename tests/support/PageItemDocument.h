#pragma once
// Builds documents of page items over the stand-in host, without undo:
// frames, groups, buttons, multi-state objects, layers and XML marks.
// Spread 0 has its origin at the pasteboard's, so its coordinates are pasteboard ones.

#include <string>
#include <utility>
#include <vector>

#include "CmdUtils.h"
#include "IDocument.h"
#include "IIDXMLElement.h"
#include "IInlineCmds.h"
#include "ILayout.h"
#include "IPageItems.h"
#include "ISession.h"
#include "ITextFrame.h"
#include "InterfacePtr.h"
#include "WideString.h"

struct PageItemDocument {
  UIDRef doc;

  explicit PageItemDocument(const char* name) : doc(zhost::Documents::newDocument(name)) {}

  IDataBase* db() const { return doc.GetDataBase(); }
  UIDRef at(UID uid) const { return UIDRef(db(), uid); }
  UID spread(int32 index) const {
    return InterfacePtr<ISpreadList>(doc, PMIID(ISpreadList::kDefaultIID))->GetNthSpreadUID(index);
  }
  UID layer(int32 index) const {
    return InterfacePtr<ILayerList>(doc, PMIID(ILayerList::kDefaultIID))->GetNthLayerUID(index);
  }
  // The content spread layer of a document layer.
  UIDRef spreadLayer(int32 spreadIndex = 0, int32 layerIndex = 0) const {
    InterfacePtr<IHierarchy> s(db(), spread(spreadIndex), PMIID(IHierarchy::kDefaultIID));
    return at(s->GetChildUID(layerIndex));
  }
  // Bounds in the spread's coordinates.
  UIDRef frame(const PMRect& bounds, int32 spreadIndex = 0, int32 layerIndex = 0) const {
    return zhost::Documents::createPageItem(spreadLayer(spreadIndex, layerIndex), bounds);
  }
  // Text frames threaded in the order given, bounds in the spread's coordinates.
  std::vector<UIDRef> threadedFrames(const std::vector<PMRect>& bounds, int32 spreadIndex = 0) const {
    std::vector<UIDRef> frames;
    for (const PMRect& b : bounds) {
      frames.push_back(zhost::Text::createTextFrame(spreadLayer(spreadIndex), b));
      if (frames.size() > 1) zhost::Text::link(frames[frames.size() - 2], frames.back());
    }
    return frames;
  }
  UIDRef group(const std::vector<UIDRef>& items) const {
    UIDList list(db());
    for (const UIDRef& item : items) list.Append(item.GetUID());
    return zhost::PageItems::group(list);
  }
  UIDRef button(const PMRect& bounds, const std::string& url) const {
    return zhost::PageItems::button(spreadLayer(), bounds, url);
  }
  UIDRef multiStateObject(const std::vector<std::pair<std::string, std::vector<PMRect>>>& states) const {
    return zhost::PageItems::multiStateObject(spreadLayer(), states);
  }
  // A new document layer, through the host's commands outside any sequence.
  UID newLayer(const char* name, bool locked) const {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(ClassID(kNewLayerCmdBoss)));
    PMString layerName(name);
    InterfacePtr<INewLayerCmdData>(cmd, PMIID(INewLayerCmdData::kDefaultIID))
        ->Set(doc, &layerName, true, locked, true, false, 0, true, true);
    return CmdUtils::ProcessCommand(cmd) == kSuccess ? (*cmd->GetItemList())[0] : kInvalidUID;
  }
  ErrorCode setFlag(uint32 commandClass, UID object, bool value) const {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(ClassID(commandClass)));
    cmd->SetItemList(UIDList(db(), object));
    InterfacePtr<IBoolData>(cmd, PMIID(IBoolData::kDefaultIID))->Set(value);
    return CmdUtils::ProcessCommand(cmd);
  }
  ErrorCode lockLayer(int32 layerIndex) const { return setFlag(kLockLayerCmdBoss, layer(layerIndex), true); }
  ErrorCode lockPosition(const UIDRef& item) const { return setFlag(kLockPositionCmdBoss, item.GetUID(), true); }
  // Two positions per column from the margin origin; none leaves the page without columns.
  ErrorCode setPageColumns(int32 pageIndex, const std::vector<PMReal>& positions) const {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(ClassID(kSetPageColumnsCmdBoss)));
    cmd->SetItemList(UIDList(db(), InterfacePtr<IPageList>(doc, PMIID(IPageList::kDefaultIID))->GetNthPageUID(pageIndex)));
    InterfacePtr<IPageColumnsCmdData>(cmd, PMIID(IPageColumnsCmdData::kDefaultIID))->Set(positions, false);
    return CmdUtils::ProcessCommand(cmd);
  }

  // Anchors the item at a new U+FFFC inserted at the index of the frame's story.
  static ErrorCode anchor(const UIDRef& textFrame, TextIndex at, const UIDRef& item) {
    const UIDRef story = zhost::Text::story(textFrame);
    if (!zhost::Text::insert(story, at, std::u16string(1, u'\uFFFC'))) return kFailure;
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(ClassID(kChangeILGCmdBoss)));
    InterfacePtr<IRangeData>(cmd, PMIID(IRangeData::kDefaultIID))->Set(at, at);
    InterfacePtr<IUIDData>(cmd, PMIID(IUIDData::kDefaultIID))->Set(item);
    cmd->SetItemList(UIDList(story));
    return CmdUtils::ProcessCommand(cmd);
  }

  UIDRef rootElement() const {
    InterfacePtr<IXMLUtils> utils(static_cast<IXMLUtils*>(UtilsBoss::QueryUtils(PMIID(IXMLUtils::kDefaultIID))));
    InterfacePtr<IIDXMLElement> root(utils->QueryRootElement(db()));
    return at(root->GetXMLReference().GetUID());
  }
  UIDRef element(const UIDRef& parent, const std::string& tag) const {
    return zhost::XMLElements::create(db(), parent.GetUID(), tag);
  }
  // An element of the tag under the parent element that marks the item.
  UIDRef mark(const UIDRef& item, const UIDRef& parent, const std::string& tag) const {
    InterfacePtr<IXMLUtils> utils(static_cast<IXMLUtils*>(UtilsBoss::QueryUtils(PMIID(IXMLUtils::kDefaultIID))));
    UIDRef tagList = utils->GetTagList(db());
    WideString tagName(PMString(tag.c_str()));
    UID tagUID = InterfacePtr<IXMLTagList>(tagList, PMIID(IXMLTagList::kDefaultIID))->GetTag(tagName);
    if (tagUID == kInvalidUID) {
      InterfacePtr<IXMLTagCommands> tags(
          static_cast<IXMLTagCommands*>(UtilsBoss::QueryUtils(PMIID(IXMLTagCommands::kDefaultIID))));
      tags->CreateTag(tagList, tagName, 0, &tagUID);
    }
    InterfacePtr<IXMLElementCommands> commands(
        static_cast<IXMLElementCommands*>(UtilsBoss::QueryUtils(PMIID(IXMLElementCommands::kDefaultIID))));
    XMLReference created;
    commands->CreateElement(tagUID, item.GetUID(), XMLReference(db(), parent.GetUID()), -1, 0, 0, &created);
    return at(created.GetUID());
  }
};
