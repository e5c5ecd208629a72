#pragma once
// The text of the logic plug-in's error codes, with the latest error the log wrote.

#include "ErrorStringService.h"

constexpr uint32 kinZOLTLogicErrorStringServiceBoss = 0xA7A0B;
constexpr uint32 kinZOLTLogicErrorStringServiceImpl = 0xA7A0B;
constexpr ErrorCode kZOLTLogicFailureError = 0xA7A00;
constexpr ErrorCode kZOLTLogicParameterError = 0xA7A01;
constexpr ErrorCode kZOLTLogicNoResultError = 0xA7A03;

class inZOLTLogicErrorStringService : public CErrorStringService {
 public:
  explicit inZOLTLogicErrorStringService(IPMUnknown* boss);
  PMString GetUserErrorString(ErrorCode code, int32 context = 0) override;
};
