#pragma once
// Finding the frames of one template section in a document: every frame
// placed for the section carries its "SID", lies on the seed's layer and keeps
// a source reference.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dtpZOLTObjectRef.h"

class dtpPageItem;

class AbstractSectionPartScanner {
 public:
  // All fields stay empty for a null seed.
  explicit AbstractSectionPartScanner(dtpPageItem* seed);
  virtual ~AbstractSectionPartScanner() = default;

  // True when the scanner keeps the part; otherwise the scan deletes it.
  virtual bool process(dtpPageItem* part) = 0;
  // Walks the root document of the seed. Without allParts only the copies:
  // parts whose object is set and is not the section's parent.
  void scan(bool allParts);

  dtpPageItem* item = nullptr;  // not owned
  int64_t sectionID = 0;
  std::wstring layerName;
  dtpZOLTObjectRef parentRef;
};

class PageItemLocationCalculator : public AbstractSectionPartScanner {
 public:
  using AbstractSectionPartScanner::AbstractSectionPartScanner;

  bool process(dtpPageItem* part) override;
  // The union over the seed's mounted items, or over its section's parts when
  // it has none. Zero bounds and false when nothing was found.
  bool calculate(double& left, double& top, double& right, double& bottom);
  bool calculate(const std::vector<dtpPageItem*>& items, double& left, double& top, double& right, double& bottom);

  bool first = true;
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;

 private:
  void widen(dtpPageItem* part);
};

class PageItemSectionPartCollector : public AbstractSectionPartScanner {
 public:
  using AbstractSectionPartScanner::AbstractSectionPartScanner;

  bool process(dtpPageItem* part) override;

  std::vector<std::unique_ptr<dtpPageItem>> parts;
};

std::vector<std::unique_ptr<dtpPageItem>> collectSectionParts(dtpPageItem* seed, bool allParts);
// True when the section has no parts; false for an item without a helper.
bool isLastSectionPart(const dtpPageItem* item);
