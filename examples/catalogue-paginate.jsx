#target indesign
// First half of an unattended catalogue run on a layout server: log on, mount
// a planned page of the garden section into a new document, paginate the
// section of a hundred products run after run, and save the garden page to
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

// Each run paginates into a new document until its part is full, stores the
// part on the server and answers where the next run goes on.
function attribute(reply, name) {
  var found = new RegExp(" " + name + "=\"([^\"]*)\"").exec(reply);
  return found ? found[1] : "";
}
var firstPage = "1", mountNth = "", runs = 0;
while (mountNth != "100") {
  var request = "<autopage2 V=\"VER-AUTOPAGE\" firstPage=\"" + firstPage + "\">" +
                "<mount sectionID=\"SEC-AUTOPAGE\" balanceAfterPlace=\"1\"" +
                (mountNth ? " mountNth=\"" + mountNth + "\"" : "") + "/></autopage2>";
  var reply = zolt.xmlAction(request);
  runs++;
  var next = attribute(reply, "mountNth");
  if (next == "" || next == mountNth || runs > 50)
    throw new Error("a pagination run mounted nothing:\n" + reply);
  firstPage = attribute(reply, "firstPage");
  mountNth = next;
}
var paginated = Number(firstPage) - 1;
print("summary paginated SEC-AUTOPAGE: " + mountNth + " products on " + paginated + " pages in " + runs + " runs");

// The page goes to the server with its page records (data choice 3).
if (!garden.saveToDatabase("EN", "SEC-GARDEN", "PublicationSection", 3))
  throw new Error("the garden page was not saved to the server");
print("summary items " + (Number(mountNth) + garden.pageItems.length));
print("summary pages " + (paginated + garden.pages.length));
