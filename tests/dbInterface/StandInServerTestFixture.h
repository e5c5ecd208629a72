#pragma once
// Connection tests against the stand-in server: one server per suite, started
// before its first test and stopped after its last.

#include <gtest/gtest.h>

#include "ConnectionTestFixture.h"
#include "ZoltTestServer.h"

class StandInServerTestFixture : public ConnectionTestFixture {
 protected:
  static void SetUpTestSuite() {
    server = new ZoltTestServer();
    ASSERT_TRUE(server->start()) << server->startError();
  }
  static void TearDownTestSuite() {
    delete server;
    server = nullptr;
  }

  static inline ZoltTestServer* server = nullptr;
};
