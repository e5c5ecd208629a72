// A panel's asset options, kept with the widget that shows them.
#include <cmath>

#include "HostRegistry.h"
#include "IPMStream.h"
#include "indesign/uiCode/dnd/IinZOLTAssetOptions.h"

class inZOLTAssetOptionsPersist : public CPMUnknown<IinZOLTAssetOptions> {
 public:
  using CPMUnknown::CPMUnknown;
  void setOption(int32 newOption) override {
    if (newOption == option) return;
    // PreDirty comes before the assignment so the database can note the old state first. An
    // unchanged option returns earlier and does not mark the object as changed.
    PreDirty();
    option = newOption;
  }
  int32 getOption() const override { return option; }
  void setValue(double newValue) override {
    if (newValue == value && !std::isnan(newValue)) return;
    PreDirty();
    value = newValue;
  }
  double getValue() const override { return value; }

  // One routine both reads and writes, depending on the stream. Option first, then value, is the
  // stored format, so the order must stay; copying real back picks up a value just read.
  void ReadWrite(IPMStream* stream, ImplementationID) override {
    PMReal real(value);
    stream->XferInt32(option);
    stream->XferReal(real);
    value = real.ToDouble();
  }

 private:
  int32 option = 4;
  double value = 0.0;
};
ZHOST_PERSIST_IMPLEMENTATION(inZOLTAssetOptionsPersist, 0xA7B23);
