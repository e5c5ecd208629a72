#pragma once
// The text import command: feeds tagged text to the host's tagged-text import
// provider, which makes a new story of it in the target's database; the
// command's data then names that story.

#include <string>

#include "ICommand.h"
#include "IinZOLTTextImportData.h"

extern const ClassID kinZOLTTextImportCmdBoss;  // 0xA7A02

class inZOLTTextImportData : public CPMUnknown<IinZOLTTextImportData> {
 public:
  explicit inZOLTTextImportData(IPMUnknown* boss);

  void setData(const std::wstring& text, const UIDRef& target) override;
  std::wstring getText() const override { return fText; }
  UIDRef getTarget() const override { return fTarget; }
  void setTargetRef(const UIDRef& target) override { fTarget = target; }

 private:
  std::wstring fText;
  UIDRef fTarget;
};

class inZOLTTextImportCmd : public Command {
 public:
  explicit inZOLTTextImportCmd(IPMUnknown* boss);

 protected:
  bool LowMemIsOK() const override { return false; }
  void Do() override;
  PMString* CreateName() override;
  void SetUpTarget() override;

 private:
  bool doImpl();
};
