/*
 * Converts the preferences record to and from the attributes of a single element, driven by one
 * table that ties each key to a member and its reading rules. Writing visits every row and leaves
 * out most zero, false and empty values, so reading has to decide per row what an absent key
 * means. The text and file loaders parse one tag and end in fromXML, while getPreference looks at
 * the result of toXML. Table order matters, because the UDAP rule uses the AL value read before
 * it.
 */
#include "dtpZOLTAppDataHolder.h"

#include <variant>

#include "dtpLogFunctions.h"
#include "dtpProcessFolder.h"
#include "dtpXMLElement.h"
#include "dtpZOLTStringUtils.h"
#include "indtpZOLTUtils.h"

namespace {
using Holder = dtpZOLTAppDataHolder;

// The index is the PV value, so 2 is PT. The bounds in write and fromXML are literal numbers and
// must change together with this list.
const wchar_t* const kViewNames[] = {L"PO", L"AO", L"PT", L"AT", L"PL", L"AL"};

// What reading does with a key the element does not hold.
enum class Missing {
  // Matches the setters that leave such values out: SC is true in a new holder, but an element
  // without SC means it was written as false.
  Clear,    // zero, false or empty
  Keep,     // the value in force stays
  Default,  // the value of a new holder
};

// Keys whose value is not plain text, number or flag.
enum class Rule { Plain, SD, PV, UDAP };

// The pointer type held in member picks the write and read overloads, so a field of a new type
// needs one of each.
struct Key {
  const wchar_t* name;
  std::variant<std::wstring Holder::*, std::int32_t Holder::*, bool Holder::*, double Holder::*> member;
  Missing missing = Missing::Clear;
  bool keepFalse = false;  // false is written as "0", not left out
  Rule rule = Rule::Plain;
};

// Every key, in the order in which it is written and read.
const Key kKeys[] = {
    {L"CS", &Holder::CS},
    {L"PF", &Holder::PF},
    {L"TP", &Holder::TP},
    {L"TN", &Holder::TN},
    {L"SD", &Holder::SD, Missing::Clear, false, Rule::SD},
    {L"SC", &Holder::SC},
    {L"GP", &Holder::GP},
    {L"FS", &Holder::FS},
    {L"MG", &Holder::MG},
    {L"UN", &Holder::UN},
    {L"S", &Holder::S},
    {L"V", &Holder::V},
    {L"DC", &Holder::DC},
    {L"AL", &Holder::AL},
    {L"PFV", &Holder::PFV},
    {L"EDN", &Holder::EDN},
    {L"NL", &Holder::NL},
    {L"NC", &Holder::NC},
    {L"PV", &Holder::PV, Missing::Clear, false, Rule::PV},
    {L"PVSC", &Holder::PVSC},
    {L"SAD", &Holder::SAD},
    {L"TF", &Holder::TF},
    {L"TKF", &Holder::TKF},
    {L"STFCP", &Holder::STFCP},
    {L"ASVU", &Holder::ASVU},
    {L"ASBDB", &Holder::ASBDB},
    {L"ARA", &Holder::ARA},
    {L"SA", &Holder::SA},
    {L"ST", &Holder::ST, Missing::Keep, true},
    {L"SI", &Holder::SI, Missing::Keep, true},
    {L"ISCS", &Holder::ISCS},
    {L"ISFT", &Holder::ISFT},
    {L"ISSD", &Holder::ISSD},
    {L"SHTM", &Holder::SHTM},
    {L"HTC", &Holder::HTC},
    {L"TMM", &Holder::TMM, Missing::Keep},
    {L"UDAP", &Holder::UDAP, Missing::Clear, true, Rule::UDAP},
    {L"MDCC", &Holder::MDCC},
    {L"SIDAN", &Holder::SIDAN, Missing::Keep},
    {L"STO", &Holder::STO, Missing::Default},
    {L"MSR", &Holder::MSR, Missing::Default},
    {L"CTO", &Holder::CTO, Missing::Default},
};

void write(dtpXMLElement& e, const Key& k, const std::wstring& v) { e.setAttribute(k.name, v); }
// PV is written as a name, so 0 becomes PO instead of being left out like other zero numbers. A
// value outside 0 to 5, say 7, is written as PT and reads back as 2.
void write(dtpXMLElement& e, const Key& k, std::int32_t v) {
  if (k.rule == Rule::PV)
    e.setAttribute(k.name, v >= 0 && v <= 5 ? kViewNames[v] : L"PT");
  else
    e.setIntAttribute(k.name, v);
}
void write(dtpXMLElement& e, const Key& k, bool v) { e.setBoolAttribute(k.name, v, k.keepFalse); }
// Only six significant digits survive: 3.1234567 reads back as 3.12346.
void write(dtpXMLElement& e, const Key& k, double v) { e.setDoubleAttribute(k.name, v); }

// A missing key reads as zero, false or empty.
void read(const dtpXMLElement& e, const wchar_t* key, std::wstring& out) { e.getAttribute(key, out); }
void read(const dtpXMLElement& e, const wchar_t* key, std::int32_t& out) { e.getIntAttribute(key, out); }
void read(const dtpXMLElement& e, const wchar_t* key, bool& out) { e.getBoolAttribute(key, out); }
void read(const dtpXMLElement& e, const wchar_t* key, double& out) { e.getDoubleAttribute(key, out); }
}  // namespace

// The member defaults apply first, then fromXML replaces them, so a text without SC ends with SC
// false while one without STO ends with 900.
dtpZOLTAppDataHolder::dtpZOLTAppDataHolder(const std::wstring& xmlText) { fromXMLString(xmlText); }

dtpXMLElement dtpZOLTAppDataHolder::toXML() const {
  dtpXMLElement e;
  e.setName(L"ZOLTAPPDATA", true);
  for (const Key& k : kKeys) std::visit([&](auto member) { write(e, k, this->*member); }, k.member);
  return e;
}

std::wstring dtpZOLTAppDataHolder::toXMLString() const { return toXML().toString(0); }

void dtpZOLTAppDataHolder::fromXML(const dtpXMLElement& e) {
  static const dtpZOLTAppDataHolder kNew;
  for (const Key& k : kKeys) {
    switch (k.rule) {
      case Rule::SD: {
        std::int32_t sd = 0;
        read(e, k.name, sd);
        // An absent SD also reads as 0, so in server mode it takes this branch too and the SD in
        // force stays.
        if (sd == USE_LOCAL && indtpZOLTUtils::isServerMode())
          dtpLogMessage(DTP_SRC, kLogInfo,
                        "InDesign Server preference SD=\"0\" (Presentation Source = USE_LOCAL) ignored.                    "
                        "Valid values when running under InDesign Server are \"1\" (USE_SERVER_DEFAULT) or \"2\" "
                        "(USE_SERVER_RULES)");
        else
          SD = sd;
        break;
      }
      case Rule::PV: {
        std::wstring view;
        read(e, k.name, view);
        // Stands when the key is missing or matches no name exactly.
        PV = 2;
        for (std::int32_t i = 0; i < 6; ++i)
          if (view == kViewNames[i]) PV = i;
        break;
      }
      // AL must already hold its new value here, which its earlier row in kKeys ensures.
      case Rule::UDAP:
        // Without UDAP the server's asset path serves when no local one is set.
        if (e.hasAttribute(k.name))
          read(e, k.name, UDAP);
        else
          UDAP = AL.empty();
        break;
      case Rule::Plain:
        std::visit(
            [&](auto member) {
              // Clear rows are read even when the key is absent, because the getter then resets
              // the member.
              if (k.missing == Missing::Clear || e.hasAttribute(k.name))
                read(e, k.name, this->*member);
              else if (k.missing == Missing::Default)
                this->*member = kNew.*member;
            },
            k.member);
        break;
    }
  }
}

void dtpZOLTAppDataHolder::fromXMLString(const std::wstring& text) {
  dtpXMLElement e;
  e.parseElement(text);
  fromXML(e);
}

bool dtpZOLTAppDataHolder::fromFileText(const std::string& bytes) {
  const std::wstring text = dtpZOLTStringUtils::fromUTF8(bytes);
  // Empty text from non-empty bytes counts as a failed conversion. This check and the name check
  // come before fromXML, so a false result leaves the holder unchanged.
  if (text.empty() && !bytes.empty()) return false;
  dtpXMLElement e;
  e.parseElement(text);
  if (e.name != L"ZOLTAPPDATA") return false;
  fromXML(e);
  return true;
}

// Gives the written form, so PV 2 yields PT and a false ST yields 0, while a false SC is not
// found. On false, value is left untouched.
bool dtpZOLTAppDataHolder::getPreference(const std::wstring& key, std::wstring& value) const {
  dtpXMLElement e = toXML();
  if (!e.hasAttribute(key)) return false;
  e.getAttribute(key, value);
  return true;
}

// NL can be empty despite its default, since reading an element without that key clears it.
std::wstring dtpZOLTAppDataHolder::getNotesLayerName() const { return NL.empty() ? L"Notes" : NL; }

std::wstring dtpZOLTAppDataHolder::getProcessFolder() const {
  if (!PF.empty()) return PF;
  std::wstring name = L"indesign";
  std::int32_t instance = getHostInstanceNumber();
  // Instance 2 gives indesign-2; zero or a negative number keeps the plain name.
  if (instance > 0) name += L"-" + std::to_wstring(instance);
  std::wstring folder = getUserFolder();
  appendPathComponent(folder, L"zolt-dtp");
  appendPathComponent(folder, name);
  appendPathComponent(folder, L"");
  return folder;
}
