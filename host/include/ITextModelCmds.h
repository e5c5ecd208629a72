#pragma once
// Commands that change a story (see "Text commands" in host/README.md). Each
// answers a new command (one reference) to process, or nil.

#include <memory>

#include "ICommand.h"
#include "ITextAttributes.h"
#include "ITextModel.h"

constexpr uint32 kInsertTextCmdBoss = 0x7F532;
constexpr uint32 kDeleteTextCmdBoss = 0x7F533;
constexpr uint32 kReplaceTextCmdBoss = 0x7F534;
constexpr uint32 kPasteTextCmdBoss = 0x7F535;
constexpr uint32 kApplyTextStyleCmdBoss = 0x7F536;
constexpr uint32 kApplyTextAttrCmdBoss = 0x7F537;

class ITextModelCmds : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x2FE;
  virtual ICommand* InsertCmd(TextIndex position, const std::shared_ptr<WideString>& text) = 0;
  virtual ICommand* DeleteCmd(TextIndex position, int32 length) = 0;
  virtual ICommand* ReplaceCmd(TextIndex position, int32 length, const std::shared_ptr<WideString>& text) = 0;
  virtual ICommand* PasteCmd(TextIndex position, const std::shared_ptr<TextScrap>& scrap) = 0;
  // strand: kParaAttrStrandBoss or kCharAttrStrandBoss; clearOverrides drops that strand's overrides in the range.
  virtual ICommand* ApplyStyleCmd(TextIndex position, int32 length, UID style, ClassID strand,
                                  bool clearOverrides = true) = 0;
  virtual ICommand* ApplyCmd(TextIndex position, int32 length, const AttributeBossList& overrides, ClassID strand) = 0;
};
