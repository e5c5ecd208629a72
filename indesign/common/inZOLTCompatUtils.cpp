/*
 * Forwards to host calls for the session, transforms and coordinate spaces, and adds small file
 * helpers and a search for paragraph styles. The file helpers turn wide paths into UTF-8 before
 * the POSIX calls. The style functions start from the style group manager of the given owner and
 * return kInvalidUID when nothing is found. Nothing is kept between calls, and failures are
 * reported through the return value, with an assert where a host interface is missing.
 */
#include "inZOLTCompatUtils.h"

#include <unistd.h>

#include <cstdio>

#include "IDocument.h"
#include "InterfacePtr.h"
#include "dtpLogFunctions.h"
#include "dtpZOLTStringUtils.h"
#include "inZOLTHostGlue.h"

namespace inZOLTCompatUtils {
ISession* getExecutionContextSession() { return GetExecutionContextSession(); }
// The leading :: selects the global function; without it the call would resolve to this one and
// recurse without end.
WideString toWideString(const std::wstring& text) { return ::toWideString(text); }

void transformInnerRectToPasteboard(const ITransform* item, PMRect* rect) { TransformInnerRectToPasteboard(item, rect); }
void transformInnerPointToPasteboard(const ITransform* item, PMPoint* point) { TransformInnerPointToPasteboard(item, point); }
void transformInnerRectToParent(const ITransform* item, PMRect* rect) { TransformInnerRectToParent(item, rect); }
void transformPasteboardRectToInner(const ITransform* item, PMRect* rect) { TransformPasteboardRectToInner(item, rect); }
void transformPasteboardPointToInner(const ITransform* item, PMPoint* point) { TransformPasteboardPointToInner(item, point); }
void transformPasteboardRectToParent(const ITransform* item, PMRect* rect) { TransformPasteboardRectToParent(item, rect); }

CoordinateSpace makeCoordinateSpaceKind2() { return CoordinateSpace{2, PMMatrix(1, 0, 0, 1, 0, 0)}; }
CoordinateSpace makeCoordinateSpaceKind0() { return CoordinateSpace{0, PMMatrix(1, 0, 0, 1, 0, 0)}; }
int32 getSetBoundsMode() { return 1; }
int32 getXMLContentType() { return 1; }

// Appends to a copy, so the caller's file keeps its own path.
FILE* openFile(const IDFile& file, const char* mode, const PMString* name) {
  IDFile target = file;
  if (name) FileUtils::AppendPath(&target, *name);
  return FileUtils::OpenFile(target, mode);
}

// The result is marked untranslatable because it is a path and not a string-table key.
PMString toPosixPath(const IDFile& file) {
  PMString path(FileUtils::FileURLToPosixPath(FileUtils::SysFileToFileURL(file)));
  path.SetTranslatable(false);
  return path;
}

// False also when the file does not exist, since unlink fails then too.
bool deleteFile(const std::wstring& path) { return ::unlink(dtpZOLTStringUtils::toUTF8(path).c_str()) == 0; }

// On POSIX an existing file at the new path is replaced without notice.
bool renameFile(const std::wstring& oldPath, const std::wstring& newPath) {
  return std::rename(dtpZOLTStringUtils::toUTF8(oldPath).c_str(), dtpZOLTStringUtils::toUTF8(newPath).c_str()) == 0;
}

// Goes through the descendants of the root group in the host's order and returns the first match,
// so of two styles with the same name in different groups the earlier one wins. A style that lacks
// one of the two interfaces ends the search with kInvalidUID.
UID getParaStyleUID(const IPMUnknown* owner, const PMString& name) {
  const std::wstring wanted = fromPMString(name);
  dtpLogCategoryMessage(DTP_SRC, 5, "inZOLTCompatUtils", "Searching for %ls\n", wanted.c_str());
  InterfacePtr<IStyleGroupManager> paraStyleGroupManager(owner, PMIID(IStyleGroupManager::kDefaultIID));
  if (!paraStyleGroupManager) {
    dtpSoftwareAssert(DTP_SRC, "paraStyleGroupManager");
    return kInvalidUID;
  }
  IStyleGroupHierarchy* styleHier = paraStyleGroupManager->GetRootHierarchy();
  if (!styleHier) {
    dtpSoftwareAssert(DTP_SRC, "styleHier");
    return kInvalidUID;
  }
  IDataBase* db = ::GetDataBase(owner);
  UIDList styles(db);
  styleHier->GetDescendents(&styles, PMIID(IStyleInfo::kDefaultIID));
  for (int32 i = 0; i < styles.Length(); ++i) {
    InterfacePtr<IStyleInfo> styleInfo(db, styles[i], PMIID(IStyleInfo::kDefaultIID));
    if (!styleInfo) {
      dtpSoftwareAssert(DTP_SRC, "styleInfo");
      return kInvalidUID;
    }
    if (styleInfo->GetName() == name) return styles[i];
    InterfacePtr<IStyleGroupHierarchy> styleHierForStyle(db, styles[i], PMIID(IStyleGroupHierarchy::kDefaultIID));
    if (!styleHierForStyle) {
      dtpSoftwareAssert(DTP_SRC, "styleHierForStyle");
      return kInvalidUID;
    }
    PMString path = styleHierForStyle->GetFullPath();
    if (path == name) return styles[i];
    std::wstring wide = fromPMString(path);
    // The host joins group and style names with U+E00B while callers may write a colon: the path
    // Body, U+E00B, Intro is compared as Body:Intro. A path without the separator needs no second
    // comparison.
    if (wide.find(L'\uE00B') != std::wstring::npos) {
      for (wchar_t& c : wide)
        if (c == L'\uE00B') c = L':';
      if (wide == wanted) {
        dtpLogCategoryMessage(DTP_SRC, 5, "inZOLTCompatUtils",
                              "Match found for style after replacing InDesign Style Group path separator: %ls\n",
                              wide.c_str());
        return styles[i];
      }
    }
    dtpLogCategoryMessage(DTP_SRC, 5, "inZOLTCompatUtils", "doesn't match style name %ls, path %ls\n",
                          fromPMString(styleInfo->GetName()).c_str(), fromPMString(path).c_str());
  }
  return kInvalidUID;
}

UID getDefaultParaStyleUID(const IPMUnknown* owner) {
  InterfacePtr<IStyleGroupManager> paraStyleNameTable(owner, PMIID(IStyleGroupManager::kDefaultIID));
  if (!paraStyleNameTable) {
    dtpSoftwareAssert(DTP_SRC, "paraStyleNameTable");
    return kInvalidUID;
  }
  return paraStyleNameTable->GetDefaultStyleUID();
}
}  // namespace inZOLTCompatUtils
