#pragma once

#include "HttpMessage.h"
#include "RestAuth.h"

#include <map>
#include <mutex>
#include <string>

namespace zoltserver {

class Catalogue;
class Router;

// The plain HTTP calls next to SOAP, all behind Basic or Bearer credentials:
//   POST /restapi/backgroundprocesses/Exporter   assetID, context, workspace -> process location
//   GET  /restapi/bgpinstance/N/status            <Process .../>, finished from the second poll on
//   GET  /restapi/bgpinstance/N/attachment/OUTPUTFILE   the export
//   GET  /restapi/<path>                          data/rest/<path>
//   POST /IntegrationAPI/documentdownload         bgProcessID -> the export's bytes
//   POST /IntegrationAPI/assetdownload            nodeID, nodeType, contextID, workspaceID -> the asset's bytes
//   POST /IntegrationAPI/fileupload               path, data
//   POST /IntegrationAPI/documentupload           name, data -> the stored document's path
class RestFront {
public:
  explicit RestFront(const Catalogue& catalogue);
  void addRoutes(Router& router);

private:
  struct Process {
    std::string assetID, name, context, workspace;
    int polls = 0;
  };

  HttpResponse startExport(const HttpRequest& request);
  HttpResponse processInstance(const HttpRequest& request);
  HttpResponse restFile(const HttpRequest& request) const;
  HttpResponse documentDownload(const HttpRequest& request);
  HttpResponse assetDownload(const HttpRequest& request) const;
  HttpResponse fileUpload(const HttpRequest& request) const;
  HttpResponse documentUpload(const HttpRequest& request);

  static std::string exportText(const std::string& id, const Process& process);

  const Catalogue& catalogue_;
  RestAuth auth_;
  std::mutex mutex_;
  std::map<std::string, Process> processes_; // by process ID
  int nextProcess_ = 1;
  int nextDocument_ = 1;
};

} // namespace zoltserver
