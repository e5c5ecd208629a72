#pragma once
// The changed plan notes of a written page.

#include <vector>

#include "SoapPointerArrayHolder.h"
#include "dtpObjectWriteDetail.h"
#include "soapH.h"

class NoteSettingSoapPointerArrayHolder
    : public SoapPointerArrayHolder<dtpObjectWriteDetail::NoteSetting, objw__NoteSetting> {
 public:
  // The list must outlive the holder.
  explicit NoteSettingSoapPointerArrayHolder(const std::vector<dtpObjectWriteDetail::NoteSetting>& notes);
};
