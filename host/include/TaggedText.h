#pragma once
// The host's tagged-text notation read into, and written from, a plain model of
// styled text (host/README.md, "Tagged text"). No document is involved.

#include <string>
#include <vector>

#include "HostTypes.h"

namespace zhost {

class ZHOST_API TaggedText {
 public:
  // A range [start, end) of the text with a style: a full path, groups joined
  // by U+E00B; empty for the default paragraph style.
  struct StyleRun {
    int32 start = 0;
    int32 end = 0;
    std::u16string style;
    bool operator==(const StyleRun&) const = default;
  };
  struct Hyperlink {
    std::u16string name;
    std::u16string destinationName;
    int32 destinationKey = 0;
    int32 start = 0;
    int32 length = 0;
    std::u16string characterStyle;
    bool operator==(const Hyperlink&) const = default;
  };
  struct Destination {
    std::u16string name;
    int32 key = 0;
    std::u16string url;
    bool hidden = false;
    bool operator==(const Destination&) const = default;
  };

  // The characters without the story's own final paragraph end; paragraphs end
  // with U+000D. One paragraph run per paragraph (the last one may be empty),
  // character runs only where a style is in force, neither overlapping.
  struct Content {
    std::u16string text;
    std::vector<StyleRun> paragraphs;
    std::vector<StyleRun> characters;
    std::vector<Hyperlink> hyperlinks;
    std::vector<Destination> destinations;
    // Styles the text defines, in order, each once.
    std::vector<std::u16string> paragraphStyles;
    std::vector<std::u16string> characterStyles;
  };

  enum Encoding : int32 { kUnicode = 0, kASCII = 1 };
  enum TagForm : int32 { kLongTags = 0, kShortTags = 1 };

  static constexpr size_t kMaxInput = size_t(4) << 20;
  static constexpr int kMaxDepth = 4;
  static constexpr size_t kMaxHyperlinks = 10000;

  // False, with a message naming the fault and its character offset, for text
  // outside the notation or its bounds; `content` is then left empty.
  static bool read(const std::u16string& input, Content& content, std::string& error);

  // The notation of the content with these preferences. Destinations are those
  // the hyperlinks use; style definitions those the runs use.
  static std::u16string write(const Content& content, int32 encoding, int32 tagForm);

  // The paragraph runs of a text of paragraphs all in one style.
  static std::vector<StyleRun> paragraphRuns(const std::u16string& text, const std::u16string& style = {});
};

}  // namespace zhost
