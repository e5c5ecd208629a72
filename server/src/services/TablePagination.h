#pragma once
// The stand-in's table-mount plug-in "paginate": splits a stored table into
// fragments (header rows, the next body rows, footer rows) from what the
// client reports of the part it placed. Its settings are the attributes of
// the root element of the table's mountPluginData (see server/README.md).

#include "soapH.h"

namespace zoltserver {

// Fills result (action, state, table) for one table-mount call about stored.
void paginateTable(struct soap* soap, const obj__ComplexTable& stored, const obj__TableMounted* mounted,
                   obj__TableMountedResponse& result);

}  // namespace zoltserver
