/*
 * Converts layout measures to and from points, numbers the units and gives a document's layout
 * names. A unit object knows just its own ratio to the point; the measurement system maps a unit's
 * class to an index and an index to a new unit object, both through one table. The function at the
 * end has to run before CreateObject2 is asked for a unit class, since it registers them.
 */
#include "HostInternal.h"
#include "ILayout.h"
#include "LayoutInternal.h"

namespace zhost::layout {
namespace {
enum : uint32 { kPointsImpl = 0x7F2E0, kMillimetresImpl, kInchesImpl, kMeasurementSystemImpl, kLayoutNamesImpl };

// The ratio is two integers, so a further unit needs just an alias. double(v) comes first to keep
// the arithmetic in floating point: 720 / 254 alone would give 2, while 25.4 * 720 / 254 gives 72
// points.
template <int Numerator, int Denominator>
class Unit final : public CPMUnknown<IUnitOfMeasure> {
 public:
  using CPMUnknown::CPMUnknown;
  // Points per unit = Numerator / Denominator.
  PMReal UnitsToPoints(PMReal v) const override { return double(v) * Numerator / Denominator; }
  PMReal PointsToUnits(PMReal v) const override { return double(v) * Denominator / Numerator; }
};
using Points = Unit<1, 1>;
using Millimetres = Unit<720, 254>;  // 72 points an inch of 25.4 mm
using Inches = Unit<72, 1>;

// A unit's place here is the index that Location returns and QueryUnitOfMeasure takes. Both
// methods use the literal 3, which has to change together with this table.
const uint32 kUnits[] = {kPointsUnitBoss, kMillimetresUnitBoss, kInchesUnitBoss};

class MeasurementSystemImpl final : public CPMUnknown<IMeasurementSystem> {
 public:
  using CPMUnknown::CPMUnknown;
  int32 Location(ClassID unit) const override {
    for (int32 i = 0; i < 3; ++i)
      if (ClassID(kUnits[i]) == unit) return i;
    return -1;
  }
  IUnitOfMeasure* QueryUnitOfMeasure(int32 index) const override {
    return index >= 0 && index < 3 ? CreateObject2<IUnitOfMeasure>(ClassID(kUnits[index])) : nil;
  }
};

class LayoutNamesImpl final : public CPMUnknown<ILayoutNames> {
 public:
  using CPMUnknown::CPMUnknown;
  void GetLayoutNames(const UIDRef& document, int32, std::vector<PMString>* names) const override {
    if (!names) return;
    // Cleared before the checks, so a closed document yields an empty list and not the caller's
    // old names.
    names->clear();
    if (!isOpen(document.GetDataBase())) return;
    InterfacePtr<IDocument> doc(document, PMIID(IDocument::kDefaultIID));
    if (doc) names->push_back(doc->GetName());
  }
};
}  // namespace

void registerUnitClasses() {
  HostRegistry& r = HostRegistry::instance();
  const std::string host = "host";
  r.registerImplementation({ImplementationID(kPointsImpl), "HostPoints", &make<Points>, false}, host);
  r.registerImplementation({ImplementationID(kMillimetresImpl), "HostMillimetres", &make<Millimetres>, false}, host);
  r.registerImplementation({ImplementationID(kInchesImpl), "HostInches", &make<Inches>, false}, host);
  r.registerImplementation(
      {ImplementationID(kMeasurementSystemImpl), "HostMeasurementSystem", &make<MeasurementSystemImpl>, false}, host);
  r.registerImplementation({ImplementationID(kLayoutNamesImpl), "HostLayoutNames", &make<LayoutNamesImpl>, false}, host);
  const PMIID unit(IUnitOfMeasure::kDefaultIID);
  r.registerClass({ClassID(kPointsUnitBoss), "kPointsUnitBoss", {{unit, ImplementationID(kPointsImpl)}}}, host);
  r.registerClass({ClassID(kMillimetresUnitBoss), "kMillimetresUnitBoss", {{unit, ImplementationID(kMillimetresImpl)}}}, host);
  r.registerClass({ClassID(kInchesUnitBoss), "kInchesUnitBoss", {{unit, ImplementationID(kInchesImpl)}}}, host);
  r.registerClass({ClassID(kSessionBoss), "",
                   {{PMIID(IMeasurementSystem::kDefaultIID), ImplementationID(kMeasurementSystemImpl)}},
                   true},
                  host);
  r.registerClass({ClassID(kUtilsBoss), "", {{PMIID(ILayoutNames::kDefaultIID), ImplementationID(kLayoutNamesImpl)}}, true},
                  host);
}
}  // namespace zhost::layout
