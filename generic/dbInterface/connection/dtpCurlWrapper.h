#pragma once
// One HTTP request over libcurl, timed as an "appserver call". A subclass
// creates the handle and sets the request up.

#include <cstddef>
#include <string>
#include <vector>

#include <curl/curl.h>

#include "dtpPerformance.h"

class dtpCurlWrapper : public dtpPerformance::Item {
 public:
  // errorMessageKey: the string key of the alert for a libcurl failure; not copied.
  dtpCurlWrapper(const char* errorMessageKey, const char* operationName);
  // Defined in zoltlink-ui only (its own requests): a GET of the URL, and a
  // form POST of the body, which must outlive the request. Both verify the
  // server against the CA bundle.
  dtpCurlWrapper(const std::string& url, const char* errorMessageKey, const char* operationName);
  dtpCurlWrapper(const std::string& url, const std::string& body, const char* errorMessageKey,
                 const char* operationName);
  ~dtpCurlWrapper() override;
  dtpCurlWrapper(const dtpCurlWrapper&) = delete;
  dtpCurlWrapper& operator=(const dtpCurlWrapper&) = delete;

  // False for CURLE_OK; otherwise an alert and an error line, and true.
  bool reportCurlCode(CURLcode code);

  void setWriteCallback(curl_write_callback callback, void* userData);
  // Write callback that appends to a std::vector<unsigned char> given as user data.
  static std::size_t appendToBuffer(char* data, std::size_t size, std::size_t count, void* userData);
  // The traffic of one transfer as libcurl hands it to the debug callback, in
  // pieces of its own sizes: headers and data are masked and logged once
  // whole, since a secret cut in two shows in neither piece as one; the
  // other pieces are held with them and everything is logged in the order it
  // came, each message at the place its first byte came.
  class DebugTraffic {
   public:
    DebugTraffic() = default;
    DebugTraffic(const DebugTraffic&) = delete;
    DebugTraffic& operator=(const DebugTraffic&) = delete;
    ~DebugTraffic() { flush(); }
    // A piece of any type; a request after a reply begins the next exchange,
    // and the one before is logged.
    void add(curl_infotype type, const char* data, std::size_t size);
    // Logs what is held.
    void flush();
    // Bytes kept of each direction's message; the rest is counted, never logged.
    static constexpr std::size_t kKeptBytes = 1024 * 1024;

   private:
    struct Direction {
      std::string bytes;
      std::size_t beyond = 0;
      bool headed = false;                       // begins with a header block
      std::size_t headerEnd = std::string::npos;  // after the block's blank line, once it came
      std::size_t headerArrival = 0, dataArrival = 0;  // the pieces their first bytes came in
      bool empty() const { return bytes.empty() && !beyond; }
    };
    struct Piece {
      std::size_t arrival;
      int type;
      std::string text;
    };
    Direction sent, received;
    std::vector<Piece> pieces;  // the other pieces that came while a message was held
    std::size_t arrivals = 0;
  };
  // Logs the traffic under "CurlWrapper" with credentials and tokens masked;
  // with a DebugTraffic as user data, headers and data whole per message in
  // the order the traffic came, otherwise each piece as it comes.
  static int curlDebug(CURL* handle, curl_infotype type, char* data, std::size_t size, void* userData);
  // Percent-encodes the UTF-8 form of the text (letters, digits, "-._~" stay).
  static std::string escapeURL(const std::wstring& text);

  // True when the transfer worked and the HTTP answer is below 400.
  bool perform();

 protected:
  const char* errorMessageKey;
  CURL* handle = nullptr;
  curl_slist* headerList = nullptr;
  // The debug callback's user data; it outlives the handle.
  DebugTraffic debugTraffic;
};
