#pragma once
// Subjects: objects that tell their attached observers of changes
// (see "Observers and notification" in host/README.md).

#include "IPMUnknown.h"

class IObserver;

class ISubject : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x119;
  enum AttachmentType { kRegularAttachment = 0, kLazyAttachment = 1, kBothAttachments = 2 };

  // Attaching the same observer (pointer, protocol, observer IID) twice is one attachment.
  virtual void AttachObserver(IObserver* observer, const PMIID& protocol, const PMIID& observerIID = PMIID(0x11A)) = 0;
  virtual void AttachObserver(AttachmentType type, IObserver* observer, const PMIID& protocol,
                              const PMIID& observerIID = PMIID(0x11A)) = 0;
  virtual void DetachObserver(IObserver* observer, const PMIID& protocol, const PMIID& observerIID = PMIID(0x11A)) = 0;
  virtual void DetachObserver(AttachmentType type, IObserver* observer, const PMIID& protocol,
                              const PMIID& observerIID = PMIID(0x11A)) = 0;
  virtual bool IsAttached(IObserver* observer, const PMIID& protocol, const PMIID& observerIID = PMIID(0x11A)) const = 0;
  // Tells every observer attached for the protocol, in the order attached.
  virtual void Change(ClassID theChange, const PMIID& protocol, void* changedBy = nil) = 0;
  virtual void ModelChange(ClassID theChange, const PMIID& protocol, void* changedBy, void* changeData) = 0;
};
