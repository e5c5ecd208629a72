#pragma once
// The stream a persistent implementation is written to and read from.

#include <string>
#include <vector>

#include "PMReal.h"
#include "HostTypes.h"

class IPMStream {
 public:
  virtual bool IsReading() const = 0;
  virtual bool IsWriting() const = 0;
  virtual void XferBool(bool& value) = 0;
  virtual void XferByte(uint8& value) = 0;
  virtual void XferInt16(int16& value) = 0;
  virtual void XferInt32(int32& value) = 0;
  virtual void XferInt64(int64& value) = 0;
  virtual void XferReal(PMReal& value) = 0;
  virtual void XferReference(UID& value) = 0;
  virtual void XferText(std::u16string& value) = 0;
  // Set by a read of the wrong kind or past the end; never thrown.
  virtual bool HasError() const = 0;

 protected:
  virtual ~IPMStream() = default;
};

namespace zhost {
// The host's stream: a list of typed items with a readable text form.
class ZHOST_API TokenStream final : public IPMStream {
 public:
  struct Token {
    char kind = 'i';  // i integer, b boolean, r real, u UID, t text
    int64 integer = 0;
    double real = 0;
    std::u16string text;
    bool operator==(const Token&) const = default;
  };

  static TokenStream writer() { return TokenStream(false, {}); }
  static TokenStream reader(std::vector<Token> tokens) { return TokenStream(true, std::move(tokens)); }

  bool IsReading() const override { return fReading; }
  bool IsWriting() const override { return !fReading; }
  void XferBool(bool& value) override;
  void XferByte(uint8& value) override;
  void XferInt16(int16& value) override;
  void XferInt32(int32& value) override;
  void XferInt64(int64& value) override;
  void XferReal(PMReal& value) override;
  void XferReference(UID& value) override;
  void XferText(std::u16string& value) override;
  bool HasError() const override { return fError; }

  const std::vector<Token>& tokens() const { return fTokens; }
  // Hands the tokens over without a copy.
  std::vector<Token> take() && { return std::move(fTokens); }
  bool atEnd() const { return fPos >= fTokens.size(); }
  // One line, deterministic: i:5 b:1 r:1.5 u:3 t:"text" separated by blanks.
  static std::string toText(const std::vector<Token>& tokens);
  // The same line added to the end of `out`.
  static void appendText(const std::vector<Token>& tokens, std::string& out);
  // False when the text is not such a line.
  static bool fromText(const std::string& text, std::vector<Token>& tokens);

 private:
  TokenStream(bool reading, std::vector<Token> tokens) : fReading(reading), fTokens(std::move(tokens)) {}
  Token* next(char kind);
  void xferInteger(char kind, int64& value);

  bool fReading;
  std::vector<Token> fTokens;
  size_t fPos = 0;
  bool fError = false;
};
}  // namespace zhost
