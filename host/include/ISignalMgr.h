#pragma once
// Signals sent to responder services, and the service providers that tell
// which signals a responder receives (see "Images and links" and "Session,
// documents and files" in host/README.md).

#include <vector>

#include "ILinks.h"
#include "IPMUnknown.h"
#include "InterfacePtr.h"
#include "PMString.h"
#include "UIDRef.h"

constexpr uint32 kDuringOpenDocSignalResponderService = 0xE0E;
// After a document is made, after one is opened, before one closes (document
// signal data: the document), and after the front view changed.
constexpr uint32 kAfterNewDocSignalResponderService = 0xE0C;
constexpr uint32 kAfterOpenDocSignalResponderService = 0xE0F;
constexpr uint32 kBeforeCloseDocSignalResponderService = 0xE19;
constexpr uint32 kFrontViewChangedSignalResponderService = 0x1D005;
// The host's provider of the during-open-document signal, for a responder's boss.
constexpr uint32 kDuringOpenDocSignalRespServiceImpl = 0x7F2F3;

// On the signal manager that responders receive.
class ISignalMgr : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x7F074;
  // The signal being sent.
  virtual uint32 GetServiceID() const = 0;
};

// On the signal manager of the document signals.
class IDocumentSignalData : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0xE1E;
  virtual UIDRef GetDocument() const = 0;
};

// A provider's instantiation policy: 0, a new boss for each signal; this, one
// boss kept for the host session.
constexpr int32 kInstantiateOnce = 1;

class IK2ServiceProvider : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x7F073;
  virtual void GetName(PMString* name) = 0;
  // The one service ID, when the provider has one.
  virtual uint32 GetServiceID() = 0;
  virtual bool IsDefaultServiceProvider() = 0;
  virtual int32 GetInstantiationPolicy() = 0;
  virtual bool HasMultipleIDs() const = 0;
  virtual void GetServiceIDs(std::vector<uint32>& serviceIDs) = 0;
};

class CServiceProvider : public CPMUnknown<IK2ServiceProvider> {
 public:
  using CPMUnknown::CPMUnknown;
  void GetName(PMString* name) override {
    if (name) *name = PMString();
  }
  uint32 GetServiceID() override { return 0; }
  bool IsDefaultServiceProvider() override { return false; }
  int32 GetInstantiationPolicy() override { return 0; }
  bool HasMultipleIDs() const override { return false; }
  void GetServiceIDs(std::vector<uint32>& serviceIDs) override { serviceIDs.clear(); }
};

// A responder that receives the signals its boss's service provider names.
class CResponder : public CPMUnknown<IResponder> {
 public:
  using CPMUnknown::CPMUnknown;
  std::vector<uint32> GetSignals() const override {
    InterfacePtr<IK2ServiceProvider> provider(this, PMIID(IK2ServiceProvider::kDefaultIID));
    std::vector<uint32> ids;
    if (!provider) return ids;
    if (provider->HasMultipleIDs())
      provider->GetServiceIDs(ids);
    else
      ids.push_back(provider->GetServiceID());
    return ids;
  }
};
