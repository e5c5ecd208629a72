#target indesign
// The desktop road, second half, after the server's data changed: the user
// logs on through the connect dialog again, opens the page saved by the first
// half (ZOLT_PAGE), reviews in the update dialog what changed on the server
// and applies it, saves the document to the server through its dialog and
// exports it as a PDF. Whoever runs it puts the server's address
// (ZOLT_SERVER), the folder of the product images (ZOLT_ASSETS), the work
// folder (ZOLT_WORK), the page's file (ZOLT_PAGE) and the folder for the
// pictures (ZOLT_PICTURES) before this text; lines "summary KEY TEXT" report
// what was done, lines "picture FILE" the pictures, the line "pdf BASE64" is
// the PDF.

var zolt = app.zoltLogicPlugin;
var ui = app.uiDriver;
zolt.setPreference("PF", ZOLT_WORK + "/process/");

// Steps queued for a dialog wait for the step that opens it; one that leaves
// them all waiting failed too (its dialog never opened).
var waiting = 0;
function step(what, answer) {
  var failures = ui.failures();
  if (answer !== "" || failures.length > 0)
    throw new Error(what + ": " + (answer !== "" ? answer : failures.join("; ")));
  var queued = ui.queued();
  if (queued > 0 && queued <= waiting) {
    var open = ui.title("front");
    throw new Error(what + ": " + (open !== "" ? "the dialog \"" + open + "\" is still open" : "no dialog opened") +
                    " and " + queued + " step(s) queued for the next one were not taken");
  }
  waiting = queued;
}
// A picture is reported once the step that draws it has run.
function pictureFile(name) {
  return ZOLT_PICTURES + "/" + name + ".png";
}

step("start-up", ui.idle());
step("the server's address", ui.setText("front", 0xA7B18, ZOLT_SERVER));
step("the user name", ui.setText("front", 0xA7B16, "admin"));
step("the password", ui.setText("front", 0xA7B17, "admin"));
// The log-on asks for a version again (this host keeps none between runs):
// the user chooses the catalogue's standard version, as in the first half.
var chooser = 4320, versions = 0xA7BD1;
step("opening the catalogue's versions",
     ui.queue("step", "expand tree row", chooser, versions, "Spring Catalogue 2027"));
step("choosing the standard version", ui.queue("step", "select tree rows", chooser, versions, "Standard"));
step("taking the version", ui.queue("press", chooser, 1));
step("logging on", ui.press("front", 1));
zolt.setPreference("AL", ZOLT_ASSETS);
zolt.setPreference("UDAP", "0");

var page = app.open(ZOLT_PAGE, true);
// How many placed pieces differ from the server, or that the check failed
// ("Error": the server's values could not be fetched, nothing was compared).
function differing(when) {
  var checked = page.xmlAction("<checkDBUpdate />");
  if (checked == "Error") return "the check against the server failed";
  var count = (checked.match(/<Attr /g) || []).length;
  return (count == 0 ? "no piece differs" : count == 1 ? "1 piece differs" : count + " pieces differ") + when;
}
print("summary desktop-changed " + differing(" from the server"));

// "Update from server" of the ZOLT menu: the dialog lists what differs; the
// user looks, chooses every item and applies.
step("opening the changed frame", ui.queue("step", "expand tree row", 3200, "0xA7BE0", "Frame: Price"));
step("opening its product", ui.queue("step", "expand tree row", 3200, "0xA7BE0",
                                     "Context: EN  Workspace: Main  Object: P-SHEARS  Type: Product"));
step("opening its attributes", ui.queue("step", "expand tree row", 3200, "0xA7BE0", "Attributes"));
step("opening the price", ui.queue("step", "expand tree row", 3200, "0xA7BE0", "Price"));
step("choosing every item", ui.queue("check", 3200, "0xA7B34", true));
step("the update dialog's picture", ui.queue("step", "snapshot", 3200, 0, pictureFile("update-dialog")));
step("applying the update", ui.queue("press", 3200, 1));
step("updating from the server", ui.step("choose action", "front", 0, "0xA7B1C"));
print("summary desktop-unchanged " + differing(" after the update"));
page.save(ZOLT_PAGE);
print("picture " + pictureFile("update-dialog"));

// "Save to server" of the ZOLT menu: the document with its page data, under
// the garden section, without a new version.
step("the data to save", ui.queue("pick", 3240, "0xA7B2A", "Document and page data"));
step("the catalogues", ui.queue("step", "expand tree row", 3240, "0xA7BE0", "Catalogues 2027"));
step("the catalogue", ui.queue("step", "expand tree row", 3240, "0xA7BE0", "Spring Catalogue 2027"));
step("the section", ui.queue("step", "select tree rows", 3240, "0xA7BE0", "Garden"));
step("no new version", ui.queue("check", 3240, "0xA7B2B", false));
step("the save dialog's picture", ui.queue("step", "snapshot", 3240, 0, pictureFile("save-dialog")));
step("saving", ui.queue("press", 3240, 1));
step("saving to the server", ui.step("choose action", "front", 0, "0xA7B20"));
print("picture " + pictureFile("save-dialog"));
print("pdf " + page.exportPDF(""));
