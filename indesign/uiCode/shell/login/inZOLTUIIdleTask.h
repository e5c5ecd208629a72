#pragma once
// Keeps the OpenID Connect access token fresh: refreshes at half the shorter
// token lifetime and hands each new access token to the logic plug-in, until
// the logic plug-in refuses one.

#include <cstdint>

#include "inZOLTTokenRetriever.h"
#include "ui/IdleTask.h"

class inZOLTUIIdleTask : public CIdleTaskThread {
 public:
  // The task's interface on the session.
  static constexpr uint32 kDefaultIID = 0xA7B08;

  explicit inZOLTUIIdleTask(IPMUnknown* boss);
  const char* TaskName() override { return "inZOLTUIIdleTask"; }
  bool IsThreadDone() const override { return GetStatus() < 0; }
  void RunThread(int32 status) override;

  // Takes a copy of the login's token client and arms the task.
  void startRefresh(const inZOLTTokenRetriever& retriever);
  // Milliseconds until the next refresh for the client's state.
  static uint32 refreshDelay(const inZOLTTokenRetriever& retriever);

  // The task's own copy of the login's token client.
  inZOLTTokenRetriever retriever{{}, {}, {}, {}};
};
