/*
 * Checks that a holder's pointer list refers to the very objects its adaptors made, that each
 * adaptor converts once, and that those objects end with the holder. Made writes its text to the
 * shared destroyed list when it goes, so the test clears that list first and reads it only after
 * the holder's scope has closed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SoapPointerArrayHolder.h"

namespace {

std::vector<std::string> destroyed;

struct Made {
  std::string text;
  ~Made() { destroyed.push_back(text); }
};

class CountingAdaptor : public SoapDataAdaptor<std::string, Made> {
 public:
  using SoapDataAdaptor::SoapDataAdaptor;
  void convert() override {
    ++conversions;
    soapData = new Made{*source};
  }
  int conversions = 0;
};

class Holder : public SoapPointerArrayHolder<std::string, Made> {
 public:
  explicit Holder(const std::vector<std::string>& texts) {
    adaptors.reserve(texts.size());
    // The loop variable is a reference, so each adaptor gets the address of the caller's own
    // string. convert() reads through it later, which is why texts must outlive the holder.
    for (const auto& text : texts) adaptors.push_back(new CountingAdaptor(&text));
  }
};

}  // namespace

TEST(SoapPointerArrayHolderTest, PointsAtEachAdaptorsObjectMadeOnce) {
  destroyed.clear();
  std::vector<std::string> texts = {"a", "b", "c"};
  {
    Holder holder(texts);
    // An adaptor converted before the list is made is not converted again.
    holder.adaptors[1]->convert();
    std::vector<Made*>& first = holder.getSoapArray();
    ASSERT_EQ(first.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(first[i], holder.adaptors[i]->soapData);
      EXPECT_EQ(first[i]->text, texts[i]);
      EXPECT_EQ(static_cast<CountingAdaptor*>(holder.adaptors[i])->conversions, 1);
    }
    EXPECT_EQ(&holder.getSoapArray(), &first);
    EXPECT_EQ(static_cast<CountingAdaptor*>(holder.adaptors[0])->conversions, 1);
  }
  // The adaptors own the objects and go from the last to the first.
  EXPECT_EQ(destroyed, (std::vector<std::string>{"c", "b", "a"}));

  Holder empty(std::vector<std::string>{});
  EXPECT_TRUE(empty.getSoapArray().empty());
}
