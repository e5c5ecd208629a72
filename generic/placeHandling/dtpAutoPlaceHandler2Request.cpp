/*
 * Turns the XML of a pagination request into the parameters of a run and writes the reply from
 * those same parameters. Parsing walks the child elements once in document order, so the order of
 * setup, unmount and mount decides which of them count. Reading the setup also logs on to the
 * database, which makes constructing the parameters more than a parse. The reply is built from the
 * current field values, so a first page changed during the run is what the requester gets back.
 */
#include "dtpAutoPlaceHandler2.h"

#include "dtpDBInterface.h"
#include "dtpLog.h"
#include "dtpLogFunctions.h"
#include "dtpRequestMask.h"
#include "dtpXMLElement.h"
#include "dtpZOLTStringUtils.h"

namespace {

const char* const kCategory = "dtpAutopage";

// The base64 form the logon takes: an encoded value as it stands, else the
// plain value encoded.
std::string passwordFrom(const dtpXMLElement& element, const wchar_t* encodedKey, const wchar_t* plainKey) {
  const std::wstring& encoded = element.getAttributeRef(encodedKey);
  if (!encoded.empty()) return dtpZOLTStringUtils::toUTF8(encoded);
  const std::string plain = dtpZOLTStringUtils::toUTF8(element.getAttributeRef(plainKey));
  // An empty plain value stays an empty string instead of going through the encoder.
  return plain.empty() ? std::string() : base64Encode(plain.data(), plain.size());
}

void logOn(const dtpXMLElement& setup) {
  int32_t proxyPort = 0;
  setup.getIntAttribute(L"prPN", proxyPort);
  dtpDBInterface::getInstance().authenticate(setup.getAttributeRef(L"dbIP"), setup.getAttributeRef(L"user"),
                                             passwordFrom(setup, L"encPass", L"pass"), setup.getAttributeRef(L"prIP"),
                                             proxyPort, setup.getAttributeRef(L"prUS"),
                                             passwordFrom(setup, L"encPrPW", L"prPW"));
}

// The presence of mountObject alone picks the mode. An object entry returns early, so its section
// range fields keep the values MountEntry gives them.
dtpAutoPlaceHandler2::MountEntry readMount(const dtpXMLElement& element) {
  dtpAutoPlaceHandler2::MountEntry entry;
  element.getAttribute(L"sectionID", entry.fSectionID);
  if (element.hasAttribute(L"mountObject")) {
    entry.fMode = dtpAutoPlaceHandler2::AUTOPAGE_OBJECT_POS_MOUNT;
    element.getIntAttribute(L"mountNth", entry.fMountNth);
    element.getObjectRefAttributes(L"mountObject", L"mountObjectType", entry.fMountObject);
    element.getIntAttribute(L"pageNumber", entry.fPageNumber);
    element.getDoubleAttribute(L"mountX", entry.fMountX);
    element.getDoubleAttribute(L"mountY", entry.fMountY);
    return entry;
  }
  entry.fMode = dtpAutoPlaceHandler2::AUTOPAGE_SECTION_RANGE_MOUNT;
  // Here -1 means that no bound was given, and toXML leaves such an attribute out. A mount with
  // mountNth 3 and no untilNth is held as 3 and -1 and written back without untilNth.
  entry.fMountNth = -1;
  entry.fUntilNth = -1;
  if (element.hasAttribute(L"mountNth")) element.getIntAttribute(L"mountNth", entry.fMountNth);
  if (element.hasAttribute(L"untilNth")) element.getIntAttribute(L"untilNth", entry.fUntilNth);
  element.getBoolAttribute(L"balancingAlreadyOn", entry.fBalancingAlreadyOn);
  element.getDoubleAttribute(L"startNodeXCoord", entry.fStartNodeX);
  element.getDoubleAttribute(L"startNodeYCoord", entry.fStartNodeY);
  element.getBoolAttribute(L"startNodeNewPage", entry.fStartNodeNewPage);
  element.getDoubleAttribute(L"startNodeGap", entry.fStartNodeGap);
  element.getBoolAttribute(L"balanceAfterPlace", entry.fBalanceAfterPlace);
  element.getBoolAttribute(L"specifyPlacePosition", entry.fSpecifyPlacePosition);
  element.getBoolAttribute(L"sectionTreeEnd", entry.fSectionTreeEnd);
  return entry;
}

}  // namespace

dtpAutoPlaceHandler2::Params::Params(const std::wstring& xml) {
  // The setup's passwords stay out of the log: the line shows the request
  // with their values masked.
  if (dtpLog::getInstance().isEnabled(kLogDebug, kCategory))
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "params XML value %ls\n", maskRequestPasswords(xml).c_str());
  dtpXMLElement root;
  root.parseTree(xml);
  // A root of another name leaves the fields at their defaults, and no logon takes place.
  if (root.name != getElementName()) return;

  root.getAttribute(L"processInternalID", fProcessInternalID);
  root.getAttribute(L"actualDocID", fActualDocID);
  root.getAttribute(L"V", fVersionID);
  root.getIntAttribute(L"firstPage", fFirstPage);
  // Page numbers start at 1, so 0 or -4 becomes 1.
  if (fFirstPage < 1) fFirstPage = 1;
  root.getBoolAttribute(L"flowFromPageTop", fFlowFromPageTop);
  root.getAttribute(L"actionType", fActionType);
  root.getAttribute(L"actionStage", fActionStage);
  root.getAttribute(L"beforePageInternalID", fBeforePageInternalID);
  root.getIntAttribute(L"reflowBoundaryPage", fReflowBoundaryPage);

  // 0 nothing yet, 1 after the setup (unmounts allowed), 2 after a mount.
  int stage = 0;
  // The stage never falls. For setup, unmount, mount, unmount it goes 1, 1, 2, 2 and the last
  // unmount is dropped; an unmount ahead of the setup is dropped as well.
  for (const dtpXMLElement& child : root.children) {
    if (child.name == L"VersionList") {
      const std::wstring& id = child.getAttributeRef(L"versionID");
      if (!id.empty()) fVersionIDs.push_back(id);
    } else if (child.name == L"setup") {
      // One logon per request: a second setup, or one that follows a mount, is skipped.
      if (stage != 0) continue;
      stage = 1;
      logOn(child);
    } else if (child.name == L"unmount") {
      if (stage != 1) continue;
      dtpZOLTObjectRef object;
      child.getObjectRefAttributes(L"object", L"objectType", object);
      // Objects are grouped by section in a set, so an object named twice counts once.
      // prepareToPerform needs both section and object to match.
      if (!object.isEmpty()) fUnmounts[child.getAttributeRef(L"sectionID")].insert(object);
    } else if (child.name == L"mount") {
      // A mount is accepted at any stage, even with no setup before it.
      stage = 2;
      fMounts.push_back(readMount(child));
    }
  }
}

std::wstring dtpAutoPlaceHandler2::Params::toXML() const {
  dtpXMLElement root;
  root.setName(getElementName());
  root.setAttribute(L"processInternalID", fProcessInternalID);
  root.setAttribute(L"actualDocID", fActualDocID);
  root.setAttribute(L"V", fVersionID);
  root.setIntAttribute(L"firstPage", fFirstPage);
  root.setIntAttribute(L"reflowBoundaryPage", fReflowBoundaryPage);
  // The root is written in two pieces, with the mount entries and the monitored log messages
  // between them.
  std::wstring text = root.toString(1) + L"\n";
  for (const MountEntry& entry : fMounts) {
    dtpXMLElement mount;
    mount.setName(L"mount");
    mount.setAttribute(L"sectionID", entry.fSectionID);
    if (entry.fMountNth != -1) mount.setIntAttribute(L"mountNth", entry.fMountNth);
    if (entry.fUntilNth != -1) mount.setIntAttribute(L"untilNth", entry.fUntilNth);
    text += L"\t" + mount.toString(0) + L"\n";
  }
  text += dtpLog::getInstance().getMonitoredMessages(false);
  text += root.toString(2) + L"\n";
  return text;
}

const std::wstring& dtpAutoPlaceHandler2::Params::getElementName() {
  static const std::wstring name = L"autopage2";
  return name;
}

// The flag tells a known name with an empty value from an unknown name.
std::pair<bool, std::wstring> dtpAutoPlaceHandler2::Params::getValue(const std::wstring& name) {
  if (name == L"actionType") return {true, fActionType};
  if (name == L"actionStage") return {true, fActionStage};
  return {false, L""};
}

int32_t dtpAutoPlaceHandler2::Params::setValue(const std::wstring&, const std::wstring&) { return 0; }
