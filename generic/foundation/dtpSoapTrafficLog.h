#pragma once
// Line-by-line log of the SOAP traffic, with credentials masked.

#include <cstddef>
#include <cstdint>
#include <string>

class dtpSoapTrafficLog {
 public:
  // Entry point of the SOAP runtime for every piece it sends or receives.
  static void log(const char* category, const char* bytes, std::int64_t length);
  // Splits the bytes into lines, masks and writes each finished line; answers
  // the length of the unfinished line.
  static std::size_t addText(const char* bytes, std::int64_t length);
  static void writeLine(const std::string& line);

  // Masks the credentials of one traffic line in place.
  static void maskLine(std::string& line);

  // Forgets the category and the unfinished line; defined with the tests.
  static void resetForTesting();

  static constexpr std::int32_t kLevel = 4;

 private:
  // The current category and the line it has not finished yet.
  struct State {
    std::string category;
    std::string pending;
  };
  static State sState;
};

// Masks the credentials of every Authorization or Proxy-Authorization header
// of the line in place, the name in any case; true when one was found.
bool maskAuthorization(std::string& text);

// Masks the value of every Cookie or Set-Cookie header of the line in place,
// the name in any case; true when one was found.
bool maskCookies(std::string& text);

// Masks what stands between every opening text and its closing text in place;
// true when the opening text was found.
bool maskBetween(std::string& text, const std::string& opening, const std::string& closing);

// True when the text holds a JSON member of that name, the name read as a JSON
// reader decodes it: "access\u005ftoken" names access_token.
bool namesJsonMember(const std::string& text, const std::string& name);
