#include "dtpCurlWrapper.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <sstream>

#include "dtpLog.h"
#include "dtpLogFunctions.h"
#include "dtpSoapTrafficLog.h"
#include "dtpZOLTStringUtils.h"

namespace {

const char* const kCategory = "CurlWrapper";

const char* const kDebugPrefixes[] = {"== Info: ",        "<= Recv header ",   "=> Send header ",
                                      "<= Recv data ",    "=> Send data ",     "<= Recv SSL data ",
                                      "=> Send SSL data "};

// Every header line of a block, not only the first: a request to a proxy
// carries both Authorization and Proxy-Authorization, and a reply may set
// several cookies.
bool maskHeaderLines(std::string& text) {
  bool masked = false;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    std::size_t length = end == std::string::npos ? std::string::npos : end - start;
    std::string line = text.substr(start, length);
    const bool authorization = maskAuthorization(line);
    const bool cookie = maskCookies(line);
    if (authorization || cookie) {
      masked = true;
      text.replace(start, length == std::string::npos ? text.size() - start : length, line);
      end = start + line.size();
    }
    if (end == std::string::npos || end >= text.size()) break;
    start = end + 1;
  }
  return masked;
}

bool isFormNameCharacter(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || (c != '\0' && std::strchr("_%+-.~", c));
}

// Either case: "client%5fsecret" names the secret as "client%5Fsecret" does.
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Whether the text holds a form field of one of the names ("name=" at the
// start, after "&" or after any other separator), its name decoded as a form
// reader decodes it ("access%5Ftoken" is access_token).
bool namesFormField(const std::string& text, std::initializer_list<const char*> names) {
  for (std::size_t equals = text.find('='); equals != std::string::npos; equals = text.find('=', equals + 1)) {
    std::size_t start = equals;
    while (start > 0 && isFormNameCharacter(text[start - 1])) --start;
    std::string name;
    for (std::size_t at = start; at < equals; ++at) {
      const int high = text[at] == '%' && at + 2 < equals ? hexValue(text[at + 1]) : -1;
      const int low = high < 0 ? -1 : hexValue(text[at + 2]);
      if (low >= 0) {
        name += static_cast<char>(high * 16 + low);
        at += 2;
      } else {
        name += text[at] == '+' ? ' ' : text[at];
      }
    }
    for (const char* wanted : names)
      if (name == wanted) return true;
  }
  return false;
}

// Header lines, then the body rules, whether or not a header was masked: a
// message logged whole may hold header lines and a body (the final answer
// after an interim one), and skipping the body rules once a cookie was masked
// logged the token that followed it. Credentials are masked in
// form-encoded texts as in JSON ones: a token answer may come form-encoded,
// and a server's error page may echo the request it refused.
void maskCredentials(std::string& text) {
  maskHeaderLines(text);
  if (text.find("authorization_code&code=") != std::string::npos ||
      text.find("grant_type=authorization_code") != std::string::npos || namesFormField(text, {"code"})) {
    text = "### AUTHORIZATION CODE ###";
  } else if (namesJsonMember(text, "access_token") || namesJsonMember(text, "refresh_token") ||
             namesJsonMember(text, "id_token") || namesFormField(text, {"access_token", "id_token"})) {
    text = "### ACCESS TOKEN ###";
  } else if (text.find("grant_type=") != std::string::npos || text.find("refresh_token=") != std::string::npos ||
             text.find("client_secret=") != std::string::npos ||
             namesFormField(text, {"refresh_token", "code_verifier", "client_secret", "password"})) {
    // Any other token request: refresh tokens and client secrets stay out of the log.
    text = "### TOKEN REQUEST ###";
  }
}

void logPiece(int index, std::string text) {
  maskCredentials(text);
  std::string line = std::string(kDebugPrefixes[index]) + text;
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "%s", line.c_str());
}

}  // namespace

void dtpCurlWrapper::DebugTraffic::add(curl_infotype type, const char* data, std::size_t size) {
  const bool out = type == CURLINFO_HEADER_OUT || type == CURLINFO_DATA_OUT;
  const bool header = type == CURLINFO_HEADER_IN || type == CURLINFO_HEADER_OUT;
  if (!header && type != CURLINFO_DATA_IN && type != CURLINFO_DATA_OUT) {
    // Info and TLS pieces: at once unless a message is held, which logs first.
    if (sent.empty() && received.empty())
      logPiece(static_cast<int>(type), std::string(data, size));
    else
      pieces.push_back(Piece{++arrivals, static_cast<int>(type), std::string(data, size)});
    return;
  }
  if (type == CURLINFO_HEADER_OUT && !received.empty()) flush();
  const std::size_t arrival = ++arrivals;
  Direction& direction = out ? sent : received;
  if (direction.empty()) {
    direction.headed = header;
    direction.headerArrival = arrival;
    direction.headerEnd = header ? std::string::npos : 0;
  }
  const std::size_t held = direction.bytes.size();
  const std::size_t room = kKeptBytes - std::min(kKeptBytes, held);
  direction.bytes.append(data, std::min(room, size));
  direction.beyond += size - std::min(room, size);
  // The header block ends at the first empty line, whatever piece it came in.
  if (direction.headerEnd == std::string::npos) {
    const std::size_t blank = direction.bytes.find("\r\n\r\n", held < 3 ? 0 : held - 3);
    if (blank != std::string::npos) direction.headerEnd = blank + 4;
  }
  if (!direction.dataArrival && direction.headerEnd < direction.bytes.size()) direction.dataArrival = arrival;
}

void dtpCurlWrapper::DebugTraffic::flush() {
  struct Entry {
    std::size_t arrival;
    int rank;  // a message's header, its data, the note on what was not kept
    int type;
    std::string text;
    std::size_t more;
  };
  std::vector<Entry> entries;
  // Masking a kept part on its own hides nothing: a secret cut off at its end
  // is masked to that end, and what lies beyond is never logged.
  const auto take = [&entries](Direction& direction, curl_infotype headerType, curl_infotype dataType) {
    if (direction.empty()) return;
    const std::size_t split = std::min(direction.headerEnd, direction.bytes.size());
    std::size_t last = direction.headerArrival;
    if (split > 0) entries.push_back(Entry{direction.headerArrival, 0, headerType, direction.bytes.substr(0, split), 0});
    if (split < direction.bytes.size()) {
      last = direction.dataArrival;
      entries.push_back(Entry{last, 1, dataType, direction.bytes.substr(split), 0});
    }
    if (direction.beyond) {
      // Its own entry, right after the message: the message's entry is cut
      // at its first 4095 bytes.
      const bool inHeader = direction.headerEnd == std::string::npos;
      entries.push_back(Entry{last, 2, inHeader ? headerType : dataType, std::string(), direction.beyond});
    }
    direction = Direction();
  };
  take(sent, CURLINFO_HEADER_OUT, CURLINFO_DATA_OUT);
  take(received, CURLINFO_HEADER_IN, CURLINFO_DATA_IN);
  for (Piece& piece : pieces) entries.push_back(Entry{piece.arrival, 0, piece.type, std::move(piece.text), 0});
  pieces.clear();
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    return a.arrival != b.arrival ? a.arrival < b.arrival : a.rank < b.rank;
  });
  for (Entry& entry : entries) {
    if (entry.rank == 2)
      dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "%s[%zu bytes more, not logged]",
                            kDebugPrefixes[entry.type], entry.more);
    else
      logPiece(entry.type, std::move(entry.text));
  }
}

dtpCurlWrapper::dtpCurlWrapper(const char* errorMessageKey, const char* operationName)
    : dtpPerformance::Item(2, std::string(operationName), std::wstring()),
      errorMessageKey(errorMessageKey) {}

dtpCurlWrapper::~dtpCurlWrapper() {
  if (headerList) curl_slist_free_all(headerList);
  if (handle) curl_easy_cleanup(handle);
  debugTraffic.flush();
}

bool dtpCurlWrapper::reportCurlCode(CURLcode code) {
  if (code == CURLE_OK) return false;
  const char* text = curl_easy_strerror(code);
  dtpAlertWithDetail(DTP_SRC, errorMessageKey, dtpZOLTStringUtils::fromUTF8(text), 0);
  dtpLogMessage(DTP_SRC, kLogError, "curl error: code:%d - %s\n", static_cast<int>(code), text);
  return true;
}

void dtpCurlWrapper::setWriteCallback(curl_write_callback callback, void* userData) {
  if (!handle) return;
  reportCurlCode(curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, callback));
  reportCurlCode(curl_easy_setopt(handle, CURLOPT_WRITEDATA, userData));
}

std::size_t dtpCurlWrapper::appendToBuffer(char* data, std::size_t size, std::size_t count, void* userData) {
  std::size_t length = size * count;
  if (auto* buffer = static_cast<std::vector<unsigned char>*>(userData)) {
    // Grows at least by doubling: reserving exactly the new total moved all the
    // bytes received so far with every piece, and a reply took time growing with
    // the square of its size (16 MB half a minute, 100 MB some twenty).
    if (buffer->capacity() - buffer->size() < length)
      buffer->reserve(std::max(buffer->size() + length, 2 * buffer->capacity()));
    buffer->insert(buffer->end(), data, data + length);
  }
  return length;
}

// Masks each message whole: libcurl cuts a long header block or body wherever
// its buffers end, and masked piece by piece, the pieces after the one naming a
// token (its header or its JSON member) carried the rest of it into the log.
int dtpCurlWrapper::curlDebug(CURL*, curl_infotype type, char* data, std::size_t size, void* userData) {
  int index = static_cast<int>(type);
  if (index < 0 || index > 6) return 0;
  if (auto* traffic = static_cast<DebugTraffic*>(userData))
    traffic->add(type, data, size);
  else
    logPiece(index, std::string(data, size));
  return 0;
}

std::string dtpCurlWrapper::escapeURL(const std::wstring& text) {
  std::string utf8 = dtpZOLTStringUtils::toUTF8(text);
  std::string escaped;
  if (CURL* temporary = curl_easy_init()) {
    if (char* result = curl_easy_escape(temporary, utf8.data(), static_cast<int>(utf8.size()))) {
      escaped = result;
      curl_free(result);
    }
    curl_easy_cleanup(temporary);
  }
  return escaped.empty() ? utf8 : escaped;
}

bool dtpCurlWrapper::perform() {
  if (!handle) return false;
  // A handle is never reused: each perform runs on a copy of the one set up,
  // made for it and ended after it, so a wrapper that performs again (the
  // export wait's polls) still makes a handle and a connection per request.
  std::unique_ptr<CURL, void (*)(CURL*)> once(curl_easy_duphandle(handle), curl_easy_cleanup);
  if (!once) {
    dtpLogMessage(DTP_SRC, kLogError, "Problem creating curl connection\n");
    return false;
  }
  const CURLcode code = curl_easy_perform(once.get());
  debugTraffic.flush();
  if (reportCurlCode(code)) return false;

  long responseCode = 0;
  double nameLookup = 0, connect = 0, preTransfer = 0, startTransfer = 0, total = 0, redirect = 0;
  curl_easy_getinfo(once.get(), CURLINFO_RESPONSE_CODE, &responseCode);
  curl_easy_getinfo(once.get(), CURLINFO_NAMELOOKUP_TIME, &nameLookup);
  curl_easy_getinfo(once.get(), CURLINFO_CONNECT_TIME, &connect);
  curl_easy_getinfo(once.get(), CURLINFO_PRETRANSFER_TIME, &preTransfer);
  curl_easy_getinfo(once.get(), CURLINFO_STARTTRANSFER_TIME, &startTransfer);
  curl_easy_getinfo(once.get(), CURLINFO_TOTAL_TIME, &total);
  curl_easy_getinfo(once.get(), CURLINFO_REDIRECT_TIME, &redirect);

  const std::pair<const wchar_t*, double> timings[] = {
      {L"Name lookup", nameLookup},     {L"Connect", connect},
      {L"Pre-transfer", preTransfer},   {L"Start transfer", startTransfer},
      {L"Total transfer time", total},  {L"Redirect time", redirect}};
  for (const auto& [name, seconds] : timings)
    dtpPerformance::addStatistic(2, name, static_cast<std::uint64_t>(seconds * 1000000));

  if (dtpLog::getInstance().isEnabled(kLogDebug, kCategory)) {
    curl_off_t downloadSpeed = 0, uploadSpeed = 0;
    curl_easy_getinfo(once.get(), CURLINFO_SPEED_DOWNLOAD_T, &downloadSpeed);
    curl_easy_getinfo(once.get(), CURLINFO_SPEED_UPLOAD_T, &uploadSpeed);
    double download = static_cast<double>(downloadSpeed), upload = static_cast<double>(uploadSpeed);
    std::ostringstream info;
    info.imbue(std::locale::classic());
    info << "name lookup " << nameLookup << "s, connect " << connect - nameLookup << "s, pre-transfer "
         << preTransfer - connect << "s, total " << total << "s, redirect " << redirect << "s, download speed "
         << download / 1000000 << "Mb/s " << "s, upload speed " << upload / 1000000 << "Mb/s";
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "http transfer info: %s\n", info.str().c_str());
  }

  if (responseCode >= 400) {
    dtpLogMessage(DTP_SRC, kLogError, "curl response: %d\n", static_cast<int>(responseCode));
    return false;
  }
  return true;
}
