/*
 * Converts one placement record between its stored XML element, live place data and the mount of a
 * planned cell. Constructors read these forms into the fields and the conversion methods write
 * them back, so a new field has to be handled on both sides and in operator==. Cell edges coming
 * from place data or a mount pass through whole(), while those read from XML are taken as read.
 * The mount type depends on the mount source: a record built with T empty gets MT 0.
 */
#include "dtpZOLTPlaceDataHolder.h"

#include <cmath>

#include "dtpPlaceData.h"
#include "dtpStoredRecord.h"
#include "dtpXMLElement.h"
#include "dtpZOLTStringUtils.h"

namespace {


// Cell coordinates are kept as whole numbers: plus 0.5, toward zero. A whole
// number stays as it is, so that a record rebuilt from its own plan-cell mount
// is the same placement also left of or above the page (-2 would become -1).
double whole(double value) { return value == std::trunc(value) ? value : std::trunc(value + 0.5); }

}  // namespace

dtpZOLTPlaceDataHolder::dtpZOLTPlaceDataHolder(const dtpXMLElement& e) {
  e.getObjectRefAttributes(L"O", L"OT", O);
  X = dtpStoredRecord::readDouble(e, L"X");
  Y = dtpStoredRecord::readDouble(e, L"Y");
  e.getAttribute(L"PL", PL);
  CL = dtpStoredRecord::readDouble(e, L"CL");
  CT = dtpStoredRecord::readDouble(e, L"CT");
  CR = dtpStoredRecord::readDouble(e, L"CR");
  CB = dtpStoredRecord::readDouble(e, L"CB");
  e.getAttribute(L"CID", CID);
  e.getAttribute(L"T", T);
  // Records written before the mount type existed mounted templates by ID (2).
  if (T.empty())
    MT = 0;
  else if (e.hasAttribute(L"MT"))
    MT = dtpStoredRecord::readInt(e, L"MT");
  else
    MT = 2;
  e.getAttribute(L"S", S);
  NS = dtpStoredRecord::readLong(e, L"NS");
  Xd = dtpStoredRecord::readDouble(e, L"Xd");
  Yd = dtpStoredRecord::readDouble(e, L"Yd");
  e.getObjectRefAttributes(L"AMO", L"AMOT", AMO);
}

namespace {
// Turns the text into an element so that the string constructor can delegate to the element one.
// The outcome of parseElement is not looked at, so after a failure the record is built from
// whatever e then holds.
dtpXMLElement parse(const std::wstring& text) {
  dtpXMLElement e;
  dtpStoredRecord::parseElement(text, e);
  return e;
}
}  // namespace

dtpZOLTPlaceDataHolder::dtpZOLTPlaceDataHolder(const std::wstring& text) : dtpZOLTPlaceDataHolder(parse(text)) {}

// Members are initialised in the order of their declaration, and MT reads T, so T has to stay
// declared before MT in the class.
dtpZOLTPlaceDataHolder::dtpZOLTPlaceDataHolder(const dtpPlaceData& placeData, double xOffset, double yOffset)
    : X(placeData.getX()),
      Y(placeData.getY()),
      PL(placeData.getPlannedPage().objectID),
      CL(whole(placeData.getCellLeft())),
      CT(whole(placeData.getCellTop())),
      CR(whole(placeData.getCellRight())),
      CB(whole(placeData.getCellBottom())),
      CID(placeData.getCellID()),
      T(placeData.getMountSource()),
      MT(T.empty() ? 0 : placeData.getMountType()),
      S(placeData.getSectionObjectID()),
      NS(static_cast<int64_t>(placeData.getSectionIndex())),
      Xd(xOffset),
      Yd(yOffset),
      AMO(placeData.getAutopageMountObject()) {
  if (placeData.hasCurrentEntry()) O = placeData.getCurrentObjectRef();
}

// X, Y, S, NS, Xd, Yd and AMO keep their defaults, since a mount carries no such values.
dtpZOLTPlaceDataHolder::dtpZOLTPlaceDataHolder(const PlanCellMount& mount, std::size_t index) {
  if (index >= mount.objects.size()) return;
  O = mount.objects[index];
  PL = mount.plannedPage;
  // An edge of 12.4 becomes 12 and 12.5 becomes 13; -2.3 becomes -1, since -1.8 is cut toward
  // zero.
  CL = whole(mount.cellLeft);
  CT = whole(mount.cellTop);
  CR = whole(mount.cellRight);
  CB = whole(mount.cellBottom);
  CID = mount.cellID;
  T = mount.mountSource;
  MT = T.empty() ? 0 : mount.mountType;
}

bool dtpZOLTPlaceDataHolder::operator==(const dtpZOLTPlaceDataHolder& other) const {
  return O == other.O && X == other.X && Y == other.Y && PL == other.PL && CL == other.CL && CT == other.CT &&
         CR == other.CR && CB == other.CB && CID == other.CID && T == other.T && MT == other.MT && S == other.S &&
         NS == other.NS && Xd == other.Xd && Yd == other.Yd && AMO == other.AMO;
}

bool dtpZOLTPlaceDataHolder::isSamePlacement(const dtpZOLTPlaceDataHolder& other) const {
  return O == other.O && PL == other.PL && CL == other.CL && CT == other.CT && S == other.S && NS == other.NS;
}

dtpXMLElement dtpZOLTPlaceDataHolder::toXMLElement() const {
  dtpXMLElement e;
  e.setName(getElementName(), true);
  e.setObjectRefAttributes(L"O", L"OT", O);
  e.setDoubleAttribute(L"X", X);
  e.setDoubleAttribute(L"Y", Y);
  e.setAttribute(L"PL", PL);
  e.setDoubleAttribute(L"CL", CL);
  e.setDoubleAttribute(L"CT", CT);
  e.setDoubleAttribute(L"CR", CR);
  e.setDoubleAttribute(L"CB", CB);
  e.setAttribute(L"CID", CID);
  e.setDoubleAttribute(L"Xd", Xd);
  e.setDoubleAttribute(L"Yd", Yd);
  e.setAttribute(L"T", T);
  // Written also when 0: a missing MT with a mount source reads as 2.
  if (!T.empty()) e.setAttribute(L"MT", dtpZOLTStringUtils::fromInt(MT));
  e.setAttribute(L"S", S);
  e.setLongAttribute(L"NS", NS);
  e.setObjectRefAttributes(L"AMO", L"AMOT", AMO);
  return e;
}

std::wstring dtpZOLTPlaceDataHolder::toString() const { return toXMLElement().toString(0); }

// Old entries are cleared first so that O becomes the entry to place. Xd and Yd are not handed
// over.
void dtpZOLTPlaceDataHolder::toPlaceData(dtpPlaceData& placeData, const std::set<std::wstring>& versionIDs) const {
  placeData.clearPlaceEntries();
  placeData.addObjectPlace(O);
  placeData.setMountPosition(X, Y);
  placeData.setPlannedPage(dtpZOLTObjectRef::createPlannedPageObjectRef(PL));
  placeData.setCellRect(CL, CT, CR, CB);
  placeData.setCellID(CID);
  placeData.setMountSource(T);
  placeData.setMountType(MT);
  // A negative NS wraps here, -1 becoming the largest uint64_t, and the int64_t cast in the place
  // data constructor turns it back into -1.
  placeData.setSection(S, static_cast<uint64_t>(NS));
  placeData.setAutopageMountObject(AMO);
  for (const std::wstring& id : versionIDs) placeData.addVersionID(id);
}

// The mount gets exactly one object, so index 0 rebuilds the record from it; position, section,
// offset and AMO are lost on the way.
dtpZOLTPlaceDataHolder::PlanCellMount dtpZOLTPlaceDataHolder::toPlanCellMount() const {
  PlanCellMount mount;
  mount.objects.push_back(O);
  mount.plannedPage = PL;
  mount.cellLeft = CL;
  mount.cellTop = CT;
  mount.cellRight = CR;
  mount.cellBottom = CB;
  mount.cellID = CID;
  mount.mountSource = T;
  mount.mountType = MT;
  return mount;
}
