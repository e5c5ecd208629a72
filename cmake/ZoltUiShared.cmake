# The files of the shared pieces that zoltlink-ui compiles in (see the
# top-level CMakeLists). Listed by name: a new file of the generic layer
# belongs to the logic side unless it is added here.
set(ZOLT_UI_SHARED_FILES
  generic/foundation/Observer.cpp
  generic/foundation/Subject.cpp
  generic/foundation/dtpConvertUTF.cpp
  generic/foundation/dtpLog.cpp
  generic/foundation/dtpLogClock.cpp
  generic/foundation/dtpLogFormatting.cpp
  generic/foundation/dtpLogFunctions.cpp
  generic/foundation/dtpLogRule.cpp
  generic/foundation/dtpLogTarget.cpp
  generic/foundation/dtpPerformance.cpp
  generic/foundation/dtpProcessFolder.cpp
  generic/foundation/dtpProcessFolderChange.cpp
  generic/foundation/dtpSoapTrafficLog.cpp
  generic/foundation/dtpXMLElement.cpp
  generic/foundation/dtpXMLElementIDs.cpp
  generic/foundation/dtpZOLTAppDataHolder.cpp
  generic/foundation/dtpZOLTStringUtils.cpp
  generic/dbInterface/connection/ConnectionStamp.cpp
  generic/dbInterface/connection/dtpCurlWrapper.cpp
  generic/dbInterface/connection/dtpCertificates.cpp
  generic/dbInterface/connection/dtpServiceResult.cpp
  generic/dbInterface/objectRetrieval/dtpAssetDetail.cpp
  generic/dbInterface/objectRetrieval/dtpAttributeValue.cpp
  generic/dbInterface/objectRetrieval/dtpObjectDetail.cpp
  generic/dbInterface/objectRetrieval/dtpVersionDetail.cpp
  generic/dbInterface/catalogue/dtpConvDetail.cpp
  generic/dbInterface/catalogue/dtpObjectWriteDetail.cpp
  generic/references/dtpCellOrigin.cpp
  generic/references/dtpDB_ID.cpp
  generic/references/dtpZOLTObjectRef.cpp
  generic/references/dtpTable.cpp
  generic/references/dtpTableGrid.cpp
  generic/references/dtpTableRules.cpp
  generic/placement/dtpAttribID.cpp
  generic/placement/dtpZOLTPageItemDataHolder.cpp
  generic/placement/dtpLineStyleMap.cpp
  generic/placement/dtpStoredRecord.cpp
  indesign/common/dtpPageItemIDData.cpp
  indesign/common/inZOLTHostGlue.cpp
  indesign/common/indtpZOLTUtilsAppData.cpp)
list(TRANSFORM ZOLT_UI_SHARED_FILES PREPEND ${CMAKE_SOURCE_DIR}/ OUTPUT_VARIABLE ZOLT_UI_SHARED_SOURCES)
