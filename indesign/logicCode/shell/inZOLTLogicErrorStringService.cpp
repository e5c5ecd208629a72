/*
 * Gives the host readable texts for the plug-in's error codes and adds the last logged error to
 * them. A code leads through the error table to a string key, and the key through the string
 * tables to its English text. The service object names the same error table to its base class,
 * which does the lookup; the override then translates the result and appends the detail. The
 * further string tables hold alert and report texts that are found by key and take no part in this
 * lookup.
 */
#include "inZOLTLogicErrorStringService.h"

#include "HostRegistry.h"
#include "dtpLog.h"
#include "inZOLTHostGlue.h"

namespace {
// Used both where the codes are registered and in the constructor. The two must agree, or the base
// class would look for the codes in another table.
constexpr int32 kErrorStringTable = 650;
}

ZHOST_IMPLEMENTATION(inZOLTLogicErrorStringService, kinZOLTLogicErrorStringServiceImpl);
ZHOST_CLASS(kinZOLTLogicErrorStringServiceBoss, "kinZOLTLogicErrorStringServiceBoss",
            {{PMIID(IErrorStringService::kDefaultIID), ImplementationID(kinZOLTLogicErrorStringServiceImpl)}});
ZHOST_SERVICE(zhost::ServiceKind::kErrorString, kinZOLTLogicErrorStringServiceBoss);
// A new error code needs a line here and a text under the same key in the string table that
// follows; with only the first, the key has nothing to resolve to.
ZHOST_ERROR_STRINGS(kErrorStringTable, {{kZOLTLogicFailureError, "0xa7a00kZOLTLogicFailureErrorKey"},
                                        {kZOLTLogicParameterError, "0xa7a00kZOLTLogicParameterErrorKey"},
                                        {kZOLTLogicNoResultError, "0xa7a00kZOLTLogicNoResultErrorKey"}});
ZHOST_STRINGS({{"0xa7a00kZOLTLogicFailureErrorKey", "The zoltlink operation failed"},
               {"0xa7a00kZOLTLogicParameterErrorKey", "A parameter of the zoltlink operation is missing or wrong"},
               {"0xa7a00kZOLTLogicNoResultErrorKey", "The zoltlink operation gave no result"}});
// The texts of the alerts that XML actions and script calls raise.
ZHOST_STRINGS({{"0xa7a00kZOLTAssetRelinkKey", "Relink assets"},
               {"0xa7a00kZOLTAssetRelinkDoneKey", "assets relinked"},
               {"0xa7a00kZOLTAssetRelinkErrKey", "These assets could not be relinked:"},
               {"0xa7a00kZOLTErrorSavingPageToDB", "The document could not be saved to the server"},
               {"0xa7a00kZOLTDocVersionMissmatch",
                "The revision of this document differs from the one on the server. Save it anyway?"},
               {"0xa7a00kZOLTUpdateProblemKey", "The update from the server failed"},
               {"0xa7a00kZOLTMountPageErrorStringKey", "The planned page could not be mounted or unmounted"},
               {"0xa7a00kZOLTLayerMismatchKey", "A layer holds content of another version"},
               {"0xa7a00kZOLTCompositeAttributeWriteBackNotSupported",
                "Values of composite attributes cannot be written back and are left out"},
               {"0xa7a00kZOLTRunningPlayBackKey", "Playback cannot start while playback or recording runs"}});
// The alerts of mounting planned pages and making documents from them. The
// layer texts are joined by single spaces with the versions and the layer:
// "Version V-NEW does not match the layer L which holds version V-OLD - ...".
ZHOST_STRINGS({{"0xa7a00kZOLTNoPublicationTemplateStringKey", "The planned page names no publication template"},
               {"0xa7a00kZOLTNoTemplateNotPlaced", "No template was found: nothing was placed"},
               {"0xa7a00kZOLTNoDataMountedKey", "Nothing was mounted: the template holds no content for the object"},
               {"0xa7a00kZOLTDocumentIsOpenKey", "A document of this name is open already"},
               {"0xa7a00kZOLTOverwriteExistingDocumentKey", "A document of this name exists. Replace it?"},
               {"0xa7a00kZOLTDifferentVersionOnLayer1Key", "Version"},
               {"0xa7a00kZOLTDifferentVersionOnLayer2Key", "does not match the layer"},
               {"0xa7a00kZOLTDifferentVersionOnLayer3Key", "which holds version"},
               {"0xa7a00kZOLTDifferentVersionOnLayer4Key", "- update everything on the layer to the new version?"},
               {"0xa7a00kZOLTDifferentVersionOnLayer4DKey", "- use the new version on the layer?"},
               {"0xa7a00kZOLTDifferentVersionOnLayer4EKey", "- the page is not mounted."}});
// The report of an update: each count follows its text directly.
ZHOST_STRINGS({{"0xa7a00kZOLTUpdatedItemsKey", "Updated from the server"},
               {"0xa7a00kZOLTUpdatedTextKey", "Text values: "},
               {"0xa7a00kZOLTUpdatedAssetsKey", "Images: "},
               {"0xa7a00kZOLTUpdatedTablesKey", "Tables: "},
               {"0xa7a00kZOLTUpdatedTemplateSectionsKey", "Template sections: "},
               {"0xa7a00kZOLTUpdatedRepeatAreasKey", "Repeat areas: "},
               {"0xa7a00kZOLTUpdatedAttributeGroupsKey", "Attribute groups: "}});

inZOLTLogicErrorStringService::inZOLTLogicErrorStringService(IPMUnknown* boss)
    : CErrorStringService(boss, PluginID(0xA7A00), kErrorStringTable) {}

// Without a last error the table text is returned as the base class gave it. With one, for example
// No connection, kZOLTLogicFailureError reads: The zoltlink operation failed (No connection). The
// detail is whatever the log holds at the time of the call; it is not matched against code.
PMString inZOLTLogicErrorStringService::GetUserErrorString(ErrorCode code, int32 context) {
  PMString text = CErrorStringService::GetUserErrorString(code, context);
  std::wstring lastError = dtpLog::getInstance().getLastError();
  if (!lastError.empty()) {
    // The key of the table entry must be resolved before text is appended to it.
    text.Translate();
    // Appended to the unresolved key, this would give 0xa7a00kZOLTLogicFailureErrorKey followed by
    // the detail, which is no entry of the string tables.
    text.Append(" (");
    text.Append(toPMString(lastError));
    text.Append(")");
  }
  return text;
}
