#include "dtpZOLTAppDataHolder.h"

#include "dtpLogFunctions.h"
#include "dtpProcessFolder.h"
#include "dtpXMLElement.h"
#include "indtpZOLTUtils.h"

namespace {
const wchar_t* const kViewNames[] = {L"PO", L"AO", L"PT", L"AT", L"PL", L"AL"};

std::int32_t readInt(const dtpXMLElement& e, const wchar_t* key) {
  std::int32_t v = 0;
  return e.getIntAttribute(key, v);
}
bool readBool(const dtpXMLElement& e, const wchar_t* key) {
  bool v = false;
  return e.getBoolAttribute(key, v);
}
std::wstring readString(const dtpXMLElement& e, const wchar_t* key) {
  std::wstring v;
  return e.getAttribute(key, v);
}
}  // namespace

dtpZOLTAppDataHolder::dtpZOLTAppDataHolder(const std::wstring& xmlText) { fromXMLString(xmlText); }

dtpXMLElement dtpZOLTAppDataHolder::toXML() const {
  dtpXMLElement e;
  e.setName(L"ZOLTAPPDATA", true);
  e.setIntAttribute(L"CS", CS);
  e.setAttribute(L"PF", PF);
  e.setAttribute(L"TP", TP);
  e.setAttribute(L"TN", TN);
  e.setIntAttribute(L"SD", SD);
  e.setBoolAttribute(L"SC", SC);
  e.setBoolAttribute(L"GP", GP);
  e.setBoolAttribute(L"FS", FS);
  e.setDoubleAttribute(L"MG", MG);
  e.setAttribute(L"UN", UN);
  e.setAttribute(L"S", S);
  e.setAttribute(L"V", V);
  e.setAttribute(L"DC", DC);
  e.setAttribute(L"AL", AL);
  e.setBoolAttribute(L"PFV", PFV);
  e.setBoolAttribute(L"EDN", EDN);
  e.setAttribute(L"NL", NL);
  e.setAttribute(L"NC", NC);
  e.setAttribute(L"PV", PV >= 0 && PV <= 5 ? kViewNames[PV] : L"PT");
  e.setBoolAttribute(L"PVSC", PVSC);
  e.setBoolAttribute(L"SAD", SAD);
  e.setBoolAttribute(L"TF", TF);
  e.setAttribute(L"TKF", TKF);
  e.setBoolAttribute(L"STFCP", STFCP);
  e.setBoolAttribute(L"ASVU", ASVU);
  e.setBoolAttribute(L"ASBDB", ASBDB);
  e.setBoolAttribute(L"ARA", ARA);
  e.setIntAttribute(L"SA", SA);
  e.setBoolAttribute(L"ST", ST, true);
  e.setBoolAttribute(L"SI", SI, true);
  e.setBoolAttribute(L"ISCS", ISCS);
  e.setBoolAttribute(L"ISFT", ISFT);
  e.setBoolAttribute(L"ISSD", ISSD);
  e.setBoolAttribute(L"SHTM", SHTM);
  e.setAttribute(L"HTC", HTC);
  e.setIntAttribute(L"TMM", TMM);
  e.setBoolAttribute(L"UDAP", UDAP, true);
  e.setIntAttribute(L"MDCC", MDCC);
  e.setBoolAttribute(L"SIDAN", SIDAN);
  e.setIntAttribute(L"STO", STO);
  e.setIntAttribute(L"MSR", MSR);
  e.setIntAttribute(L"CTO", CTO);
  return e;
}

std::wstring dtpZOLTAppDataHolder::toXMLString() const { return toXML().toString(0); }

void dtpZOLTAppDataHolder::fromXML(const dtpXMLElement& e) {
  CS = readInt(e, L"CS");
  PF = readString(e, L"PF");
  TP = readString(e, L"TP");
  TN = readString(e, L"TN");
  std::int32_t sd = readInt(e, L"SD");
  if (sd == USE_LOCAL && indtpZOLTUtils::isServerMode()) {
    dtpLogMessage(DTP_SRC, kLogInfo,
                  "InDesign Server preference SD=\"0\" (Presentation Source = USE_LOCAL) ignored.                    "
                  "Valid values when running under InDesign Server are \"1\" (USE_SERVER_DEFAULT) or \"2\" "
                  "(USE_SERVER_RULES)");
  } else {
    SD = sd;
  }
  SC = readBool(e, L"SC");
  GP = readBool(e, L"GP");
  FS = readBool(e, L"FS");
  double mg = 0.0;
  MG = e.getDoubleAttribute(L"MG", mg);
  UN = readString(e, L"UN");
  S = readString(e, L"S");
  V = readString(e, L"V");
  DC = readString(e, L"DC");
  AL = readString(e, L"AL");
  PFV = readBool(e, L"PFV");
  EDN = readBool(e, L"EDN");
  NL = readString(e, L"NL");
  NC = readString(e, L"NC");
  std::wstring view = readString(e, L"PV");
  PV = 2;
  for (std::int32_t i = 0; i < 6; ++i)
    if (view == kViewNames[i]) PV = i;
  PVSC = readBool(e, L"PVSC");
  SAD = readBool(e, L"SAD");
  TF = readBool(e, L"TF");
  TKF = readString(e, L"TKF");
  STFCP = readBool(e, L"STFCP");
  ASVU = readBool(e, L"ASVU");
  ASBDB = readBool(e, L"ASBDB");
  ARA = readBool(e, L"ARA");
  SA = readInt(e, L"SA");
  if (e.hasAttribute(L"ST")) ST = readBool(e, L"ST");
  if (e.hasAttribute(L"SI")) SI = readBool(e, L"SI");
  ISCS = readBool(e, L"ISCS");
  ISFT = readBool(e, L"ISFT");
  ISSD = readBool(e, L"ISSD");
  SHTM = readBool(e, L"SHTM");
  HTC = readString(e, L"HTC");
  if (e.hasAttribute(L"TMM")) TMM = readInt(e, L"TMM");
  UDAP = e.hasAttribute(L"UDAP") ? readBool(e, L"UDAP") : AL.empty();
  MDCC = readInt(e, L"MDCC");
  if (e.hasAttribute(L"SIDAN")) SIDAN = readBool(e, L"SIDAN");
  STO = e.hasAttribute(L"STO") ? readInt(e, L"STO") : 900;
  MSR = e.hasAttribute(L"MSR") ? readInt(e, L"MSR") : 5;
  CTO = e.hasAttribute(L"CTO") ? readInt(e, L"CTO") : 900;
}

void dtpZOLTAppDataHolder::fromXMLString(const std::wstring& text) {
  dtpXMLElement e;
  e.parseElement(text);
  fromXML(e);
}

bool dtpZOLTAppDataHolder::getPreference(const std::wstring& key, std::wstring& value) const {
  dtpXMLElement e = toXML();
  if (!e.hasAttribute(key)) return false;
  e.getAttribute(key, value);
  return true;
}

std::wstring dtpZOLTAppDataHolder::getNotesLayerName() const { return NL.empty() ? L"Notes" : NL; }

std::wstring dtpZOLTAppDataHolder::getProcessFolder() const {
  if (!PF.empty()) return PF;
  std::wstring name = L"indesign";
  std::int32_t instance = getHostInstanceNumber();
  if (instance > 0) name += L"-" + std::to_wstring(instance);
  std::wstring folder = getUserFolder();
  appendPathComponent(folder, L"zolt-dtp");
  appendPathComponent(folder, name);
  appendPathComponent(folder, L"");
  return folder;
}
