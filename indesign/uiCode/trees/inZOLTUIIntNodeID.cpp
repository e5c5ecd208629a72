/*
 * Orders, streams and describes node IDs made of a tree type and an index path. Reading and
 * writing share one helper, so both directions keep the same layout. The tree type is not in the
 * stream, so an ID that is read keeps the type it was constructed with.
 */
#include "inZOLTUIIntNodeID.h"

#include "IPMStream.h"
#include "dtpLog.h"
#include "dtpLogFunctions.h"
#include "indtpZOLTUtilsSizes.h"

namespace {
constexpr const char* kIntNodeIDCategory = "inZOLTUIIntNodeID";

// Transfers the count and then the indices: path 3, 0 is written as 2, 3, 0. When reading, the old
// indices are dropped first, so the path is replaced and not extended.
void transferIntNodePath(IPMStream* stream, dtpIntPath& path) {
  if (!stream) return;
  int32 count = indtpZOLTUtils::asInt32(path.size());
  const bool reading = stream->IsReading();
  if (reading) path.indices.clear();
  stream->XferInt32(count);
  for (int32 i = 0; i < count; ++i) {
    // The -1 is only a placeholder for the stream to overwrite when reading.
    int32 value = std::size_t(i) < path.size() && !reading ? path[std::size_t(i)] : -1;
    stream->XferInt32(value);
    if (reading) {
      // A damaged count (up to 2^31) would otherwise append past the record's
      // end until memory runs out; the path holds what the record held.
      if (stream->HasError()) return;
      path.indices.push_back(value);
    }
  }
}
}  // namespace

int32 inZOLTUIIntNodeID::Compare(const NodeIDClass* other) const {
  if (!other) {
    dtpSoftwareAssert(DTP_SRC, "theNodeID");
    return 0;
  }
  if (dtpLog::getInstance().isEnabled(kLogFinest, kIntNodeIDCategory))
    dtpLogCategoryMessage(DTP_SRC, kLogFinest, kIntNodeIDCategory, "Compare 'this': %s with: %s\n",
                          GetDescription().GetUTF8String().c_str(), other->GetDescription().GetUTF8String().c_str());
  // The host compares only nodes of one tree, all of them ours.
  const auto* theirs = static_cast<const inZOLTUIIntNodeID*>(other);
  // Compared rather than subtracted, since the difference of two int32 values can overflow.
  if (treeType != theirs->treeType) return treeType < theirs->treeType ? -1 : 1;
  return dtpIntPath::compare(path, theirs->path);
}

void inZOLTUIIntNodeID::Write(IPMStream* stream) const {
  // The shared helper takes a path it may change, so this const method hands it a copy.
  dtpIntPath copy = path;
  transferIntNodePath(stream, copy);
}

void inZOLTUIIntNodeID::ReadWrite(IPMStream* stream) { transferIntNodePath(stream, path); }

PMString inZOLTUIIntNodeID::GetDescription() const {
  PMString text("inZOLTUIIntNodeID - tree type: ", PMString::kDontTranslateDuringCall);
  text.AppendNumber(treeType);
  text.Append(" Path: ");
  for (int32 index : path.indices) {
    text.AppendNumber(index);
    text.Append(", ");
  }
  return text;
}

// Same order as Compare, but strict, as sorts and ordered containers need: equal IDs answer false.
// Both nodes are checked to be ours before use.
bool inZOLTUIIntNodeIDLess(const NodeID& a, const NodeID& b) {
  const inZOLTUIIntNodeID* first = inZOLTUIIntNodeID::of(a);
  if (!first) {
    dtpSoftwareAssert(DTP_SRC, "nodeA");
    return false;
  }
  const inZOLTUIIntNodeID* second = inZOLTUIIntNodeID::of(b);
  if (!second) {
    dtpSoftwareAssert(DTP_SRC, "nodeB");
    return false;
  }
  if (first->getTreeType() != second->getTreeType()) return first->getTreeType() < second->getTreeType();
  return dtpIntPath::compare(first->getPath(), second->getPath()) < 0;
}

// The list is not cleared first, and after a false it still holds the paths appended before the
// failing node.
bool inZOLTUIIntNodeID::appendPaths(const NodeIDList& nodes, std::vector<dtpIntPath>& paths) {
  for (const NodeID& node : nodes) {
    const inZOLTUIIntNodeID* id = of(node);
    if (!id) {
      dtpSoftwareAssert(DTP_SRC, "nodeID");
      return false;
    }
    paths.push_back(id->getPath());
  }
  return true;
}
