#include "HostInternal.h"

namespace zhost {
void registerDocumentClasses() {}
}  // namespace zhost
