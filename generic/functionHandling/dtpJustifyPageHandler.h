#pragma once
// Vertical justification of what automatic pagination mounted on a page,
// column by column. A mount range is every frame of a column placed for the
// same mount object at the same position of the same section; the ranges are
// stacked from the column top (setting 0), from the column bottom (1), or
// spread evenly between the two (2). Frames of kinds 9 and 11 lower the
// usable column top; kinds 8 and 10 raise its bottom when the server's mount
// settings ask for it.

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dtpMount.h"
#include "dtpPagePlaceData.h"
#include "dtpZOLTPlaceDataHolder.h"

class dtpDocument;
class dtpPageItem;
class dtpZOLTPageItemDataHolder;

class dtpJustifyPageHandler {
 public:
  class MountRange {
   public:
    explicit MountRange(const dtpZOLTPlaceDataHolder& placeData) : placeData(placeData) {}

    // Moves the frames so that their top lies at y; answers their bottom.
    double setTop(double y);
    // Moves the frames so that their bottom lies at y; answers their top.
    double setBottom(double y);
    // The smallest top of the frames (0 without frames), measured once.
    double getTop() const;
    // Largest bottom minus smallest top; 0 without frames.
    double getHeight() const;
    void add(dtpPageItem* item);
    // Takes the frames of kinds 8 and 10 out; answers them.
    std::vector<dtpPageItem*> removeBottomItems();

    dtpZOLTPlaceDataHolder placeData;
    std::vector<dtpPageItem*> items;  // not owned
    bool hasBottomItems = false;

   private:
    double moveBy(double dy, bool answerBottom);
    mutable bool topKnown = false;
    mutable double cachedTop = 0;
  };

  // Measures the page and collects its mount ranges; the setting is the
  // caller's to apply through one of the passes.
  dtpJustifyPageHandler(dtpDocument& document, int32_t pageIndex, int32_t setting);
  ~dtpJustifyPageHandler();
  dtpJustifyPageHandler(const dtpJustifyPageHandler&) = delete;
  dtpJustifyPageHandler& operator=(const dtpJustifyPageHandler&) = delete;

  static std::wstring getActionName();
  // The XML action: justifies the pages from firstPage up to, not including,
  // endPage; "OK" or the pages' failure texts.
  static std::wstring perform(dtpDocument& document, const std::wstring& request);

  // The passes of the three settings; false when the page could not be measured.
  bool justifyTop();
  bool justifyBottom();
  bool distribute();

  void buildMountRanges();
  void reserveBottomItems();
  dtpMount::Response getRangeMountSettings(const MountRange& range, const dtpZOLTPageItemDataHolder& linkData,
                                           int32_t nthOnPage, uint64_t column, int32_t nthInColumn);
  // The server's gap of the range in points, else the default gap.
  double getRangeGap(const MountRange& range, int32_t nthOnPage, uint64_t column, int32_t nthInColumn);
  // Higher top first.
  static bool compareRanges(const MountRange& a, const MountRange& b);

  const dtpPagePlaceData& getPageData() const { return pageData; }
  const std::map<uint64_t, std::vector<MountRange>>& getColumnRanges() const { return columnRanges; }

 private:
  int32_t countRanges() const;

  dtpDocument& document;
  int32_t pageNumber = 0;
  dtpPagePlaceData pageData;
  bool pageDataValid = false;
  double defaultGap = 3.0;
  std::map<uint64_t, std::vector<MountRange>> columnRanges;
  std::list<std::unique_ptr<dtpPageItem>> items;
};

// Setting 0, 1 or 2 (any other moves nothing). Answers an empty text, or
// "Problem with page" when the page cannot be measured.
std::wstring justifyPage(dtpDocument& document, int32_t pageIndex, int32_t setting);
