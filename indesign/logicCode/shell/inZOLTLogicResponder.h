#pragma once
// The logic plug-in's responders: the during-open-document responder, and the
// link-update responder with the service provider that registers it for the
// host's before and after link-update signals.

#include <map>

#include "ISignalMgr.h"
#include "UIDRef.h"
#include "dtpZOLTPageItemDataHolder.h"

constexpr uint32 kinZOLTLogicDocResponderBoss = 0xA7A3B;
constexpr uint32 kinZOLTLogicResponderBoss = 0xA7A3C;
constexpr uint32 kinZOLTLogicDocResponderImpl = 0xA7A17;
constexpr uint32 kinZOLTLogicServiceProviderImpl = 0xA7A1B;
constexpr uint32 kinZOLTLogicResponderImpl = 0xA7A1C;

// Warns about documents last saved on another platform and, when the
// preferences ask for it, relinks a document's assets as it opens.
class inZOLTLogicDocResponder : public CResponder {
 public:
  using CResponder::CResponder;
  void Respond(IPMUnknown* signalManager) override;
};

class inZOLTLogicServiceProvider : public CServiceProvider {
 public:
  using CServiceProvider::CServiceProvider;
  void GetName(PMString* name) override;
  bool HasMultipleIDs() const override { return true; }
  void GetServiceIDs(std::vector<uint32>& serviceIDs) override;
};

// Carries the link data of a graphic frame across a host link update: saved
// before the update by the link's resource, given back after it to a frame
// that lost its own.
class inZOLTLogicResponder : public CResponder {
 public:
  using CResponder::CResponder;
  void Respond(IPMUnknown* signalManager) override;

  // The object and the resource of entry index of the update's item list.
  static void getLinkInfo(const UIDList& items, int32 index, UIDRef& object, UIDRef& resource);

  struct RefLess {
    bool operator()(const UIDRef& a, const UIDRef& b) const;
  };
  using SavedLinkData = std::map<UIDRef, dtpZOLTPageItemDataHolder, RefLess>;
  static SavedLinkData& savedLinkData();
};
