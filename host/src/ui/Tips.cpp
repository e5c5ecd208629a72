/*
 * Makes the host's tip object for a boss, with AbstractTip's behaviour unchanged.
 */
#include "ui/Tips.h"
#include "ui/UIInternal.h"

namespace zhost::ui {
namespace {
class HostTip final : public AbstractTip {
 public:
  using AbstractTip::AbstractTip;
};
}  // namespace

HostImplementation* makeHostTip(IPMUnknown* boss) { return new HostTip(boss); }
}  // namespace zhost::ui
