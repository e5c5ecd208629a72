#pragma once
// The tagged-text iterator over a host story, read through a text helper:
// the story's XML elements named "ZOLT..." are reported as tags (their two
// U+FEFF markers and the text between), everything else goes through the
// matching of tags written as text. Positions are the story's text indices.

#include <memory>
#include <vector>

#include "ITextModel.h"
#include "InterfacePtr.h"
#include "dtpZOLTTextIterator.h"

class IIDXMLElement;
class dtpPageItemTextHelper;

class inZOLTTextIterator : public dtpZOLTTextIterator {
 public:
  // The helper is not owned and must outlive the iterator; none gives an
  // iterator that finds nothing.
  explicit inZOLTTextIterator(dtpPageItemTextHelper* textHelper);
  ~inZOLTTextIterator() override;

  int next() override;
  int64_t getTagStart() override;
  int64_t getPosition() override;
  // Characters back from the tag to the last of U+0016..U+0018, else all since the previous tag.
  int64_t getCharsBeforeTag() override;
  // Characters from the previous tag up to the first of U+0016..U+0018, else all.
  int64_t getCharsAfterPreviousTag() override;
  void setPosition(int64_t position) override;
  // Reads up to the story end less the characters from the position on, which
  // stay out of reach as the story grows.
  void setEnd(int64_t position) override;
  void setStart(int64_t position) override;
  void suspend() override;
  // Keeps the distance to the story end for -1.
  void resume(int64_t position) override;
  void advanceAndResume(int64_t count, int64_t position) override;
  // Whether the current tag is shown, that is not in overset text.
  bool currentInFrame() override;
  void advance(int64_t count) override;

  void createIterator(int64_t position);
  // Whether an element starts at the location; its name and attributes then
  // become the iterator's element and its markers the tag length.
  bool getXMLAtLocation(int64_t location);

  // The innermost text element whose range [start marker, end marker] holds
  // the index (one reference), or nil; the story's own element never answers.
  static IIDXMLElement* queryElemAtLocation(const ITextModel* model, TextIndex location);
  // The deepest descendant of the element whose range holds the location (one reference), or nil.
  static IIDXMLElement* iterateToLocation(const IIDXMLElement* element, TextIndex location);

 private:
  void deleteIterator();
  void moveTo(int64_t position);
  void countSpecialCharacters();

  dtpPageItemTextHelper* fTextHelper = nullptr;
  int64_t fLimit = 0;
  int64_t fStoryEnd = 0;
  int64_t fReserve = 0;
  int64_t fSavedPosition = 0;
  bool fFrameElementPending = false;
  int64_t fCharsBeforeTag = -1;
  int64_t fCharsAfterPreviousTag = -1;
  InterfacePtr<ITextModel> fModel;
  std::unique_ptr<TextIterator> fIterator;
  bool fReserveMode = false;
  // The story index of each character in the buffer: a surrogate pair is one
  // character but two indices.
  std::vector<int64_t> fBufferIndices;
};
