#target indesign
// The desktop road, first half, as a person works at the layout host: the UI
// plug-in starts and its connect dialog logs on, the publication view shows
// the spring catalogue, and the garden section's sixth planned page becomes a new
// document through the panel's menu, saved as the file ZOLT_PAGE.
// Whoever runs it puts the server's address (ZOLT_SERVER), the folder of the
// product images (ZOLT_ASSETS), the work folder (ZOLT_WORK), the page's file
// (ZOLT_PAGE) and the folder for the pictures of the dialogs and panels used
// (ZOLT_PICTURES) before this text; lines "summary KEY TEXT" report what was
// done, lines "picture FILE" the pictures.

var zolt = app.zoltLogicPlugin;
var ui = app.uiDriver;
zolt.setPreference("PF", ZOLT_WORK + "/process/");

// A step of the user's: its failure ends the run, naming what was done.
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
function picture(target, name) {
  var file = ZOLT_PICTURES + "/" + name + ".png";
  step("the picture " + name, ui.snapshot(target, file));
  print("picture " + file);
}

// The connect dialog opens when the host is first idle after start-up.
step("start-up", ui.idle());
step("the server's address", ui.setText("front", 0xA7B18, ZOLT_SERVER));
step("the user name", ui.setText("front", 0xA7B16, "admin"));
step("the password", ui.setText("front", 0xA7B17, "admin"));
picture("front", "connect-dialog");
// With no version stored the log-on asks for one in the change-version
// dialog: the user opens the catalogue and chooses its standard version.
var chooser = 4320, versions = 0xA7BD1;
step("opening the catalogue's versions",
     ui.queue("step", "expand tree row", chooser, versions, "Spring Catalogue 2027"));
step("choosing the standard version", ui.queue("step", "select tree rows", chooser, versions, "Standard"));
var versionPicture = ZOLT_PICTURES + "/change-version.png";
step("the change-version dialog's picture", ui.queue("step", "snapshot", chooser, 0, versionPicture));
step("taking the version", ui.queue("press", chooser, 1));
step("logging on", ui.press("front", 1));
print("picture " + versionPicture);
// The product images lie here, not at the asset path the server names.
zolt.setPreference("AL", ZOLT_ASSETS);
zolt.setPreference("UDAP", "0");

var view = "panel 0xA7BDF", tree = 0xA7B2A;
step("showing the publication view", ui.step("show panel", view));
step("opening the catalogue", ui.step("expand tree row", view, tree, "Spring Catalogue 2027"));
step("opening the garden section", ui.step("expand tree row", view, tree, "Garden"));
step("choosing the sixth page", ui.step("select tree rows", view, tree, "6 - OK"));
// "Create a document from the plan" of the panel's menu.
step("making the page's document", ui.step("choose action", view, 0, "0xA7B4C"));
// The view's heading names the publication and the version chosen.
var viewPicture = ZOLT_PICTURES + "/publication-view.png";
var shown = ui.pictureTexts(view, viewPicture);
print("picture " + viewPicture);
for (var i = 0; i < shown.length; i++)
  if (shown[i].indexOf(" / ") >= 0) {
    print("summary heading " + shown[i]);
    break;
  }

var page = app.activeDocument;
var pages = page.pages.length;
print("summary mounted PP-FLAT-6: " + page.pageItems.length + " items on " + pages + (pages == 1 ? " page" : " pages"));
page.save(ZOLT_PAGE);
