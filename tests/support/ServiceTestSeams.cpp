// What only the tests ask of the connection singleton, kept out of the
// plug-ins: the header declares it, the tests define it.
#include "dtpDBInterface.h"

void dtpDBInterface::clearConnection() { connection.reset(); }
