#pragma once
// One entry of the server's conversion table of tagged text.

#include <cstdint>
#include <string>

#include "dtpServiceResult.h"

class dtpConvDetail : public dtpServiceResult {
 public:
  dtpConvDetail() = default;
  dtpConvDetail(const std::wstring& status, std::int32_t pubID, std::int64_t convNo, const std::wstring& name,
                const std::wstring& convStart, const std::wstring& convStop, bool wrapInTags)
      : dtpServiceResult(status),
        pubID(pubID),
        convNo(convNo),
        name(name),
        convStart(convStart),
        convStop(convStop),
        wrapInTags(wrapInTags) {}
  dtpConvDetail(const dtpConvDetail&) = default;
  dtpConvDetail& operator=(const dtpConvDetail&) = default;
  dtpConvDetail& operator=(dtpConvDetail&&) = default;

  // toString stays that of the result: only the status.
  void print(FILE* stream) const override;

  std::int32_t pubID = 0;
  std::int64_t convNo = 0;
  std::wstring name;
  std::wstring convStart;
  std::wstring convStop;
  bool wrapInTags = true;
};
