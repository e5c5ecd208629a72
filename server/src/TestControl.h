#pragma once

#include "HttpMessage.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace zoltserver {

// What tests steer: the journal of received requests, the connections they
// came on, and canned replies that replace the normal answer of a path for a
// number of calls. Reached under "/_control/" on the server's own port (see
// server/README.md).
class TestControl {
public:
  static bool isControlPath(const std::string& path);

  // What "values" calls: gives an attribute of an object new values; answers
  // an empty text, or why nothing changed.
  using ValueChanger = std::function<std::string(const std::string& objectID, const std::string& attribID,
                                                 const std::vector<std::string>& values)>;
  void setValueChanger(ValueChanger changer) { changeValues_ = std::move(changer); }
  // What "cells" calls: one cell (row and column from 0) of an object's table
  // of a type gets a new content; answers as the value changer.
  using CellChanger = std::function<std::string(const std::string& objectID, const std::string& tableType, int row,
                                                int column, const std::string& content)>;
  void setCellChanger(CellChanger changer) { changeCell_ = std::move(changer); }
  // What "assets" calls: the object's asset of a reference type gets a new
  // version, edit date and, when not empty, file name.
  using AssetChanger = std::function<std::string(const std::string& objectID, const std::string& referenceType,
                                                 const std::string& version, const std::string& editDate,
                                                 const std::string& name)>;
  void setAssetChanger(AssetChanger changer) { changeAsset_ = std::move(changer); }
  // What "openid" calls: token lifetimes and revocation of the OpenID provider.
  void setOpenIdControl(std::function<HttpResponse(const std::string& body)> control) {
    openIdControl_ = std::move(control);
  }

  HttpResponse handle(const HttpRequest& request);

  void record(const HttpRequest& request);
  // A desktop-client link received on the link socket.
  void recordLink(std::string link);
  // The canned reply for this call of `path`, if one is pending; a withheld
  // one stands for the normal answer, never sent.
  std::optional<HttpResponse> takeOverride(const std::string& path);

  static std::string faultEnvelope(const std::string& code, const std::string& text,
                                   const std::string& detailXml);

  // What the journal keeps: the first bytes of each body, and requests up to
  // a total, the oldest going first.
  static constexpr std::size_t journalBodyBytes = 1024 * 1024;
  static constexpr std::size_t journalBytes = 64 * 1024 * 1024;

private:
  struct JournalEntry {
    HttpRequest request;  // body cut to journalBodyBytes
    std::size_t sentBodyBytes = 0;
    std::size_t bytes = 0;  // what the entry keeps
  };

  struct Override {
    std::string path;
    int remaining = 1; // -1: until cleared
    HttpResponse reply;
  };

  HttpResponse addOverride(const std::string& body);
  HttpResponse changeValues(const std::string& body);
  HttpResponse changeCell(const std::string& body);
  HttpResponse changeAsset(const std::string& body);
  std::string journalText(bool masked);

  std::mutex mutex_;
  std::deque<JournalEntry> requests_;
  std::size_t journalKept_ = 0;   // bytes of requests_
  std::size_t journalDropped_ = 0; // requests dropped for room since the last clear
  std::set<std::uint64_t> connections_; // that carried requests since the last clear
  std::vector<std::string> links_;
  std::condition_variable linkArrived_;
  std::deque<Override> overrides_;
  ValueChanger changeValues_;
  CellChanger changeCell_;
  AssetChanger changeAsset_;
  std::function<HttpResponse(const std::string&)> openIdControl_;
};

std::string xmlEscape(const std::string& text);

} // namespace zoltserver
