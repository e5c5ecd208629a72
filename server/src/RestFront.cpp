/*
 * Serves the REST and integration calls, each behind a credential check that addRoutes() wraps
 * around the handler. startExport() records a process under a new number; the status, attachment
 * and document download calls look it up by that number and build the export text from the record
 * on demand. The process table and the counters are shared between requests and used only under
 * the mutex. Other downloads come from the catalogue's objects or its data folder, while uploads
 * are checked and acknowledged but not stored.
 */
#include "RestFront.h"

#include "Catalogue.h"
#include "FormData.h"
#include "Router.h"
#include "TestControl.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

namespace zoltserver {

namespace {

HttpResponse methodNotAllowed(const std::string& allowed) {
  HttpResponse response = HttpResponse::text(405, "use " + allowed + "\n");
  response.setHeader("Allow", allowed);
  return response;
}

// A missing field and an empty one look alike here; callers that must tell them apart ask
// findPart() instead.
std::string field(const std::vector<FormPart>& parts, const std::string& name) {
  const FormPart* part = findPart(parts, name);
  return part ? part->value : std::string();
}

// Only plain names below the folder: no "..", ".", empty or hidden segments.
bool safeRelativePath(const std::string& path) {
  if (path.empty())
    return false;
  std::size_t pos = 0;
  // Running up to and including the end makes a trailing slash count: "a/" yields "a" and then an
  // empty segment, which is refused.
  while (pos <= path.size()) {
    std::size_t end = path.find('/', pos);
    if (end == std::string::npos)
      end = path.size();
    std::string segment = path.substr(pos, end - pos);
    if (segment.empty() || segment[0] == '.' || segment.find('\\') != std::string::npos ||
        segment.find('%') != std::string::npos)
      return false;
    pos = end + 1;
  }
  return true;
}

// A NUL byte would cut the name short in the file system's hands.
bool holdsNul(const std::string& name) {
  return name.find('\0') != std::string::npos;
}

// The regular file `relative` below `folder`; a symbolic link may lead
// elsewhere inside the folder, never out of it.
bool readFileInside(const std::string& folder, const std::string& relative, std::string& content) {
  namespace fs = std::filesystem;
  std::error_code error;
  // Both paths are resolved to their real location, links included, before they are compared; a
  // missing file already fails here.
  fs::path root = fs::canonical(folder, error);
  if (error)
    return false;
  fs::path file = fs::canonical(root / relative, error);
  if (error)
    return false;
  // Compares whole path components, not characters, so "/d/rest2/x" does not pass as lying inside
  // "/d/rest". The file must also go beyond the root, which rules out the folder itself.
  auto inside = std::mismatch(root.begin(), root.end(), file.begin(), file.end());
  if (inside.first != root.end() || inside.second == file.end())
    return false;
  // Not blocking on a FIFO; nothing but a regular file is read.
  int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0)
    return false;
  // Asks the open descriptor rather than the path, so the type checked belongs to the very file
  // that is read.
  struct stat status {};
  bool ok = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
  char chunk[16384];
  while (ok) {
    ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0) {
      // Zero is the end of the file; a negative count is a failure, and what was read until then
      // must not be used.
      ok = n == 0;
      break;
    }
    content.append(chunk, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return ok;
}

const char* const instancePrefix = "/restapi/bgpinstance/";

} // namespace

RestFront::RestFront(const Catalogue& catalogue) : catalogue_(catalogue), auth_(catalogue) {}

void RestFront::addRoutes(Router& router) {
  // Two wrappers are needed because pointers to const and non-const members are different types.
  // The handlers keep this object's address, so it must outlive their use by the router.
  auto guarded = [this](HttpResponse (RestFront::*member)(const HttpRequest&)) {
    return [this, member](const HttpRequest& request) {
      if (auto refusal = auth_.refusal(request))
        return *refusal;
      return (this->*member)(request);
    };
  };
  auto guardedConst = [this](HttpResponse (RestFront::*member)(const HttpRequest&) const) {
    return [this, member](const HttpRequest& request) {
      if (auto refusal = auth_.refusal(request))
        return *refusal;
      return (this->*member)(request);
    };
  };
  router.exact("/restapi/backgroundprocesses/Exporter", guarded(&RestFront::startExport));
  // These paths also match the "/restapi" prefix below, so the router has to prefer this route for
  // process requests to arrive.
  router.prefix("/restapi/bgpinstance", guarded(&RestFront::processInstance));
  router.prefix("/restapi", guardedConst(&RestFront::restFile));
  router.exact("/IntegrationAPI/documentdownload", guarded(&RestFront::documentDownload));
  router.exact("/IntegrationAPI/assetdownload", guardedConst(&RestFront::assetDownload));
  router.exact("/IntegrationAPI/fileupload", guardedConst(&RestFront::fileUpload));
  router.exact("/IntegrationAPI/documentupload", guarded(&RestFront::documentUpload));
}

HttpResponse RestFront::startExport(const HttpRequest& request) {
  if (request.method != "POST")
    return methodNotAllowed("POST");
  auto form = parseForm(request);
  if (!form)
    return HttpResponse::text(400, "the body is not a form\n");
  std::string assetID = field(*form, "assetID");
  static const std::string asset = "Asset";
  // The type is fixed, so an object with the same ID but another type does not count as an asset.
  const obj__ObjectDetail* stored = assetID.empty() ? nullptr : catalogue_.objects.find(assetID, &asset);
  if (!stored)
    return HttpResponse::text(404, "no asset " + assetID + "\n");

  std::lock_guard<std::mutex> lock(mutex_);
  std::string id = std::to_string(nextProcess_++);
  // The name is copied into the record, so later answers need no second lookup in the catalogue.
  processes_[id] = {assetID, ObjectStore::text(stored->name), field(*form, "context"),
                    field(*form, "workspace")};
  // Process 7 is announced as "/restapi/bgpinstance/7/status", the path that processInstance()
  // takes apart again.
  std::string location = instancePrefix + id + "/status";
  HttpResponse response = HttpResponse::text(201, location + "\n");
  response.setHeader("Location", location);
  return response;
}

HttpResponse RestFront::processInstance(const HttpRequest& request) {
  if (request.method != "GET")
    return methodNotAllowed("GET");
  // What follows the prefix is the number and the resource: "7/status" splits into "7" and
  // "status". A path that ends with the prefix leaves an empty number, which no process has, so
  // the answer is 404.
  std::string rest = request.path.size() > std::string(instancePrefix).size()
                         ? request.path.substr(std::string(instancePrefix).size())
                         : std::string();
  std::size_t slash = rest.find('/');
  std::string id = rest.substr(0, slash);
  std::string what = slash == std::string::npos ? std::string() : rest.substr(slash + 1);

  std::lock_guard<std::mutex> lock(mutex_);
  auto it = processes_.find(id);
  if (it == processes_.end())
    return HttpResponse::text(404, "no background process " + id + "\n");
  // A reference, not a copy, so that the poll count raised below lasts until the next request.
  Process& process = it->second;
  if (what == "status") {
    // The first poll finds the export still running, so callers see both answers.
    bool finished = process.polls++ > 0;
    std::string body = "<Process id=\"" + xmlEscape(id) + "\" Progress=\"" + (finished ? "100" : "50") + "\"" +
                       (finished ? " Finished=\"true\"" : "") + "/>\n";
    return HttpResponse::text(200, body, "application/xml; charset=utf-8");
  }
  // The output is served whatever the poll count, even before the first status call.
  if (what == "attachment/OUTPUTFILE")
    return HttpResponse::text(200, exportText(id, process), "application/xml; charset=utf-8");
  return HttpResponse::text(404, "no such resource: " + request.path + "\n");
}

// The asset ID, context and workspace came from a client's form, so they are escaped before they
// go into the XML.
std::string RestFront::exportText(const std::string& id, const Process& process) {
  return "<export process=\"" + xmlEscape(id) + "\" assetID=\"" + xmlEscape(process.assetID) + "\" context=\"" +
         xmlEscape(process.context) + "\" workspace=\"" + xmlEscape(process.workspace) + "\">" +
         xmlEscape(process.name) + "</export>\n";
}

HttpResponse RestFront::restFile(const HttpRequest& request) const {
  if (request.method != "GET")
    return methodNotAllowed("GET");
  // Nine is the length of "/restapi/". A shorter path leaves an empty name, which
  // safeRelativePath() refuses, so it ends in a 404.
  std::string relative = request.path.size() > 9 ? request.path.substr(9) : std::string();
  // The path keeps its percent escapes.
  if (holdsNul(relative) || relative.find("%00") != std::string::npos)
    return HttpResponse::text(400, "a file name holds a NUL byte\n");
  std::string content;
  // The name is checked before the disk is touched, and both failures give the same answer.
  if (!safeRelativePath(relative) || !readFileInside(catalogue_.dataDir() + "/rest", relative, content))
    return HttpResponse::text(404, "no such resource: " + request.path + "\n");
  bool xml = relative.size() > 4 && relative.compare(relative.size() - 4, 4, ".xml") == 0;
  return HttpResponse::text(200, content,
                            xml ? "application/xml; charset=utf-8" : "application/octet-stream");
}

HttpResponse RestFront::documentDownload(const HttpRequest& request) {
  if (request.method != "POST")
    return methodNotAllowed("POST");
  auto form = parseForm(request);
  if (!form || !findPart(*form, "bgProcessID"))
    return HttpResponse::text(400, "bgProcessID missing\n");
  std::string id = field(*form, "bgProcessID");
  // Held until the text is built, since the record belongs to the shared table.
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = processes_.find(id);
  if (it == processes_.end())
    return HttpResponse::text(404, "no background process " + id + "\n");
  HttpResponse response = HttpResponse::text(200, exportText(id, it->second), "application/octet-stream");
  response.setHeader("Content-Disposition", "attachment; filename=\"OUTPUTFILE\"");
  return response;
}

HttpResponse RestFront::assetDownload(const HttpRequest& request) const {
  if (request.method != "POST")
    return methodNotAllowed("POST");
  auto form = parseForm(request);
  if (!form)
    return HttpResponse::text(400, "the body is not a form\n");
  std::string id = field(*form, "nodeID");
  std::string type = field(*form, "nodeType");
  // Unlike in startExport(), the type is the caller's, and an empty one matches an object of any
  // type.
  const obj__ObjectDetail* stored = id.empty() ? nullptr : catalogue_.objects.find(id, &type);
  if (!stored)
    return HttpResponse::text(404, "no object " + id + " of type " + type + "\n");
  std::string body = "<asset nodeID=\"" + xmlEscape(id) + "\" nodeType=\"" + xmlEscape(type) + "\" contextID=\"" +
                     xmlEscape(field(*form, "contextID")) + "\" workspaceID=\"" +
                     xmlEscape(field(*form, "workspaceID")) + "\">" + xmlEscape(ObjectStore::text(stored->name)) +
                     "</asset>\n";
  return HttpResponse::text(200, body, "application/octet-stream");
}

HttpResponse RestFront::fileUpload(const HttpRequest& request) const {
  if (request.method != "POST")
    return methodNotAllowed("POST");
  auto form = parseForm(request);
  // The path must have content, but the data part need only be present, so an empty file is
  // accepted.
  if (!form || field(*form, "path").empty() || !findPart(*form, "data"))
    return HttpResponse::text(400, "a form with path and data is needed\n");
  if (holdsNul(field(*form, "path")))
    return HttpResponse::text(400, "the path holds a NUL byte\n");
  return HttpResponse::text(200, "OK\n");
}

HttpResponse RestFront::documentUpload(const HttpRequest& request) {
  if (request.method != "POST")
    return methodNotAllowed("POST");
  auto form = parseForm(request);
  std::string name = form ? field(*form, "name") : std::string();
  // When the form did not parse, the name is empty and the test stops there, so the missing form
  // is never dereferenced.
  if (name.empty() || !findPart(*form, "data"))
    return HttpResponse::text(400, "a form with name and data is needed\n");
  if (holdsNul(name))
    return HttpResponse::text(400, "the name holds a NUL byte\n");
  std::lock_guard<std::mutex> lock(mutex_);
  // The running number keeps two uploads of the same name apart, as in "/documents/4/a.indd" and
  // "/documents/5/a.indd".
  std::string path = "/documents/" + std::to_string(nextDocument_++) + "/" + name;
  return HttpResponse::text(200, path + "\n");
}

} // namespace zoltserver
