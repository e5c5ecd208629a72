#target indesign
// Second step of an unattended catalogue run on a layout server: log on and
// paginate the section of a hundred products run after run; every run stores
// the pages it made on the server. Whoever runs it puts the server's address
// (ZOLT_SERVER), the folder of the product images (ZOLT_ASSETS) and a work
// folder (ZOLT_WORK) before this text; lines "summary KEY TEXT" report what
// was done.

var zolt = app.zoltLogicPlugin;
zolt.setPreference("PF", ZOLT_WORK + "/process/");
if (!zolt.connectToDatabase(ZOLT_SERVER, "admin", "admin"))
  throw new Error("cannot log on to " + ZOLT_SERVER);
zolt.setPreference("AL", ZOLT_ASSETS);
zolt.setPreference("UDAP", "0");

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
print("summary items " + mountNth);
print("summary pages " + paginated);
