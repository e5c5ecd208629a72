#pragma once
// Finds the story tags of a text one after another. The iterator is itself the
// element of its current tag: after a successful next() its name, attributes
// and content range are those of the tag found.
//
// A tag written as text begins with "<ZOLT". Nested tags are matched as a
// whole (the outermost tag with everything inside it); a self-closing tag
// closes at its "/>", a paired one at the '>' of its closing tag. Escaped tags
// ("\<" ... "/\>") are found as well. The host subclass walks a story instead
// of a string and also reports host-tagged elements.

#include <cstdint>
#include <deque>
#include <string>

#include "dtpXMLElement.h"

class dtpZOLTTextIterator : public dtpXMLElement {
 public:
  // What next() found.
  enum State { kNoTag = 0, kHostTag = 1, kTextTag = 2 };

  // Bounds of outside text, far above any real tag, that end the iteration
  // with an error: processing a found tag recurses once per nesting level, so
  // text nested without end overflowed the stack; and every character after a
  // name ending in the same letter compared the whole closing name, so a huge
  // name made the search quadratic.
  static constexpr std::size_t kMaxOpenTags = 256;
  static constexpr std::size_t kMaxTagNameLength = 256;

  explicit dtpZOLTTextIterator(const std::wstring& text = std::wstring());
  ~dtpZOLTTextIterator() override;

  virtual int next();
  virtual int64_t getTagStart();
  // Behind the current tag after a match.
  virtual int64_t getPosition();
  virtual void setTagLength(int64_t length);
  // Characters between the previous tag (or the start) and the current one.
  virtual int64_t getCharsBeforeTag();
  virtual int64_t getCharsAfterPreviousTag();
  virtual void setPosition(int64_t position);
  virtual void setEnd(int64_t end);
  virtual void setStart(int64_t position);
  // The story may change between suspend() and resume(); -1 resumes where it was.
  virtual void suspend();
  virtual void resume(int64_t position);
  virtual void advanceAndResume(int64_t count, int64_t position);
  virtual bool currentInFrame();
  virtual void advance(int64_t count);
  virtual int getState() const;
  // Stands the iterator on a tag of that form that the caller found itself.
  void setState(int state) { fState = state; }

  // Run after each character appended to the buffer: true when the buffer now
  // ends with a complete outermost tag, which is then parsed into the element.
  bool aSubStrMatch();

 protected:
  struct OpenTag {
    std::wstring closingName;  // "</" and the name; empty while the name is read
    std::size_t index = 0;     // of the tag's '<' in the buffer
    bool closing = false;      // closes at the next '>'
    bool openingComplete = false;
  };

  // Starts a new search: state, buffer, element and open tags emptied.
  void resetMatch();
  // Logs why the text cannot be read further and stops the search.
  void stopAtLimit(const char* what);

  int64_t fTagLength = 0;
  std::wstring fText;
  int64_t fEnd = 0;
  int64_t fPosition = 0;
  std::deque<OpenTag> fOpenTags;
  bool fHostTags = true;
  int fState = kNoTag;
  std::wstring fBuffer;
  // Set by stopAtLimit: the rest of this range is not read.
  bool fStopped = false;
};
