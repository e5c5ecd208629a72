// Every insertion of text into a story: plain text with one insert command,
// tagged text through the host's tagged-text import into a separate story
// whose content is pasted at the position, all in one sequence that is undone
// unless every step succeeded.
#include "CmdUtils.h"
#include "IInlineCmds.h"
#include "ILayout.h"
#include "ITaggedText.h"
#include "ITextAttributes.h"
#include "ITextModel.h"
#include "ITextModelCmds.h"
#include "InterfacePtr.h"
#include "PMString.h"
#include "ProgressBar.h"
#include "TaggedStringMerge.h"
#include "dtpLog.h"
#include "dtpLogFunctions.h"
#include "inZOLTCommandSequence.h"
#include "inZOLTHostGlue.h"
#include "inZOLTImportText.h"
#include "inZOLTLogicUtils.h"
#include "inZOLTPageItemBaseTextHelper.h"
#include "inZOLTSetTTExportPrefsCmd.h"
#include "inZOLTTextImportCmd.h"
#include "indtpZOLTUtils.h"

namespace {
constexpr const char* kTextImportSequenceKey = "0xa7a00kinZOLTLogicStringKeyTextImportCmd";

// Clamps instead of casting, so a position beyond the 32-bit range becomes the nearest limit:
// 3000000000 gives 2147483647, where a plain cast could wrap to a negative index.
TextIndex toIndex(int64_t value) {
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return TextIndex(value);
}

bool dynamicSettingSet(const char* name) { return !dtpLog::getInstance().getDynamicConfig(name).empty(); }

// The InterfacePtr takes over the reference to the new command and releases it on return. A null
// command is reported under role and counts as a failure, so callers can pass the creating call
// straight in.
bool processNew(ICommand* made, const char* role) {
  InterfacePtr<ICommand> cmd(made);
  if (!cmd) {
    dtpSoftwareAssert(DTP_SRC, role);
    return false;
  }
  return inZOLTLogicUtils::processCommand(cmd);
}

// Deletes the story the import made when the import sequence leaves, whatever
// happened after the import; a failed deletion fails the sequence.
class deletePageItemOnDestruct {
 public:
  // The guard writes through result when it is destroyed, so the bool must outlive it.
  // pasteImported passes on its caller's variable, which is how a failed deletion still reaches
  // textImportSequence after pasteImported has returned.
  deletePageItemOnDestruct(const UIDRef& item, bool* result) : fItem(item), fResult(result) {}
  deletePageItemOnDestruct(const deletePageItemOnDestruct&) = delete;
  deletePageItemOnDestruct& operator=(const deletePageItemOnDestruct&) = delete;
  ~deletePageItemOnDestruct() {
    InterfacePtr<ICommand> deleteCommand(CmdUtils::CreateCommand(ClassID(kDeleteStoryCmdBoss)));
    if (!deleteCommand) {
      dtpSoftwareAssert(DTP_SRC, "deleteCommand");
      return;
    }
    deleteCommand->SetItemList(UIDList(fItem));
    if (!inZOLTLogicUtils::processCommand(deleteCommand)) *fResult = false;
  }

 private:
  UIDRef fItem;
  bool* fResult;
};
// A new export preferences command; null (reported as role) when there is none.
InterfacePtr<ICommand> makePrefsCmd(const char* role, inZOLTSetTTExportPrefsCmd*& prefs) {
  InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kinZOLTSetTTExportPrefsCmdBoss));
  // prefs points into the command object itself, so it is usable just as long as the caller keeps
  // the returned InterfacePtr. textImportSequence needs that, because it reads the saved values
  // long after the command has run.
  prefs = dynamic_cast<inZOLTSetTTExportPrefsCmd*>(cmd.get());
  if (!prefs) {
    dtpSoftwareAssert(DTP_SRC, role);
    return InterfacePtr<ICommand>();
  }
  return cmd;
}
}  // namespace

bool inZOLTPageItemBaseTextHelper::setParaStyle(ITextModel* textModel, int64_t position, UID styleUID) {
  if (!textModel) return false;
  // Having no style is not a failure, so callers can pass a merge's first or last paragraph style
  // without testing it.
  if (styleUID == kInvalidUID) return true;
  InterfacePtr<ITextModelCmds> modelCmds(textModel, PMIID(ITextModelCmds::kDefaultIID));
  if (!modelCmds) {
    dtpSoftwareAssert(DTP_SRC, "textModelCmds");
    return false;
  }
  InterfacePtr<ICommand> cmd(modelCmds->ApplyStyleCmd(toIndex(position), 0, styleUID, ClassID(kParaAttrStrandBoss), true));
  return inZOLTLogicUtils::processCommand(cmd);
}

void inZOLTPageItemBaseTextHelper::addBreakChar(int64_t position, int64_t) {
  InterfacePtr<ITextModel> model(getTextModel());
  if (!model) return;
  InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(ClassID(kInsertBreakCharacterCmdBoss)));
  if (!cmd) {
    dtpSoftwareAssert(DTP_SRC, "cmd");
    return;
  }
  InterfacePtr<IRangeData> rangeData(cmd, PMIID(IRangeData::kDefaultIID));
  if (!rangeData) {
    dtpSoftwareAssert(DTP_SRC, "rangeData");
    return;
  }
  InterfacePtr<IIntData> intData(cmd, PMIID(IID_IBREAKCHARDATA));
  if (!intData) {
    dtpSoftwareAssert(DTP_SRC, "intData");
    return;
  }
  // Equal start and end name an insertion point and cover no text.
  rangeData->Set(toIndex(position), toIndex(position));
  intData->Set(kFrameBreakKind);
  cmd->SetItemList(UIDList(::GetUIDRef(model)));
  inZOLTLogicUtils::processCommand(cmd);
}

// Tagged text goes through fixed steps: switch the export preferences, insert a scaffold
// paragraph, export its formatting as a header, import header and text into a separate story,
// paste that story and remove the scaffold. A return before sequence.end() leaves the sequence
// unconfirmed, so the steps already taken are undone. Plain text is a single command and needs no
// sequence.
bool inZOLTPageItemBaseTextHelper::textImportSequence(int64_t position, const std::wstring& text, bool plainOnly,
                                                      uint64_t& insertedLength) {
  bool result = true;
  InterfacePtr<ITextModel> model(getTextModel());
  if (!model) return false;
  // Nothing is written to insertedLength here, so the caller's initial value stands.
  if (text.empty()) return true;
  inZOLTImportText scanned{text, false};
  prepareImportText(scanned);
  InterfacePtr<ITextModelCmds> modelCmds(model, PMIID(ITextModelCmds::kDefaultIID));
  if (!modelCmds) {
    dtpSoftwareAssert(DTP_SRC, "textModelCmds");
    return false;
  }
  if (plainOnly || !scanned.tagged) {
    // Text asked for unchanged keeps its markup as typed: the escapes added for
    // the tagged-text reader would land in the story as backslashes.
    const std::wstring& plain = scanned.tagged ? text : scanned.text;
    auto units = std::make_shared<WideString>(toWideString(plain));
    InterfacePtr<ICommand> insertCmd(modelCmds->InsertCmd(toIndex(position), units));
    if (!insertCmd) {
      dtpSoftwareAssert(DTP_SRC, "insertCmd");
      return false;
    }
    // The story counts UTF-16 units: a character beyond U+FFFF takes two.
    insertedLength = uint64_t(units->NumUTF16TextChars());
    return inZOLTLogicUtils::processCommand(insertCmd);
  }

  inZOLTCommandSequence sequence(PMString(kTextImportSequenceKey), true);
  inZOLTSetTTExportPrefsCmd* prefs = nullptr;
  InterfacePtr<ICommand> prefsCmd(makePrefsCmd("prefsCmd", prefs));
  // A failed switch inserts nothing, which is no success.
  if (!prefsCmd || !inZOLTLogicUtils::processCommand(prefsCmd)) return false;
  SuppressProgressBarDisplay noProgressBar(kTrue);
  // The merge is built before the scaffold goes in, because parsing the text yields the first
  // paragraph style that the scaffold is given below.
  TaggedStringMerge merge(scanned.text, model);
  // A paragraph of its own holding "x" carries the formatting of the position.
  result = processNew(modelCmds->InsertCmd(toIndex(position), std::make_shared<WideString>(u"\rx\r")), "insertCmd");
  // With position 10 the scaffold's returns stand at 10 and 12 and its "x" at 11. Styling that
  // paragraph before the export makes the header describe the text's own first style; without one,
  // the paragraph keeps the formatting it got on insertion.
  if (result && !setParaStyle(model, position + 1, merge.fFirstParaStyle)) result = false;
  if (result) {
    const std::wstring header = getFormattedText(::GetUIDRef(model), position + 1, position + 2);
    InterfacePtr<ICommand> importCmd(CmdUtils::CreateCommand(kinZOLTTextImportCmdBoss));
    if (!importCmd) {
      dtpSoftwareAssert(DTP_SRC, "importCmd");
      return false;
    }
    InterfacePtr<IinZOLTTextImportData> importCmdData(importCmd, PMIID(IinZOLTTextImportData::kDefaultIID));
    if (!importCmdData) {
      dtpSoftwareAssert(DTP_SRC, "importCmdData");
      return false;
    }
    importCmdData->setData(merge.getMergeInto(header), ::GetUIDRef(model));
    result = inZOLTLogicUtils::processCommand(importCmd);
    // Two outcomes come back: a returned false means a step could not be set up and ends the
    // import at once, while true leaves the verdict in result, which the story's deletion may also
    // have turned to false.
    if (result && !pasteImported(model, modelCmds, importCmdData->getTarget(), position, merge.fLastParaStyle,
                                 insertedLength, result))
      return false;
  }
  if (!dynamicSettingSet("leaveTaggedTextSet")) {
    inZOLTSetTTExportPrefsCmd* restoring = nullptr;
    InterfacePtr<ICommand> prefsCmd2(makePrefsCmd("prefsCmd2", restoring));
    if (!prefsCmd2) return result;
    restoring->restore = true;
    // The values to restore are held by the first command, so prefsCmd has to stay alive up to
    // this point.
    restoring->savedEncoding = prefs->savedEncoding;
    restoring->savedTagForm = prefs->savedTagForm;
    inZOLTLogicUtils::processCommand(prefsCmd2);
  }
  if (result) sequence.end();
  return result;
}

bool inZOLTPageItemBaseTextHelper::pasteImported(ITextModel* model, ITextModelCmds* modelCmds, const UIDRef& source,
                                                 int64_t position, UID lastParaStyle, uint64_t& insertedLength,
                                                 bool& result) {
  // Declared first, so it is destroyed last: the text model, scrap and commands below are released
  // before the story is deleted, whichever return is taken.
  deletePageItemOnDestruct sourceGuard(source, &result);
  InterfacePtr<ITextModel> sourceTextModel(source, PMIID(ITextModel::kDefaultIID));
  if (!sourceTextModel) {
    dtpSoftwareAssert(DTP_SRC, "sourceTextModel");
    return false;
  }
  int32 length = sourceTextModel->TotalLength();
  if (length < 3) {
    // Nothing came of the text: the scaffold goes again and nothing is inserted.
    insertedLength = 0;
    result = processNew(modelCmds->DeleteCmd(toIndex(position), 3), "deleteCmd");
    return true;
  }
  // The merged text, without the scaffold's "x" and the story's final return.
  std::shared_ptr<TextScrap> scrap = sourceTextModel->CopyRange(0, length - 2);
  // The paste goes behind the scaffold, so the scaffold's own positions stay valid for the
  // deletions. With position 10 the text lands at 13; deleting two characters at 11 moves it to
  // 11, and deleting the return at 10 moves it to 10, where it was asked for.
  InterfacePtr<ICommand> pasteCmd(scrap ? modelCmds->PasteCmd(toIndex(position + 3), scrap) : nil);
  if (!pasteCmd) {
    dtpSoftwareAssert(DTP_SRC, "pasteCmd");
    return false;
  }
  insertedLength = uint64_t(length - 2);
  result = inZOLTLogicUtils::processCommand(pasteCmd);
  if (result) {
    InterfacePtr<ICommand> deleteCmd(modelCmds->DeleteCmd(toIndex(position + 1), 2));
    if (!deleteCmd) {
      dtpSoftwareAssert(DTP_SRC, "deleteCmd");
      return false;
    }
    result = inZOLTLogicUtils::processCommand(deleteCmd);
  }
  if (result) {
    // Called while the leading return is still in the story, with exactly the range that the next
    // command deletes.
    adjustRangeForDelete(position, position + 1);
    InterfacePtr<ICommand> deleteCmd(modelCmds->DeleteCmd(toIndex(position), 1));
    if (!deleteCmd) {
      dtpSoftwareAssert(DTP_SRC, "deleteCmd");
      return false;
    }
    result = inZOLTLogicUtils::processCommand(deleteCmd);
  }
  int32 n = indtpZOLTUtils::asInt32(size_t(insertedLength));
  // position + n is the first place behind the inserted text, so this styles the paragraph in
  // which the insertion ends. It needs the scaffold gone, as the offset counts from the final
  // position.
  if (result && dynamicSettingSet("replaceStyleOverrides") && !setParaStyle(model, position + n, lastParaStyle))
    result = false;
  return true;
}
