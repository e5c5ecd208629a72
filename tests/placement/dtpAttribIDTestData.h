#pragma once
// The attribute ID shared by the ID and the ZOLTREF tests.

#include "dtpAttribID.h"

// Every part set, a distinct value per part.
inline dtpAttribID fullID() {
  dtpAttribID id(L"attr", 3, dtpDB_ID(L"tn"));
  id.setSourceRefID(L"sr", L"nf");
  id.setAttributeRefID(L"ar");
  id.getAttributeRefID().setTargetObject(dtpZOLTObjectRef(L"to", L"tot"));
  id.setTermProperty(4);
  id.setValueMode(2);
  id.setCompositeAttributeTypeID(L"cat");
  id.setCompositeAttributeObjectID(L"cao");
  return id;
}
