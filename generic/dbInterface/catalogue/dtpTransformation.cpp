/*
 * Renders a transformation as text and orders two of them; print adds a line break to the one
 * toString already ends with.
 */
#include "dtpTransformation.h"

void dtpTransformation::print(FILE* stream) const { std::fprintf(stream, "%ls\n", toString().c_str()); }

std::wstring dtpTransformation::toString() const {
  return L"Transformation " + transformationID.getID() + L", " + name + L"\n";
}

int dtpTransformation::compare(const dtpTransformation& other) const {
  // A nonzero ID result decides at once.
  if (const int byID = dtpDB_ID::compareText(transformationID.getID(), other.transformationID.getID())) return byID;
  return dtpDB_ID::compareText(name, other.name);
}
