#pragma once
// Which items a page-item walk reports and which containers it enters. The
// caller owns the record and keeps it alive while an iterator reads it.

class dtpPageItemIteratorFilter {
 public:
  dtpPageItemIteratorFilter() = default;
  // The flags in their order, as walks name them.
  dtpPageItemIteratorFilter(bool textFrames, bool assetFrames, bool groups, bool tables, bool enterGroups,
                            bool layerTest, bool wholeTables, bool masterSpreads, bool allInlineItems,
                            bool directMembers)
      : textFrames(textFrames),
        assetFrames(assetFrames),
        groups(groups),
        tables(tables),
        enterGroups(enterGroups),
        layerTest(layerTest),
        wholeTables(wholeTables),
        masterSpreads(masterSpreads),
        allInlineItems(allInlineItems),
        directMembers(directMembers) {}

  bool textFrames = false;
  bool assetFrames = false;
  // Groups, multi-state objects and buttons.
  bool groups = false;
  // Tables used as items; also expands the tables and inline items of texts.
  bool tables = false;
  bool enterGroups = false;
  // Top-level items must also lie on a layer the host accepts.
  bool layerTest = false;
  // A table in text is reported once, as its table model.
  bool wholeTables = false;
  bool masterSpreads = false;
  // Also inline items in tagged ranges and in cell texts with cell origins.
  bool allInlineItems = false;
  // A multi-state object's members are its hierarchy children only.
  bool directMembers = false;
};
