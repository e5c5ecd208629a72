#pragma once
// Turns the generated records of an ObjectRetrievalWS reply into the system's
// own records. Runs while the call's SOAP context still holds the reply and
// copies everything it keeps. Assets marked for download are fetched here.

#include <string>
#include <vector>

#include "dtpAssetDetail.h"
#include "dtpAttributeValue.h"
#include "dtpContextID.h"
#include "dtpObjectDetail.h"
#include "dtpPagePlan.h"
#include "dtpTable.h"
#include "dtpWorkspaceID.h"
#include "dtpZOLTObjectRef.h"

class obj__AssetDetail;
class obj__AttributeValue;
class obj__CellMount;
class obj__ComplexTable;
class obj__ObjectDetail;
class obj__ObjectRef;
class obj__PageCell;
class obj__PagePlan;
class obj__PlanVariant;

class dtpObjectDetailConversion {
 public:
  // Required reply text: every byte 0x01 removed, then strict UTF-8 decoding
  // (invalid text gives the empty string).
  static std::wstring convertReplyText(const std::string& text);
  // Empty wire items are dropped; the others keep their order and stay even
  // when their conversion is empty.
  static std::vector<std::wstring> convertStringList(const std::vector<std::string>& texts);

  // Appends one record per item; a null item gives a default record.
  static void convertObjectDetailList(const std::vector<obj__ObjectDetail*>& items,
                                      std::vector<dtpObjectDetail>& details);
  static dtpObjectDetail convertObjectDetail(const obj__ObjectDetail* item);
  static dtpAssetDetail convertAssetDetail(const obj__AssetDetail* item, const dtpContextID& contextID,
                                           const dtpWorkspaceID& workspaceID, bool skipDownload);
  static dtpAttributeValue convertAttributeValue(const obj__AttributeValue* item, const dtpContextID& contextID,
                                                 const dtpWorkspaceID& workspaceID);
  static dtpTable convertTable(const obj__ComplexTable* item, const dtpContextID& contextID,
                               const dtpWorkspaceID& workspaceID);
  static dtpZOLTObjectRef convertObjectRef(const obj__ObjectRef* item);

  static dtpPagePlan convertPagePlan(const obj__PagePlan* item);
  static dtpPageCell convertPageCell(const obj__PageCell* item);
  static dtpCellMount convertCellMount(const obj__CellMount* item);
  static dtpPlanVariant convertPlanVariant(const obj__PlanVariant* item);

  // A reply whose objects or plan variants nest deeper than 256 levels, or
  // that reaches shared ones more than 1000 times again, is refused whole with
  // an error alert: a list call appends nothing, a single record is the
  // default one.
 private:
  // Fills `detail`, a fresh record: converting in place spares a record per object.
  static void convertObjectDetailWithin(const obj__ObjectDetail* item, dtpObjectDetail& detail);
  static dtpPlanVariant convertPlanVariantWithin(const obj__PlanVariant* item);

 public:

  // Day, month and year as read (two-digit years up to 49 in this century),
  // then the time; reading stops at the first unreadable part.
  static std::tm convertEditDate(const std::string& text);
  // The expected download size of an asset marked for download.
  static std::uint64_t expectedDownloadSize(const obj__AssetDetail& item);
};
