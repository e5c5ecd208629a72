#pragma once
// What the type-ahead search dialog shares with the structure view, the
// template panel and the image search: the matches of the text typed so far,
// the server paths to the chosen match and the path the user chose, and where
// to search. The dialog's observer runs the search on each keystroke through
// runSearch and draws its result list and paths tree from this state.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "dtpIntPath.h"
#include "dtpObjectDetail.h"
#include "dtpTypeAheadMatch.h"
#include "dtpTypeAheadRequest.h"
#include "dtpZOLTObjectRef.h"

class dtpTypeAheadSearchState {
 public:
  // One result of the object search dialog, owned by the state.
  class Result {
   public:
    virtual ~Result() = default;
    virtual std::wstring getText() const = 0;
  };
  // A result that is no more than its display text.
  class TextResult : public Result {
   public:
    explicit TextResult(std::wstring text) : text(std::move(text)) {}
    std::wstring getText() const override { return text; }

   private:
    std::wstring text;
  };

  // The dialog always asks for at most this many matches.
  static constexpr int32_t kResultLimit = 20;

  static dtpTypeAheadSearchState& getInstance();
  // Back to the state at load (defined with the tests).
  static void resetForTesting();

  int32_t getNumResults() const { return static_cast<int32_t>(results.size()); }
  // Empty for an index outside the results.
  std::wstring getResultText(int32_t index) const;
  void setSelectedResult(int32_t index) { selectedResult = index; }
  // By name, character code, a prefix first.
  void sortMatches();
  // Element by element by name, a prefix first.
  void sortPaths();

  // The minimum text length (1 for the whole server, 3 below an object, both
  // configurable in the log options), a positive limit and something to
  // search for.
  bool isSearchable(const dtpTypeAheadRequest& request) const;
  // Searches with the typed text and category flags of the request, below
  // searchUnder, asking for kResultLimit matches and keeping all the server
  // sends; asks the server only when isSearchable holds, otherwise empties
  // the matches.
  void runSearch(dtpTypeAheadRequest request);
  // The only match, or the match of the one selected row of the result list
  // (each row's path is [index]); empty otherwise. Empties selectedMatch.
  dtpTypeAheadMatch getSelectedMatch(const std::vector<dtpIntPath>& selectedRows);
  // Whether the dialog may be confirmed with these rows selected.
  bool canConfirm(std::size_t selectedRowCount) const;
  // Fetches every server path to the selected match below searchUnder when
  // on; empties them otherwise.
  void showPaths(bool on, const std::vector<dtpIntPath>& selectedRows);

  // The rows of the result list: the matches below the root, nothing deeper.
  int32_t getNumChildren(const dtpIntPath& path) const;
  // name(object ID of the last path element).
  static std::wstring getRowText(const dtpTypeAheadMatch& match);
  static std::wstring getIconName(const dtpTypeAheadMatch& match);

  std::vector<dtpTypeAheadMatch> matches;
  dtpTypeAheadMatch selectedMatch;
  std::vector<std::vector<dtpObjectDetail>> paths;
  std::vector<dtpObjectDetail> chosenPath;
  bool attributeSearch = true;
  dtpZOLTObjectRef searchUnder;
  int32_t selectedResult = -1;
  std::vector<std::unique_ptr<Result>> results;

 private:
  dtpTypeAheadSearchState() = default;
};
