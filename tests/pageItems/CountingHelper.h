/*
 * Stands in for the ordinary helper and still passes the data on, so tests can count writes that
 * really happen.
 */
#pragma once

#include "inZOLTPageItemHelper.h"
#include "dtpZOLTPageItemDataHolder.h"

// Counts the link data it stores.
struct CountingHelper : inZOLTPageItemHelper {
  using inZOLTPageItemHelper::inZOLTPageItemHelper;
  void setZOLTPageItemData(const dtpZOLTPageItemDataHolder& data) override {
    ++stored;
    inZOLTPageItemHelper::setZOLTPageItemData(data);
  }
  int stored = 0;
};
