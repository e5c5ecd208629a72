#pragma once
// Test seam of the catalogue services: sees the context of every call they
// make, before anything is sent.

#include <functional>

struct soap;

void dtpCatalogueCallHook(struct soap* soap);
// The function the hook calls, empty unless a test set one.
std::function<void(struct soap*)>& dtpCatalogueCallHookSlot();
// Defined by the tests.
void setCatalogueCallHookForTesting(std::function<void(struct soap*)> hook);
