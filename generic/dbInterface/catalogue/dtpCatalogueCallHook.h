#pragma once
// Test seam of the catalogue services: sees the context of every call they
// make, before anything is sent.

#include <functional>

struct soap;

void setCatalogueCallHookForTesting(std::function<void(struct soap*)> hook);
void dtpCatalogueCallHook(struct soap* soap);
