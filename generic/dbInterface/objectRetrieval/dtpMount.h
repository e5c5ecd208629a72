#pragma once
// How the server wants objects mounted on a page: the question (which object,
// in which version, where on the page, for which running process) and the
// answer (publication settings and one entry per object to mount).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dtpAssetDetail.h"
#include "dtpServiceResult.h"
#include "dtpVersionDetail.h"
#include "dtpZOLTObjectRef.h"

class dtpCachedDoc;

namespace dtpMount {

class Request {
 public:
  // One line for the logs; the previous request's errors are left out.
  std::wstring toString() const;

  dtpZOLTObjectRef object;
  // Its version object ID is sent; its context and workspace convert the
  // mount objects of the answer.
  dtpVersionDetail version;
  int64_t pageNumber = 0;
  int32_t nthOnPage = 0;
  int32_t column = 0;
  int32_t nthInColumn = 0;
  dtpZOLTObjectRef section;  // only its object ID is sent
  int32_t nthInSection = 0;
  std::wstring processInternalID;
  std::wstring previousRequestErrorMessages;
};

class Info {
 public:
  enum MountOption : int32_t { kMountOption1 = 1, kMountOption2 = 2, kNoMount = 3 };

  Info();
  // A copy never shares the template document: it starts without one.
  Info(const Info& other);
  Info& operator=(const Info& other);
  Info(Info&& other) noexcept;
  Info& operator=(Info&& other) noexcept;
  virtual ~Info();

  // "NO MOUNT" for an entry that mounts nothing.
  std::wstring toString() const;
  // Whether the two entries would mount differently; the mount option and the
  // template document take no part.
  bool differs(const Info& other) const;

  dtpZOLTObjectRef object;
  dtpAssetDetail mountObject;
  std::vector<std::wstring> scriptEventHandler;
  // An entry made from nothing mounts nothing.
  int32_t mountOption = kNoMount;
  int32_t mountPosition = 0;  // 1 to 7, else 0
  double mountGap = 0;
  int32_t overrideGapCalcMethod = 0;
  double overrideGap = 0;
  int32_t columnHandlingModel = 1;
  double balanceGap = 0;
  // Attached by the document cache, never by the server's answer.
  std::unique_ptr<dtpCachedDoc> templateDocument;
  double minFirstSplitSize = 0;
  double minLastSplitSize = 0;

 private:
  void copyFields(const Info& other);
};

class Response : public dtpServiceResult {
 public:
  std::wstring toString() const override;
  // Whether pagination may keep what it did: the spreads, continuation notes,
  // section end, justification and every entry agree. Status, minimum pages
  // and the section ID take no part.
  bool operator==(const Response& other) const;
  bool operator!=(const Response& other) const { return !(*this == other); }

  int32_t pubTemplateSpreadForLeftPage = 0;
  int32_t pubTemplateSpreadForRightPage = 0;
  int32_t continuationNotesSpread = 0;
  int32_t continuationNotesPosition = 0;
  int32_t sectionEndPageSide = 0;
  int32_t justifyOption = 0;
  std::vector<Info> mountInfos;
  int32_t minPages = 2;
  std::wstring docStoreSectionID;
};

}  // namespace dtpMount
