// No include guard: every part of the document helper includes it after its
// other includes, also when the parts are compiled in one batch.
// Every part of the helper reports under the helper's one source file, its log category.
#include "dtpLogFunctions.h"
#undef DTP_SRC
#define DTP_SRC "indesign/logicCode/inZOLTDocumentHelper.cpp", __LINE__, __func__
