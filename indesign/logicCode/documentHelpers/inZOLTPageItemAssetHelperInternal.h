#pragma once
// Small host look-ups shared by the asset helper's sources.

#include <filesystem>
#include <string>

#include "CmdUtils.h"
#include "FileUtils.h"
#include "IGeometry.h"
#include "IPageItems.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "dtpLogFunctions.h"
#include "inZOLTHostGlue.h"
#include "inZOLTLogicUtils.h"

namespace inZOLTAssetFrame {
constexpr double kEdgeTolerance = 1e-8;

// With a name, a missing utility is reported under it.
template <class I>
InterfacePtr<I> queryUtils(const char* name = nullptr) {
  InterfacePtr<I> utils(static_cast<I*>(UtilsBoss::QueryUtils(PMIID(I::kDefaultIID))));
  if (!utils && name) dtpSoftwareAssert(DTP_SRC, name);
  return utils;
}

inline PMRect boundsIn(const UIDRef& item, int32 kind, int32 flag) {
  InterfacePtr<IGeometryUtils> geometryUtils(queryUtils<IGeometryUtils>());
  CoordinateSpace space;
  space.kind = kind;
  return geometryUtils->GetItemBounds(item, space, flag);
}

// Asset paths may use the host's ":" form, which the host resolves.
inline IDFile assetFile(const std::wstring& path) { return FileUtils::PMStringToSysFile(toPMString(path)); }

// Present: it can be read and is not empty.
inline bool fileIsPresent(const std::wstring& path) {
  std::error_code error;
  auto size = std::filesystem::file_size(std::filesystem::path(assetFile(path).path()), error);
  return !error && size != 0;
}

// noCommand (when given) tells a host without delete command from a failed deletion.
inline bool deleteItems(const UIDList& items, bool* noCommand = nullptr) {
  InterfacePtr<ICommand> deleteCmd(CmdUtils::CreateCommand(ClassID(kDeleteCmdBoss)));
  if (noCommand) *noCommand = !deleteCmd;
  if (!deleteCmd) {
    dtpSoftwareAssert(DTP_SRC, "deleteCmd");
    return false;
  }
  deleteCmd->SetItemList(items);
  return inZOLTLogicUtils::processCommand(deleteCmd);
}
}  // namespace inZOLTAssetFrame
