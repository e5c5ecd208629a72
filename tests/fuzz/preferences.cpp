// The stored preference set (ZOLTAPPDATA) as read from the preferences file
// and recorded sessions; written and read again it stays the same. A file's
// bytes that read as preferences read back the same from the file the export
// writes.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "FuzzSetup.h"
#include "dtpZOLTAppDataHolder.h"
#include "dtpZOLTStringUtils.h"

namespace {
// The record as a new one reads it back: a time-out, retry count or table
// option of 0 is not written and reads back as its default, by design (no
// retries is -1).
std::wstring writtenForm(dtpZOLTAppDataHolder record) {
  if (record.TMM == 0) record.TMM = 1;
  if (record.STO == 0) record.STO = 900;
  if (record.MSR == 0) record.MSR = 5;
  if (record.CTO == 0) record.CTO = 900;
  return record.toXMLString();
}

void expectSame(const std::wstring& written, const std::wstring& rewritten) {
  if (rewritten == written) return;
  std::fprintf(stderr, "written:   %s\nrewritten: %s\n", dtpZOLTStringUtils::toUTF8(written).c_str(),
               dtpZOLTStringUtils::toUTF8(rewritten).c_str());
  std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zfuzz::environment();
  const dtpZOLTAppDataHolder first(zfuzz::wideText(data, size));
  const dtpZOLTAppDataHolder second(first.toXMLString());
  expectSame(writtenForm(first), second.toXMLString());
  std::wstring value;
  first.getPreference(L"S", value);

  dtpZOLTAppDataHolder loaded;
  if (loaded.fromFileText(std::string(reinterpret_cast<const char*>(data), size))) {
    dtpZOLTAppDataHolder reloaded;
    if (!reloaded.fromFileText(dtpZOLTStringUtils::toUTF8(loaded.toXMLString()))) std::abort();
    expectSame(writtenForm(loaded), reloaded.toXMLString());
  }
  zfuzz::endInput();
  return 0;
}
