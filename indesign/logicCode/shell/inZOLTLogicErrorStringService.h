#pragma once
// The text of the logic plug-in's error codes, with the latest error the log wrote.

#include "ErrorStringService.h"
#include "inZOLTLogicErrorCodes.h"

constexpr uint32 kinZOLTLogicErrorStringServiceBoss = 0xA7A0B;
constexpr uint32 kinZOLTLogicErrorStringServiceImpl = 0xA7A0B;

class inZOLTLogicErrorStringService : public CErrorStringService {
 public:
  explicit inZOLTLogicErrorStringService(IPMUnknown* boss);
  PMString GetUserErrorString(ErrorCode code, int32 context = 0) override;
};
