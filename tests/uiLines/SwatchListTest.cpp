// The front document's swatches listed in the order they were added, and no
// list without a front document.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HostTestFixture.h"
#include "IDocument.h"
#include "IPageItems.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "ui/ActiveContext.h"

namespace {
class SwatchListTest : public zhost::testing::HostTest {
 protected:
  // The pointer from QueryUtils is handed to the InterfacePtr, whose destructor releases it, so
  // callers hold no raw reference.
  static InterfacePtr<ISwatchUtils> swatchUtils() {
    return InterfacePtr<ISwatchUtils>(
        static_cast<ISwatchUtils*>(UtilsBoss::QueryUtils(PMIID(ISwatchUtils::kDefaultIID))));
  }
  // Swatch UIDs have meaning only within their own database, so db must be that of the document
  // the list came from.
  static std::vector<std::string> names(const ISwatchList* list, IDataBase* db) {
    std::vector<std::string> all;
    for (int32 i = 0; i < list->GetNumSwatches(); ++i) {
      InterfacePtr<IStringData> name(db, list->GetNthSwatchUID(i), PMIID(IStringData::kDefaultIID));
      // The "?" keeps a nameless swatch's position, so the comparison fails at that entry instead
      // of dereferencing a null name.
      all.push_back(name ? name->Get().GetUTF8String() : std::string("?"));
    }
    return all;
  }
};
}  // namespace

TEST_F(SwatchListTest, TheActiveListIsTheFrontDocumentsInTheOrderAdded) {
  ASSERT_TRUE(swatchUtils());
  // Asked before newDocument runs, as the empty result depends on there being no front document
  // yet.
  InterfacePtr<ISwatchList> none(swatchUtils()->QueryActiveSwatchList());
  EXPECT_FALSE(none) << "no front document, no list";

  IDataBase* first = zhost::Documents::newDocument("first").GetDataBase();
  for (const char* name : {"Red", "Black", "Paper"}) zhost::PageItems::addSwatch(first, name);
  IDataBase* second = zhost::Documents::newDocument("second").GetDataBase();
  zhost::PageItems::addSwatch(second, "Green");

  // The second document was created last, so finding Red, Black, Paper shows that the front
  // document decides, not the newest.
  ASSERT_TRUE(zhost::ui::setFrontDocument(first));
  InterfacePtr<ISwatchList> list(swatchUtils()->QueryActiveSwatchList());
  ASSERT_TRUE(list);
  EXPECT_EQ(names(list.get(), first), (std::vector<std::string>{"Red", "Black", "Paper"}));
  // Three swatches take indices 0 to 2; -1 and 3 are the nearest values outside.
  EXPECT_EQ(list->GetNthSwatchUID(-1), kInvalidUID);
  EXPECT_EQ(list->GetNthSwatchUID(3), kInvalidUID);

  ASSERT_TRUE(zhost::ui::setFrontDocument(second));
  InterfacePtr<ISwatchList> other(swatchUtils()->QueryActiveSwatchList());
  ASSERT_TRUE(other);
  EXPECT_EQ(names(other.get(), second), std::vector<std::string>{"Green"});
}
