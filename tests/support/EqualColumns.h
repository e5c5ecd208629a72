#pragma once
// Column set-ups that pagination and page-justifying tests share.

#include <gtest/gtest.h>

#include "dtpDocumentHelper.h"
#include "dtpPagePlaceData.h"

// Gives the page n columns of equal width, 12 points apart, within its margins.
inline void setEqualColumns(dtpDocumentHelper& helper, int32_t pageIndex, int n) {
  dtpPagePlaceData page;
  ASSERT_TRUE(helper.getColumnData(page, pageIndex, false, {}));
  ASSERT_FALSE(page.columns.empty());
  const dtpPagePlaceData::Column whole = page.columns.front();
  const double width = (whole.right - whole.left - 12.0 * (n - 1)) / n;
  page.columns.clear();
  for (int i = 0; i < n; ++i) {
    dtpPagePlaceData::Column c = whole;
    c.left = whole.left + i * (width + 12.0);
    c.right = c.left + width;
    page.columns.push_back(c);
  }
  ASSERT_TRUE(helper.setColumns(pageIndex, page));
}
