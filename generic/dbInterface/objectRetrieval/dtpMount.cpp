/*
 * Gives the page mount request, its answer and the answer's entries their log texts, copy rules
 * and comparisons. Response::operator== walks the entries pairwise through Info::differs, and
 * Response::toString prints them through Info::toString. Both the copy constructor and the
 * assignment of Info go through copyFields, so a new field has to be added there, and to differs
 * as well when it affects mounting.
 */
#include "dtpMount.h"

#include <sstream>

#include "dtpCachedDoc.h"

namespace dtpMount {

std::wstring Request::toString() const {
  std::wostringstream out;
  out << L"Req: O=" << object.objectID << L" OT=" << object.objectTypeID << L" P=" << pageNumber << L" Pn="
      << nthOnPage << L" C=" << column << L" Cn=" << nthInColumn << L" S=" << section.objectID << L" Sn="
      << nthInSection << L" pID=" << processInternalID;
  return out.str();
}

// These members are defined here because destroying the unique_ptr needs the complete
// dtpCachedDoc, which the header only forward declares.
Info::Info() = default;
Info::~Info() = default;
Info::Info(Info&& other) noexcept = default;
Info& Info::operator=(Info&& other) noexcept = default;

Info::Info(const Info& other) { copyFields(other); }

Info& Info::operator=(const Info& other) {
  // Without this test an entry assigned to itself would lose its template document.
  if (this != &other) {
    copyFields(other);
    // The template held so far was attached for the old fields, so it goes when they are
    // overwritten.
    templateDocument.reset();
  }
  return *this;
}

// Leaves templateDocument to the callers: a copy-constructed entry has none yet, and an assigned
// one resets it.
void Info::copyFields(const Info& other) {
  object = other.object;
  mountObject = other.mountObject;
  scriptEventHandler = other.scriptEventHandler;
  mountOption = other.mountOption;
  mountPosition = other.mountPosition;
  mountGap = other.mountGap;
  overrideGapCalcMethod = other.overrideGapCalcMethod;
  overrideGap = other.overrideGap;
  columnHandlingModel = other.columnHandlingModel;
  balanceGap = other.balanceGap;
  minFirstSplitSize = other.minFirstSplitSize;
  minLastSplitSize = other.minLastSplitSize;
}

std::wstring Info::toString() const {
  if (mountOption == kNoMount) return L"NO MOUNT";
  std::wostringstream out;
  out << L"O=";
  if (object.isEmpty())
    out << L"'request'";
  else
    out << object.objectID << L"/" << object.objectTypeID;
  out << L" Mo=" << mountObject.name << L" Mt=" << mountOption << L" Pos=" << mountPosition << L" Gap=" << mountGap
      << L" Cal=" << overrideGapCalcMethod << L" Ovr=" << overrideGap << L" Chm=" << columnHandlingModel << L" Bgp="
      << balanceGap << L" split=" << minFirstSplitSize << L"/" << minLastSplitSize << L" script:";
  for (std::size_t i = 0; i < scriptEventHandler.size(); ++i) out << (i ? L", " : L"") << scriptEventHandler[i];
  return out.str();
}

// The mount object is compared by its own list of fields: of the reference type only the ID
// counts, and version, size and content are ignored, so a changed asset version alone makes no
// difference.
bool Info::differs(const Info& other) const {
  const dtpAssetDetail& mine = mountObject;
  const dtpAssetDetail& theirs = other.mountObject;
  return object != other.object || mine.referenceType.getID() != theirs.referenceType.getID() ||
         mine.assetRef != theirs.assetRef || mine.name != theirs.name || mine.relativePath != theirs.relativePath ||
         scriptEventHandler != other.scriptEventHandler || mountPosition != other.mountPosition ||
         mountGap != other.mountGap || overrideGapCalcMethod != other.overrideGapCalcMethod ||
         overrideGap != other.overrideGap || columnHandlingModel != other.columnHandlingModel ||
         balanceGap != other.balanceGap || minFirstSplitSize != other.minFirstSplitSize ||
         minLastSplitSize != other.minLastSplitSize;
}

std::wstring Response::toString() const {
  std::wostringstream out;
  out << L"Resp: Status=" << status << L" Left Spread=" << pubTemplateSpreadForLeftPage << L" Right Spread="
      << pubTemplateSpreadForRightPage << L" CN Spread=" << continuationNotesSpread << L" CN Position="
      << continuationNotesPosition << L" End Section Side=" << sectionEndPageSide << L" Justify=" << justifyOption
      << L" Min Pages=" << minPages << L" Doc Section ID=" << docStoreSectionID << L" #=" << mountInfos.size() << L"\n";
  for (const Info& info : mountInfos) out << std::wstring(12, L' ') << info.toString() << L"\n";
  return out.str();
}

bool Response::operator==(const Response& other) const {
  if (pubTemplateSpreadForLeftPage != other.pubTemplateSpreadForLeftPage ||
      pubTemplateSpreadForRightPage != other.pubTemplateSpreadForRightPage ||
      continuationNotesSpread != other.continuationNotesSpread ||
      continuationNotesPosition != other.continuationNotesPosition ||
      sectionEndPageSide != other.sectionEndPageSide || justifyOption != other.justifyOption ||
      mountInfos.size() != other.mountInfos.size())
    return false;
  // The lists are equally long here, so the index is valid for both. Order counts: two entries
  // that differ from each other make the answers unequal when swapped.
  for (std::size_t i = 0; i < mountInfos.size(); ++i)
    if (mountInfos[i].differs(other.mountInfos[i])) return false;
  return true;
}

}  // namespace dtpMount
