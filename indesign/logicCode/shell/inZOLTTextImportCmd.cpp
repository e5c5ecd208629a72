/*
 * Runs tagged text through the host's import provider. The text and a target go onto the command's
 * data interface first; SetUpTarget() takes the database from that target, and Do() turns the text
 * into a stream and imports it. The reference the provider returns then replaces the target in the
 * data, so the original target can't be read back after a run.
 */
#include "inZOLTTextImportCmd.h"

#include "CmdUtils.h"
#include "HostRegistry.h"
#include "ITaggedText.h"
#include "InterfacePtr.h"
#include "WideString.h"
#include "dtpLogFunctions.h"
#include "inZOLTHostGlue.h"
#include "inZOLTLogicUtils.h"

const ClassID kinZOLTTextImportCmdBoss{0xA7A02};

ZHOST_IMPLEMENTATION(inZOLTTextImportCmd, 0xA7A06);
ZHOST_IMPLEMENTATION(inZOLTTextImportData, 0xA7A07);
ZHOST_CLASS(0xA7A02, "kinZOLTTextImportCmdBoss",
            {{PMIID(ICommand::kDefaultIID), ImplementationID(0xA7A06)},
             {PMIID(IinZOLTTextImportData::kDefaultIID), ImplementationID(0xA7A07)}});

inZOLTTextImportData::inZOLTTextImportData(IPMUnknown* boss) : CPMUnknown(boss) {}

void inZOLTTextImportData::setData(const std::wstring& text, const UIDRef& target) {
  fText = text;
  fTarget = target;
}

inZOLTTextImportCmd::inZOLTTextImportCmd(IPMUnknown* boss) : Command(boss) {}

void inZOLTTextImportCmd::Do() {
  // Looks at the global error code before the import starts, so that an error left by earlier work
  // can be told from one raised here.
  inZOLTLogicUtils::chkSuccess(ErrorUtils::PMGetGlobalErrorCode(), "inZOLTTextImportCmd performed with error code set %d");
  if (!doImpl()) {
    ErrorUtils::PMSetGlobalErrorCode(kFailure);
    return;
  }
  // doImpl() answers true once the provider has been called, whatever came of it, so an error from
  // the import shows up only here.
  ErrorCode code = ErrorUtils::PMGetGlobalErrorCode();
  if (code != kSuccess) dtpLogMessage(DTP_SRC, kLogError, "inZOLTTextImportCmd said OK, but errorcode set %d", int(code));
}

bool inZOLTTextImportCmd::doImpl() {
  InterfacePtr<IinZOLTTextImportData> importData(this, PMIID(IinZOLTTextImportData::kDefaultIID));
  if (!importData) {
    dtpSoftwareAssert(DTP_SRC, "importData");
    return false;
  }
  // The provider reads UTF-16 in the machine's byte order.
  const std::u16string units = toWideString(importData->getText()).units();
  // The stream is given a pointer into units, which therefore has to outlive the import. The
  // length is in bytes, two for each UTF-16 unit: 10 units make 20 bytes, and a surrogate pair
  // counts as two units.
  auto stream = StreamUtil::CreatePointerStreamRead(reinterpret_cast<const char*>(units.data()), units.size() * 2);
  if (!stream) {
    dtpSoftwareAssert(DTP_SRC, "stream");
    return false;
  }
  InterfacePtr<IImportProvider> importProvider(CreateObject2<IImportProvider>(ClassID(kTaggedTextImportProviderBoss)));
  if (!importProvider) {
    dtpSoftwareAssert(DTP_SRC, "importProvider");
    return false;
  }
  // A doubtful answer is only logged; the import is tried all the same.
  if (importProvider->CanImportThisStream(stream.get()) != IImportProvider::kFullImport)
    dtpLogMessage(DTP_SRC, kLogError, "Import provider reports cannot fully import stream");
  UIDRef result;
  // A failed import leaves its error code set, which fails the command.
  importProvider->ImportThis(importData->getTarget().GetDataBase(), stream.get(), 0, &result, 0, 0);
  // Stored whether or not the import worked, so the error code has to be checked before the target
  // is used.
  importData->setTargetRef(result);
  return true;
}

void inZOLTTextImportCmd::SetUpTarget() {
  InterfacePtr<IinZOLTTextImportData> importData(this, PMIID(IinZOLTTextImportData::kDefaultIID));
  if (!importData) {
    dtpSoftwareAssert(DTP_SRC, "importData");
    return;
  }
  if (const UIDRef target = importData->getTarget(); target != UIDRef::gNull) SetTarget(target.GetDataBase());
}

PMString* inZOLTTextImportCmd::CreateName() { return new PMString("0xa7a00kinZOLTLogicStringKeyTextImportCmd"); }
