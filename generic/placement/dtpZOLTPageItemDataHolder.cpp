/*
 * Carries the link data of one placed frame between its stored XML text and memory, and derives
 * from it the values that placement works with. The stored fields stay raw: toString and the
 * comparison use them as they are, while getters such as getWorkspaceID and getCSFValue work out a
 * fallback on each call and store nothing. The split values depend on each other, so both callers
 * and fromString go through their setters. Setters for IDs and version data report whether they
 * changed anything.
 */
#include "dtpZOLTPageItemDataHolder.h"

#include "dtpAssetDetail.h"
#include "dtpLog.h"
#include "dtpLogFunctions.h"
#include "dtpStoredRecord.h"
#include "dtpXMLElement.h"
#include "indtpZOLTLogicCmd.h"

namespace {

const wchar_t* const kElementName = L"ZOLTPAGEDATA";
const wchar_t* const kVersionTag = L"VERS";
const wchar_t* const kCellOriginTag = L"CELLREF";

// Anything outside 0..2 counts as not set, so 3 and -1 both give 0.
int32_t splitValue(int32_t value) { return value >= 0 && value <= 2 ? value : 0; }

// Compares only the date and time of day. The weekday, day of the year and daylight saving flag of
// std::tm are left out, so two dates differing only there are equal.
bool sameTime(const std::tm& a, const std::tm& b) {
  return a.tm_year == b.tm_year && a.tm_mon == b.tm_mon && a.tm_mday == b.tm_mday && a.tm_hour == b.tm_hour &&
         a.tm_min == b.tm_min && a.tm_sec == b.tm_sec;
}

bool sameAsset(const dtpAssetDetail& a, const dtpAssetDetail& b) {
  return a.referenceType.compareTo(b.referenceType) == 0 && a.assetRef == b.assetRef && a.name == b.name &&
         a.content == b.content && a.version == b.version && sameTime(a.editDate, b.editDate) &&
         a.relativePath == b.relativePath && a.reservedFlag == b.reservedFlag && a.reservedText == b.reservedText &&
         a.width == b.width && a.height == b.height && a.transformation == b.transformation;
}

// The asset counts are compared first, which keeps the index loop below within both lists. Assets
// are matched by position, so a different order makes the origins differ.
bool sameOrigin(const dtpCellOrigin& a, const dtpCellOrigin& b) {
  if (a.kind != b.kind || a.start != b.start || a.end != b.end || a.attribute.compareTo(b.attribute) != 0 ||
      a.object != b.object || a.assets.size() != b.assets.size() ||
      a.compositeAttributeTypeID != b.compositeAttributeTypeID ||
      a.compositeAttributeObjectID != b.compositeAttributeObjectID)
    return false;
  for (std::size_t i = 0; i < a.assets.size(); ++i)
    if (!sameAsset(a.assets[i], b.assets[i])) return false;
  return true;
}

// Takes over only the ID text, and only when compareText finds a difference; otherwise the target
// keeps its own text.
bool assignChanged(dtpDB_ID& target, const dtpDB_ID& value) {
  if (dtpDB_ID::compareText(target.getID(), value.getID()) == 0) return false;
  target.setID(value.getID());
  return true;
}

}  // namespace

dtpZOLTPageItemDataHolder::dtpZOLTPageItemDataHolder() = default;

// The result of fromString is dropped here. A caller that must know whether the text was read
// whole has to call fromString itself.
dtpZOLTPageItemDataHolder::dtpZOLTPageItemDataHolder(const std::wstring& text) { fromString(text); }

std::wstring dtpZOLTPageItemDataHolder::toString() const {
  dtpXMLElement e;
  e.setName(kElementName, true);
  e.setIDAttribute(L"C", C);
  e.setIDAttribute(L"W", W);
  e.setIDAttribute(L"OW", OW);
  e.setObjectRefAttributes(L"O", L"OT", O);
  e.setAttribute(L"A", A.getID());
  e.setIntAttribute(L"Nth", A.getPriceNumber());
  e.setIDAttribute(L"DS", A.getSourceRefID());
  e.setAttribute(L"NF", A.getSourceRefID().getFilter());
  e.setIDAttribute(L"TFM", A.getTransformationID());
  // Neither the term property nor the value mode has a key in this element, so a value set there
  // would be lost when the text is read back.
  DTP_ASSERT_MSG(A.getTermProperty() == 0, "dtpZOLTPageItemDataHolder::toString() termproperty should be empty.");
  DTP_ASSERT_MSG(A.getValueMode() == 0, "dtpZOLTPageItemDataHolder::toString() mode should be empty.");
  e.setIntAttribute(L"CS", CS);
  e.setIntAttribute(L"CSF", CSF);
  e.setIntAttribute(L"CSBO", CSBO);
  e.setBoolAttribute(L"KWN", KWN);
  e.setBoolAttribute(L"D", D);
  e.setBoolAttribute(L"FH", FH);
  e.setIntAttribute(L"ASO", ASO);
  e.setDoubleAttribute(L"AS", AS);
  e.setDoubleAttribute(L"AMS", AMS);
  e.setBoolAttribute(L"MAA", MAA);
  e.setIntAttribute(L"GA", GA);
  e.setObjectRefAttributes(L"RO", L"ROT", RO);
  e.setAttribute(L"RV", RV);
  e.setAttribute(L"MO", MO);
  e.setIDAttribute(L"MC", MC);
  e.setIntAttribute(L"FT", FT);
  e.setIntAttribute(L"FO", FO);
  e.setIntAttribute(L"SR", SR);
  e.setAttribute(L"NID", NID);
  e.setDoubleAttribute(L"MAX", MAX);
  e.setDoubleAttribute(L"GAP", GAP);
  e.setLongAttribute(L"SID", SID);
  e.setObjectRefAttributes(L"PO", L"POT", PO);
  e.setAttribute(L"FID", FID);
  e.setBoolAttribute(L"IL", IL);
  e.setIntAttribute(L"IA", IA);
  e.setBoolAttribute(L"AMB", AMB);
  e.setBoolAttribute(L"RTL", RTL);

  if (versions.empty() && cellOrigins.empty()) return e.toString(0);

  std::wstring text = e.toString(1);
  // The versions come from an ordered set, so equal sets give the same text whatever order they
  // were inserted in.
  for (const std::wstring& version : versions) {
    dtpXMLElement child;
    child.setName(kVersionTag);
    // Here the version stands under "O", whereas the "VERS" children of the document data use
    // "DV"; the two forms cannot be read for each other.
    child.setAttribute(L"O", version);
    text += child.toString(0);
  }
  // Of an origin, the kind, the object, the attribute and the composite parts are written; its
  // start, end and assets stay in memory.
  for (const dtpCellOrigin& origin : cellOrigins) {
    dtpXMLElement child;
    child.setName(kCellOriginTag);
    child.setIntAttribute(L"RT", origin.kind);
    child.setObjectRefAttributes(L"O", L"OT", origin.object);
    origin.attribute.writeAttributes(child);
    // The cell origin's own composite parts stand for the attribute's.
    child.setAttribute(L"CAT", origin.compositeAttributeTypeID);
    child.setAttribute(L"CAO", origin.compositeAttributeObjectID);
    text += child.toString(0);
  }
  return text + e.toString(2);
}

bool dtpZOLTPageItemDataHolder::fromString(const std::wstring& text) {
  dtpXMLElement e;
  bool whole = dtpStoredRecord::parseElement(text, e);

  e.getContextIDAttribute(L"C", C);
  e.getWorkspaceIDAttribute(L"W", W);
  e.getWorkspaceIDAttribute(L"OW", OW);
  e.getObjectRefAttributes(L"O", L"OT", O);
  A = dtpAttribID(e, L"A", L"Nth", L"TFM", L"DS", L"NF");

  // Through the setters, in this order: out-of-range values become 0, a
  // missing CSBO clears CSF and CSBO 2 lifts CSF 1.
  CS = CSF = CSBO = 0;
  setCSValue(dtpStoredRecord::readInt(e, L"CS"));
  setCSFValue(dtpStoredRecord::readInt(e, L"CSF"));
  // For example, CSF 1 without CSBO ends as 0 and 0, CSF 1 with CSBO 2 as 2 and 2, and CSF 2 with
  // CSBO 1 stays as it is. Each pair the setters can produce survives being written and read back.
  setCSBOValue(dtpStoredRecord::readInt(e, L"CSBO"));

  KWN = dtpStoredRecord::readBool(e, L"KWN");
  D = dtpStoredRecord::readBool(e, L"D");
  FH = dtpStoredRecord::readBool(e, L"FH");
  ASO = dtpStoredRecord::readInt(e, L"ASO");
  AS = dtpStoredRecord::readDouble(e, L"AS");
  AMS = dtpStoredRecord::readDouble(e, L"AMS");
  MAA = dtpStoredRecord::readBool(e, L"MAA");
  GA = dtpStoredRecord::readInt(e, L"GA");
  e.getObjectRefAttributes(L"RO", L"ROT", RO);
  e.getAttribute(L"RV", RV);
  e.getAttribute(L"MO", MO);
  e.getContextIDAttribute(L"MC", MC);
  FT = dtpStoredRecord::readInt(e, L"FT");
  FO = dtpStoredRecord::readInt(e, L"FO");
  SR = dtpStoredRecord::readInt(e, L"SR");
  e.getAttribute(L"NID", NID);
  MAX = dtpStoredRecord::readDouble(e, L"MAX");
  GAP = dtpStoredRecord::readDouble(e, L"GAP");
  SID = dtpStoredRecord::readLong(e, L"SID");
  e.getObjectRefAttributes(L"PO", L"POT", PO);
  e.getAttribute(L"FID", FID);
  IL = dtpStoredRecord::readBool(e, L"IL");
  IA = dtpStoredRecord::readInt(e, L"IA");
  AMB = dtpStoredRecord::readBool(e, L"AMB");
  RTL = dtpStoredRecord::readBool(e, L"RTL");

  // Cleared before the early return, so after a text that was not whole both lists are empty
  // instead of holding entries of the previous record.
  versions.clear();
  cellOrigins.clear();
  if (!whole) return false;
  return dtpStoredRecord::scanChildren(text, e, [this](const dtpXMLElement& child) {
    if (child.name == kVersionTag) {
      const std::wstring& version = child.getAttributeRef(L"O");
      // The set drops a version listed twice.
      if (!version.empty()) versions.insert(version);
    } else if (child.name == kCellOriginTag) {
      dtpCellOrigin origin;
      origin.kind = dtpStoredRecord::readInt(child, L"RT");
      child.getObjectRefAttributes(L"O", L"OT", origin.object);
      origin.attribute = dtpAttribID(child);
      child.getAttribute(L"CAT", origin.compositeAttributeTypeID);
      child.getAttribute(L"CAO", origin.compositeAttributeObjectID);
      cellOrigins.push_back(std::move(origin));
    }
  });
}

// Compares the raw split, context and workspace fields, so two holders can differ although their
// getters give the same effective values. Cell origins are compared pairwise in order, after their
// counts.
bool dtpZOLTPageItemDataHolder::operator==(const dtpZOLTPageItemDataHolder& other) const {
  if (C.compare(other.C) != 0 || W.compare(other.W) != 0 || OW.compare(other.OW) != 0 ||
      MC.compare(other.MC) != 0)
    return false;
  if (O != other.O || RO != other.RO || PO != other.PO || A.compareTo(other.A) != 0) return false;
  if (versions != other.versions || cellOrigins.size() != other.cellOrigins.size()) return false;
  for (std::size_t i = 0; i < cellOrigins.size(); ++i)
    if (!sameOrigin(cellOrigins[i], other.cellOrigins[i])) return false;
  return RV == other.RV && D == other.D && FH == other.FH && MAA == other.MAA && MAX == other.MAX &&
         GAP == other.GAP && SID == other.SID && GA == other.GA && FT == other.FT && FO == other.FO &&
         SR == other.SR && NID == other.NID && FID == other.FID && IA == other.IA && AMB == other.AMB &&
         RTL == other.RTL && MO == other.MO && IL == other.IL && KWN == other.KWN && CS == other.CS &&
         CSF == other.CSF && CSBO == other.CSBO && ASO == other.ASO && AS == other.AS && AMS == other.AMS;
}

// Returns a reference to a member: it is valid only as long as the holder and shows later changes
// to that field.
const dtpContextID& dtpZOLTPageItemDataHolder::getContextID() const { return C.isEmpty() ? MC : C; }

bool dtpZOLTPageItemDataHolder::setContextID(const dtpContextID& id) { return assignChanged(C, id); }

bool dtpZOLTPageItemDataHolder::setVersionContextID(const dtpContextID& id) { return assignChanged(MC, id); }

bool dtpZOLTPageItemDataHolder::setWorkspaceID(const dtpWorkspaceID& id) { return assignChanged(W, id); }

bool dtpZOLTPageItemDataHolder::setOverrideWorkspaceID(const dtpWorkspaceID& id) { return assignChanged(OW, id); }

dtpWorkspaceID dtpZOLTPageItemDataHolder::getWorkspaceID() const {
  if (!OW.isEmpty()) return OW;
  if (!W.isEmpty()) return W;
  return indtpZOLTLogicCmd::getMainWorkspaceID();
}

std::wstring dtpZOLTPageItemDataHolder::getVersionID() const {
  if (!MO.empty()) return MO;
  // With several versions and no MO there is no single answer, so the result is empty.
  if (versions.size() == 1) return *versions.begin();
  return std::wstring();
}

bool dtpZOLTPageItemDataHolder::setVersionInfo(const std::wstring& versionID, const dtpContextID& versionContext,
                                               const dtpWorkspaceID& workspace, const dtpContextID& context) {
  bool changed = MO != versionID;
  MO = versionID;
  // Each call stands left of the || because the assignment must happen even when an earlier field
  // has already changed.
  changed = assignChanged(MC, versionContext) || changed;
  changed = assignChanged(W, workspace) || changed;
  changed = assignChanged(C, context) || changed;
  // A set of a and b stays whole when b is passed and becomes just c when c is passed. OW is not
  // touched, so a workspace set there still wins in getWorkspaceID.
  if (versions.count(versionID) == 0) {
    versions = {versionID};
    changed = true;
  }
  return changed;
}

// The contexts and the workspace stay as they are; only the version itself is forgotten.
bool dtpZOLTPageItemDataHolder::clearVersionInfo() {
  const bool hadAny = !MO.empty() || !versions.empty();
  MO.clear();
  versions.clear();
  return hadAny;
}

void dtpZOLTPageItemDataHolder::copyContextFrom(const dtpZOLTPageItemDataHolder& other) {
  MC = other.MC;
  // The other holder's override ends up in W here, and if it has no workspace at all, the main
  // workspace is stored. This holder's own OW is kept and still takes precedence.
  W = other.getWorkspaceID();
  C = other.C;
  versions = other.versions;
  MO = other.MO;
}

void dtpZOLTPageItemDataHolder::setCSValue(int32_t value) { CS = splitValue(value); }

// Together with setCSBOValue this keeps two rules: a CSF other than 0 has a CSBO other than 0, and
// CSF 1 occurs only with CSBO 1. Setting CSF to 0 leaves CSBO alone.
void dtpZOLTPageItemDataHolder::setCSFValue(int32_t value) {
  CSF = splitValue(value);
  if (CSF == 2 && CSBO == 0)
    CSBO = 2;
  else if (CSF == 1)
    CSBO = 1;
}

// A value of 1 leaves CSF as it is, since CSBO 1 is allowed beside each CSF value.
void dtpZOLTPageItemDataHolder::setCSBOValue(int32_t value) {
  CSBO = splitValue(value);
  if (CSBO == 2 && CSF == 1)
    CSF = 2;
  else if (CSBO == 0)
    CSF = 0;
}

namespace {
// The older rule, switched on by the dynamic setting: CS alone decides.
bool splitTextFrameRule(int32_t csf, int32_t csbo) {
  return csf == 0 && csbo == 0 && !dtpLog::getInstance().getDynamicConfig("splitTextFrame").empty();
}
}  // namespace

// With CS 1 and the other two unset, a frame without source reference gets CSF 1 and CSBO 0, one
// with a source reference CSF 0 and CSBO 1, and under the older rule both are 1. CS also fills in
// when only the other value is set.
int32_t dtpZOLTPageItemDataHolder::getCSFValue() const {
  if (splitTextFrameRule(CSF, CSBO)) return CS;
  if (CSF != 0) return CSF;
  return A.getSourceRefID().isEmpty() ? CS : 0;
}

int32_t dtpZOLTPageItemDataHolder::getCSBOValue() const {
  if (splitTextFrameRule(CSF, CSBO)) return CS;
  if (CSBO != 0) return CSBO;
  return A.getSourceRefID().isEmpty() ? 0 : CS;
}

// Tests the raw values and leaves KWN stored, so the flag takes effect again once the split values
// are back to 0.
bool dtpZOLTPageItemDataHolder::isKeepWithNext() const { return KWN && CS == 0 && CSF == 0 && CSBO == 0; }

// Without a value only the option changes and both percentages stay. The limits 5 and 500 are
// themselves allowed: option 5 with 3 stores AS 100, option 4 with 600 stores AMS 0. The
// percentage of the other kind of option is kept.
void dtpZOLTPageItemDataHolder::setAssetSizeOption(int32_t option, std::optional<double> value) {
  ASO = option;
  if (!value) return;
  const bool inRange = *value >= 5 && *value <= 500;
  if (option == 5 || option == 9)
    AS = inRange ? *value : 100;
  else
    AMS = inRange ? *value : 0;
}

double dtpZOLTPageItemDataHolder::getAssetSizeValue() const {
  // fromString fills AS without the range check, and a text without that key gives 0, which is
  // answered here as 100.
  if (ASO == 5 || ASO == 9) return AS >= 5 ? AS : 100;
  return AMS;
}
