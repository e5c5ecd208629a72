// The table-mount data of the two table events: a table, then what a script
// answers as "FilteredTable" XML (the two separated by a line "----"). Only
// what the events reach is driven: the record is built from a table, read as
// XML, and written back by scripts, once or again.
#include "FuzzSetup.h"
#include "dtpTableMount.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zfuzz::environment();
  const std::vector<std::string> parts = zfuzz::parts(data, size, 2);
  dtpTable table;
  table.fromXML(zfuzz::wideText(reinterpret_cast<const std::uint8_t*>(parts[0].data()), parts[0].size()));

  dtpTableMount::FilteredTable filtered(table);
  dtpTableMount::Request request(L"state", false, true, 200, 300, 280);
  for (std::size_t c = 0; c < table.fColumns.size() && c < 3; ++c) request.colWidths.push_back(50);
  for (std::size_t r = 0; r < table.fRows.size() && r < 3; ++r) request.rowHeights.push_back(12);
  dtpTableMount::Response reply;
  filtered.copyMountState(request, reply);
  filtered.toXML();

  if (parts.size() > 1) {
    const std::wstring answer =
        zfuzz::wideText(reinterpret_cast<const std::uint8_t*>(parts[1].data()), parts[1].size());
    // A script that writes its answer twice: the second reading starts again
    // from the complete table, with the first's filters.
    for (int round = 0; round < 2; ++round) {
      filtered.fromXML(answer);
      filtered.toXML();
      reply.fTable.toXML();
    }
  }
  zfuzz::endInput();
  return 0;
}
