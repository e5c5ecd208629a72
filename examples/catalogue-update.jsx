#target indesign
// Last step of an unattended catalogue run on a layout server, after the
// server's data changed: log on, open the garden page saved by the first step,
// check it against the server, bring it up to date, save it to the server
// again and export it as a PDF. Whoever runs it puts the server's address
// (ZOLT_SERVER), the folder of the product images (ZOLT_ASSETS), the work
// folder (ZOLT_WORK) and the document folder (ZOLT_DOCUMENTS) before this
// text; lines "summary KEY TEXT" report what was done, the line "pdf BASE64"
// is the PDF.

var zolt = app.zoltLogicPlugin;
zolt.setPreference("PF", ZOLT_WORK + "/process/");
if (!zolt.connectToDatabase(ZOLT_SERVER, "admin", "admin"))
  throw new Error("cannot log on to " + ZOLT_SERVER);
// The product images lie here, not at the asset path the server names.
zolt.setPreference("AL", ZOLT_ASSETS);
zolt.setPreference("UDAP", "0");

// The first step saved the page under the planned page's document name.
var garden = app.open(ZOLT_DOCUMENTS + "/GardenFlat_2.indd");

// What differs from the server, frame by frame: the placed value and the
// server's value of every changed attribute.
function changes(report) {
  var found = [], pattern = /<Attr ([^>]*)\/>/g, attr;
  while ((attr = pattern.exec(report)) !== null) {
    var placed = /dataValue="([^"]*)"/.exec(attr[1]), server = /dbValue="([^"]*)"/.exec(attr[1]);
    var id = /attribID="([^"]*)"/.exec(attr[1]);
    found.push((id ? id[1] : "?") + " " + (placed ? placed[1] : "") + " -> " + (server ? server[1] : ""));
  }
  return found;
}
// "Error" when the server's values could not be fetched: nothing was compared.
var checked = garden.xmlAction("<checkDBUpdate />"), before = changes(checked);
print("summary changed " + (checked == "Error" ? "the check against the server failed"
                             : before.length == 0 ? "no piece differs"
                             : before.length + (before.length == 1 ? " piece differs: " : " pieces differ: ") +
                                   before.join(", ")));

// Every attribute, asset and table of the page from the server.
if (!garden.update(true, true, true, false, [], [], [], false, true, false, false, false))
  throw new Error("the garden page was not updated");
checked = garden.xmlAction("<checkDBUpdate />");
var after = changes(checked);
print("summary unchanged " + (checked == "Error" ? "the check against the server failed"
                               : after.length == 0 ? "nothing differs any more" : after.join(", ")));

var saved = garden.xmlAction("<saveDocumentToDB sectionID=\"SEC-GARDEN\" dataChoice=\"3\" contextID=\"EN\" />");
print("summary saved " + saved);
print("pdf " + garden.exportPDF(""));
