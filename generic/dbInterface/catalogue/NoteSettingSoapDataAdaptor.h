#pragma once
// One changed plan note of a written page.

#include <string>

#include "SoapDataAdaptor.h"
#include "dtpObjectWriteDetail.h"
#include "soapH.h"

class NoteSettingSoapDataAdaptor : public SoapDataAdaptor<dtpObjectWriteDetail::NoteSetting, objw__NoteSetting> {
 public:
  explicit NoteSettingSoapDataAdaptor(const dtpObjectWriteDetail::NoteSetting* source);
  void convert() override;

  std::string utf8NewText;
};
