/*
 * Sets the shared suppress tag on construction, clears it on destruction and dumps cache info
 * after each.
 */
#include "dtpCachedDocSuppress.h"

#include "dtpCachedDoc.h"

dtpCachedDocSuppress::dtpCachedDocSuppress(const std::wstring& tag) {
  dtpCachedDoc::suppressTag() = tag;
  dtpCachedDoc::dumpDocInfo(L"setSuppress");
}

dtpCachedDocSuppress::~dtpCachedDocSuppress() {
  dtpCachedDoc::suppressTag().clear();
  dtpCachedDoc::dumpDocInfo(L"removeSuppress");
}
