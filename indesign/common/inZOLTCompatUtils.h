#pragma once
// The host calls whose form differs between host versions, behind one set of functions.

#include <cstdio>
#include <string>

#include "FileUtils.h"
#include "IGeometry.h"
#include "ISession.h"
#include "PMString.h"
#include "WideString.h"

namespace inZOLTCompatUtils {
ISession* getExecutionContextSession();
WideString toWideString(const std::wstring& text);

void transformInnerRectToPasteboard(const ITransform* item, PMRect* rect);
void transformInnerPointToPasteboard(const ITransform* item, PMPoint* point);
void transformInnerRectToParent(const ITransform* item, PMRect* rect);
void transformPasteboardRectToInner(const ITransform* item, PMRect* rect);
void transformPasteboardPointToInner(const ITransform* item, PMPoint* point);
void transformPasteboardRectToParent(const ITransform* item, PMRect* rect);
// Kind 2 (inner) and kind 0 (pasteboard), each with the identity matrix.
CoordinateSpace makeCoordinateSpaceKind2();
CoordinateSpace makeCoordinateSpaceKind0();
int32 getSetBoundsMode();
int32 getXMLContentType();

// The file, with the name appended as a path element when given, opened with the mode; nil on failure.
FILE* openFile(const IDFile& file, const char* mode, const PMString* name = nullptr);
PMString toPosixPath(const IDFile& file);
bool deleteFile(const std::wstring& path);
bool renameFile(const std::wstring& oldPath, const std::wstring& newPath);

// A paragraph style of a workspace or document by name, or by group path with ":"; 0 when none.
UID getParaStyleUID(const IPMUnknown* owner, const PMString& name);
UID getDefaultParaStyleUID(const IPMUnknown* owner);
}  // namespace inZOLTCompatUtils
