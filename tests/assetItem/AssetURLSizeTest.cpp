// The size an asset's transformation URL asks of an inline frame.

#include <gtest/gtest.h>

#include <string>

#include "dtpPageItemAsset.h"

TEST(AssetURLSizeTest, ReadsWidthAndHeightOfZoltURLsOnly) {
  struct Case {
    const char* name;
    std::wstring url;
    bool read;
    double width, height;  // as they are left, from 1 and 2
  };
  const Case cases[] = {
      {"both", L"zolt://asset?width=120&height=80", true, 120, 80},
      {"path is not read", L"zolt://any/thing?height=7.5", true, 1, 7.5},
      {"later one wins", L"zolt://a?width=3&width=4", true, 4, 2},
      {"other names ignored", L"zolt://a?w=1", false, 1, 2},
      {"no query", L"zolt://asset", false, 1, 2},
      {"empty", L"", false, 1, 2},
      {"scheme only, too short", L"zolt:/", false, 1, 2},
      {"other scheme", L"http://asset?width=120&height=80", false, 1, 2},
      {"scheme is case sensitive", L"ZOLT://asset?width=120", false, 1, 2},
      // Split at the last "=": the name is "width=a".
      {"name with equals", L"zolt://a?width=a=5", false, 1, 2},
      {"plus is a blank", L"zolt://a?width=+100+&height=1e2", true, 100, 100},
      {"empty parameters", L"zolt://a?&&width=9&", true, 9, 2},
      {"second question mark belongs to the value", L"zolt://a?x=?&height=3", true, 1, 3},
      // Each value is read as the number it begins with; one that makes no
      // frame edge (0 or less, no number, or more than the host holds) is left out.
      {"letters", L"zolt://a?width=abc&height=80", true, 1, 80},
      {"trailing text", L"zolt://a?width=120px", true, 120, 2},
      {"empty value", L"zolt://a?width=&height=", false, 1, 2},
      {"zero and negative", L"zolt://a?width=0&height=-5", false, 1, 2},
      {"no number that large", L"zolt://a?width=1e400", false, 1, 2},
      {"not finite", L"zolt://a?width=inf&height=nan", false, 1, 2},
      {"more than the host holds", L"zolt://a?width=1000001&height=1.7e308", false, 1, 2},
      {"large", L"zolt://a?width=100001&height=1e6", true, 100001, 1e6},
      {"a long URL", L"zolt://a?width=5&x=" + std::wstring(100000, L'x') + L"&height=6", true, 5, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double width = 1, height = 2;
    EXPECT_EQ(dtpPageItemAsset::parseAssetURLSize(width, height, c.url), c.read);
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
  }
}
