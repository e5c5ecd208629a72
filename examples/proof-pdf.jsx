#target indesign
// Proofs of documents made on a layout server: opens each document file named
// in ZOLT_PROOF (their paths, one a line; given by whoever runs it, with the
// work folder ZOLT_WORK) and prints it as one PDF, in that order:
// a line "pdf PAGES BASE64" per document, PAGES its page numbers joined by
// "-" (first and last).

var zolt = app.zoltLogicPlugin;
zolt.setPreference("PF", ZOLT_WORK + "/process/");
var files = ZOLT_PROOF.split("\n");
for (var i = 0; i < files.length; i++) {
  var doc = app.open(files[i]);
  var pages = doc.pages, first = pages[0].name, last = pages[pages.length - 1].name;
  print("pdf " + (first == last ? first : first + "-" + last) + " " + doc.exportPDF(""));
  doc.close();
}
