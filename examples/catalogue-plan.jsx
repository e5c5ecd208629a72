#target indesign
// First step of an unattended catalogue run on a layout server: log on, mount
// the planned page of the garden section into a new document and save it to
// the server. Whoever runs it puts the server's address (ZOLT_SERVER), the
// folder of the product images (ZOLT_ASSETS) and a work folder (ZOLT_WORK)
// before this text; lines "summary KEY TEXT" report what was done.

var zolt = app.zoltLogicPlugin;
// Logs, caches and temporary files of this run stay in the work folder.
zolt.setPreference("PF", ZOLT_WORK + "/process/");
if (!zolt.connectToDatabase(ZOLT_SERVER, "admin", "admin"))
  throw new Error("cannot log on to " + ZOLT_SERVER);
// The product images lie here, not at the asset path the server names.
zolt.setPreference("AL", ZOLT_ASSETS);
zolt.setPreference("UDAP", "0");

// The planned page PP-FLAT-2 becomes a new document made from its
// publication template and saved in the document folder, its cells mounted.
var garden = zolt.mountPlannedPage("EN", "Main", "PP-FLAT-2", "Planned Page");
print("summary planned PP-FLAT-2: " + garden.pages.length + " page, " + garden.pageItems.length + " items");

// The page goes to the server with its page records (data choice 3).
if (!garden.saveToDatabase("EN", "SEC-GARDEN", "PublicationSection", 3))
  throw new Error("the garden page was not saved to the server");
print("summary items " + garden.pageItems.length);
print("summary pages " + garden.pages.length);
