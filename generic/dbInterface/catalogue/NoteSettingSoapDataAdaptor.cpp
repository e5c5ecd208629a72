/*
 * Turns one note's ID, edges, status and optional new text into its SOAP form.
 */
#include "NoteSettingSoapDataAdaptor.h"

#include "dtpZOLTStringUtils.h"

// The text is converted here and kept as a member because the request points to it; the other
// fields are read from the source in convert.
NoteSettingSoapDataAdaptor::NoteSettingSoapDataAdaptor(const dtpObjectWriteDetail::NoteSetting* source)
    : SoapDataAdaptor(source), utf8NewText(dtpZOLTStringUtils::toUTF8(source->newText)) {}

void NoteSettingSoapDataAdaptor::convert() {
  delete soapData;
  soapData = new objw__NoteSetting();
  soapData->noteID = dtpZOLTStringUtils::toUTF8(source->noteID);
  soapData->l = source->left;
  soapData->t = source->top;
  soapData->r = source->right;
  soapData->b = source->bottom;
  soapData->status = source->status;
  // An unchanged note text is left out.
  if (!utf8NewText.empty()) soapData->newText = &utf8NewText;
}
