#pragma once
// An interactive button: a group that may show one server attribute as its URL.

#include "dtpPageItemGroup.h"

class dtpPageItemButtonHelper;

class dtpPageItemButton : public dtpPageItemGroup {
 public:
  // Takes over the three helpers, any of which may be null.
  dtpPageItemButton(dtpPageItemHelper* helper, dtpPageItemGroupHelper* groupHelper,
                    dtpPageItemButtonHelper* buttonHelper);
  ~dtpPageItemButton() override;

  dtpPageItemButtonHelper* getPageItemButtonHelper() const { return buttonHelper; }

  void setPageItemIDData(const dtpPageItemIDData& id) override;
  // 0 without a button helper.
  int applyToTemplate(dtpPlaceData& placeData, bool flag, dtpTemplateItemIDMap& itemMap, int* mountCount,
                      dtpTemplateItem* parent) override;
  void addUpdateQueries(dtpQueryHolder& queryHolder, const dtpUpdateOptions& options, bool flag) override;
  bool update(const dtpUpdateOptions& options) override;
  void addPageItemDataTo(dtpQueryHolder& queryHolder) override;
  dtpFrameUpdateData getUpdateData(dtpQueryHolder& queryHolder, bool writeback) override;
  bool compareFrameUpdateDataWithDB(dtpFrameUpdateData& updateData, dtpFrameUpdateItem& item,
                                    const dtpObjectDetail& objectDetail, bool withConversions) override;

  // Shows the linked attribute's value as the URL.
  void updateButton();

 protected:
  dtpPageItemButtonHelper* buttonHelper = nullptr;
};
