// The order in which a document conversion offers an object's values to the
// frames: by the length of all their texts and assets joined by ", ", every
// part counted, an empty one too.

#include <gtest/gtest.h>

#include <string>

#include "dtpAssetDetail.h"
#include "dtpAttributeValue.h"
#include "dtpConvertToZOLTLinksHandler.h"

namespace {

TEST(ConvertToLinksValueOrderTest, EveryPartIsJoinedWithItsSeparator) {
  // "", "ab" joins to ", ab": four characters, longer than "abc".
  dtpAttributeValue leadingEmpty(dtpAttribID(L"A"), L"", L"");
  leadingEmpty.values.push_back(L"ab");
  const dtpAttributeValue three(dtpAttribID(L"B"), L"abc", L"");
  EXPECT_TRUE(compareValueLengthDescending(leadingEmpty, three));
  EXPECT_FALSE(compareValueLengthDescending(three, leadingEmpty));

  // A value of one asset alone is the asset's text form, with no separator before it.
  dtpAttributeValue assetOnly;
  assetOnly.attribID = dtpAttribID(L"C");
  dtpAssetDetail asset;
  asset.assetRef = dtpZOLTObjectRef(L"4711", L"Image");
  asset.version = L"2";
  assetOnly.assets.push_back(asset);
  const std::size_t length = asset.toString().size();
  const dtpAttributeValue oneLonger(dtpAttribID(L"D"), std::wstring(length + 1, L'x'), L"");
  EXPECT_TRUE(compareValueLengthDescending(oneLonger, assetOnly));
  EXPECT_FALSE(compareValueLengthDescending(assetOnly, oneLonger));

  // A text and an asset: the asset follows the text with the separator.
  dtpAttributeValue textAndAsset(dtpAttribID(L"E"), L"t", L"");
  textAndAsset.assets.push_back(asset);
  const dtpAttributeValue sameLength(dtpAttribID(L"F"), std::wstring(length + 3, L'x'), L"");
  EXPECT_FALSE(compareValueLengthDescending(textAndAsset, sameLength));
  EXPECT_FALSE(compareValueLengthDescending(sameLength, textAndAsset));
}

}  // namespace
