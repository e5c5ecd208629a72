/*
 * Renders the status as dtpServiceResult(OK); print adds a newline, toString does not.
 */
#include "dtpServiceResult.h"

#include <cwchar>

void dtpServiceResult::print(FILE* stream) const { std::fwprintf(stream, L"dtpServiceResult(%ls)\n", status.c_str()); }

std::wstring dtpServiceResult::toString() const { return L"dtpServiceResult(" + status + L")"; }
