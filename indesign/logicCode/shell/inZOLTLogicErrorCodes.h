#pragma once
// Codes the logic plug-in answers to scripts; their texts come from its error
// string service.

#include "HostTypes.h"

constexpr ErrorCode kZOLTLogicFailureError = 0xA7A00;
constexpr ErrorCode kZOLTLogicParameterError = 0xA7A01;
constexpr ErrorCode kZOLTLogicNoResultError = 0xA7A03;
