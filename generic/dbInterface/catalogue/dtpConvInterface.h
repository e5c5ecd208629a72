#pragma once
// Client of the server's ConvWS: the conversion table of tagged text, read
// once per connection and kept until the connection changes.

#include <string>
#include <vector>

#include "Observer.h"
#include "dtpConvDetail.h"

class dtpConvInterface : public Observer {
 public:
  static dtpConvInterface& getInstance();
  // Drops the instance; the next getInstance builds and attaches a fresh one (tests only).
  static void resetForTesting();

  ~dtpConvInterface() override;
  void update(Subject* subject) override;

  // Reads the table when it is marked for reloading; a failed read is not
  // repeated before the next connection change.
  void loadCache();
  const std::vector<dtpConvDetail>& getConvDetailList();
  // The first entry of that name; the entry returned last when none has it.
  const dtpConvDetail& getConvDetail(const std::wstring& name);
  // Alerts when the table has no "lt" entry whose start text holds "\<".
  void checkConvTableSettings();

  bool isReloadNeeded() const { return needsReload; }

 private:
  dtpConvInterface();

  bool needsReload = true;
  std::vector<dtpConvDetail> convDetails;
  dtpConvDetail currentDetail;
};
