#pragma once
// The application preferences: one value per short key of the element
// "ZOLTAPPDATA". A plain value record; the host keeps the one in force.

#include <cstdint>
#include <string>

class dtpXMLElement;

class dtpZOLTAppDataHolder {
 public:
  // Presentation source (SD).
  enum { USE_LOCAL = 0, USE_SERVER_DEFAULT = 1, USE_SERVER_RULES = 2 };

  std::wstring PF;            // process folder; empty means the default folder
  std::wstring TN;
  std::int32_t SD = USE_SERVER_DEFAULT;
  bool SC = true;
  bool GP = false;
  bool FS = true;
  double MG = 3.0;
  std::wstring TP;            // folder of local template documents
  std::int32_t CS = 0;        // size limit of the document cache
  std::wstring AL;            // local folder for assets
  bool PFV = true;
  bool EDN = false;
  std::wstring NL = L"Notes"; // notes layer
  std::wstring NC;
  bool SAD = false;
  std::wstring TKF;
  bool STFCP = false;
  std::wstring UN;            // user name of the last logon
  std::wstring S;             // server URL of the last logon
  std::wstring V;
  std::wstring DC;
  std::int32_t PV = 2;        // written as PO, AO, PT, AT, PL, AL
  bool PVSC = true;
  bool TF = true;
  bool ASVU = false;
  bool ASBDB = false;
  bool ARA = false;           // relink assets when a document is opened
  std::int32_t SA = 1;
  bool ST = true;
  bool SI = true;
  bool ISCS = false;
  bool ISFT = false;
  bool ISSD = false;
  bool SHTM = true;
  std::wstring HTC = L"Cyan";
  std::int32_t TMM = 1;
  bool UDAP = true;           // use the server's asset path when AL is empty
  std::int32_t MDCC = 0;
  bool SIDAN = false;
  std::int32_t STO = 900;     // SOAP time-out, seconds
  std::int32_t MSR = 5;       // maximum SOAP retries
  std::int32_t CTO = 900;     // HTTP connect and total time-out, seconds

  dtpZOLTAppDataHolder() = default;
  explicit dtpZOLTAppDataHolder(const std::wstring& xmlText);
  dtpZOLTAppDataHolder(const dtpZOLTAppDataHolder&) = default;
  dtpZOLTAppDataHolder& operator=(const dtpZOLTAppDataHolder&) = default;

  // All fields equal; an MG that is not a number never is.
  bool operator==(const dtpZOLTAppDataHolder& other) const = default;

  dtpXMLElement toXML() const;
  std::wstring toXMLString() const;
  void fromXML(const dtpXMLElement& element);
  void fromXMLString(const std::wstring& text);
  // A preferences file as written by the export: UTF-8 text of one
  // "ZOLTAPPDATA" element. False, and nothing read, for any other text.
  bool fromFileText(const std::string& bytes);

  // The value of one key as the written element holds it; false when the key
  // is not written (zero, false or empty).
  bool getPreference(const std::wstring& key, std::wstring& value) const;
  std::wstring getNotesLayerName() const;
  // PF, or the default process folder under the home folder.
  std::wstring getProcessFolder() const;
};
