// The persistent flags of the structure tree and the attribute tree views.
#include "HostRegistry.h"
#include "IPMStream.h"
#include "indesign/uiCode/structure/IinZOLTUIAttribTreeData.h"
#include "indesign/uiCode/structure/IinZOLTUIStructureTreeOptions.h"

namespace inZOLTUITreeDataPersist {
// A 16-bit boolean on the stream; only 1 reads as true.
void xferFlag(IPMStream* stream, bool& flag) {
  int16 value = flag ? 1 : 0;
  stream->XferInt16(value);
  flag = value == 1;
}

bool exhausted(IPMStream* stream) {
  const auto* tokens = dynamic_cast<zhost::TokenStream*>(stream);
  return tokens && tokens->atEnd();
}

template <class I>
class FlagsPersist : public CPMUnknown<I> {
 public:
  using CPMUnknown<I>::CPMUnknown;

 protected:
  void set(bool& field, bool value) {
    if (field == value) return;
    this->PreDirty();
    field = value;
  }
};
}  // namespace inZOLTUITreeDataPersist

using inZOLTUITreeDataPersist::FlagsPersist;
using inZOLTUITreeDataPersist::xferFlag;
using inZOLTUITreeDataPersist::exhausted;

class inZOLTUIStructureTreeOptionsPersist : public FlagsPersist<IinZOLTUIStructureTreeOptions> {
 public:
  using FlagsPersist::FlagsPersist;
  void setDragEnabled(bool on) override { set(dragEnabled, on); }
  bool getDragEnabled() const override { return dragEnabled; }
  void setNoRefreshOnAttach(bool on) override { set(noRefreshOnAttach, on); }
  bool getNoRefreshOnAttach() const override { return noRefreshOnAttach; }
  void setReservedFlag(bool on) override { set(reservedFlag, on); }
  bool getReservedFlag() const override { return reservedFlag; }
  void setApplyShowPreferences(bool on) override { set(applyShowPreferences, on); }
  bool getApplyShowPreferences() const override { return applyShowPreferences; }

  void ReadWrite(IPMStream* stream, ImplementationID) override {
    xferFlag(stream, dragEnabled);
    xferFlag(stream, applyShowPreferences);
    // Records of older views end after the first two flags.
    if (stream->IsReading() && exhausted(stream)) {
      setNoRefreshOnAttach(false);
      setReservedFlag(false);
      return;
    }
    xferFlag(stream, noRefreshOnAttach);
    if (stream->IsReading() && exhausted(stream)) {
      setReservedFlag(false);
      return;
    }
    xferFlag(stream, reservedFlag);
  }

 private:
  // The structure view's own values until a stored record is read: the host
  // gives widgets no first values from their resources.
  bool dragEnabled = true;
  bool noRefreshOnAttach = false;
  bool reservedFlag = false;
  bool applyShowPreferences = true;
};

class inZOLTUIAttribTreeDataPersist : public FlagsPersist<IinZOLTUIAttribTreeData> {
 public:
  using FlagsPersist::FlagsPersist;
  void setPlaceMode(bool on) override { set(placeMode, on); }
  bool isPlaceMode() const override { return placeMode; }
  void setShowCheckBoxes(bool on) override { set(showCheckBoxes, on); }
  bool isShowCheckBoxes() const override { return showCheckBoxes; }
  void setShowTableAttributes(bool on) override { set(showTableAttributes, on); }
  bool isShowTableAttributes() const override { return showTableAttributes; }

  void ReadWrite(IPMStream* stream, ImplementationID) override {
    xferFlag(stream, placeMode);
    xferFlag(stream, showCheckBoxes);
    xferFlag(stream, showTableAttributes);
  }

 private:
  // The template panel's values until a stored record is read.
  bool placeMode = true;
  bool showCheckBoxes = false;
  bool showTableAttributes = false;
};

ZHOST_PERSIST_IMPLEMENTATION(inZOLTUIStructureTreeOptionsPersist, 0xA7B3C);
ZHOST_PERSIST_IMPLEMENTATION(inZOLTUIAttribTreeDataPersist, 0xA7B32);
