// What an OpenID provider answers the UI plug-in: the discovery document and
// token answers. Any bytes are read within the bounds, nothing escapes as an
// exception, and an answer is either taken as far as it reads or refused.
#include <cstdlib>

#include "FuzzSetup.h"
#include "dtpSoapTrafficLog.h"
#include "indesign/uiCode/shell/login/inZOLTOpenIDConfiguration.h"
#include "indesign/uiCode/shell/login/inZOLTTokenRetriever.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zfuzz::environment();
  const std::string text = zfuzz::bytes(data, size);

  const inZOLTOpenIDConfiguration configuration(L"https://zolt.example", text);
  if (configuration.isValid() && configuration.tokenEndpoint.empty()) std::abort();
  // The server speaks https: an endpoint off it is never kept.
  if (configuration.isValid() && (configuration.authorizationEndpoint.rfind("http://", 0) == 0 ||
                                  configuration.tokenEndpoint.rfind("http://", 0) == 0))
    std::abort();

  inZOLTTokenRetriever retriever("https://zolt.example/auth/token", "verifier", "redirect", "S");
  retriever.accessToken = "A";
  retriever.refreshToken = "R";
  retriever.expiresIn = retriever.refreshExpiresIn = 7;
  retriever.readAnswer(text);
  // A refused session state takes both tokens; nothing else empties one alone
  // unless the answer itself held an empty text.
  if (retriever.accessToken.empty() && retriever.refreshToken.empty() &&
      (retriever.expiresIn != 60 || retriever.refreshExpiresIn != 60) && text.find("\"\"") == std::string::npos)
    std::abort();
  // A token held holds only the token characters: it goes into headers.
  for (const std::string* token : {&retriever.accessToken, &retriever.refreshToken}) {
    const std::size_t end = token->find_last_not_of('=') + 1;
    if (token->find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~+/") < end)
      std::abort();
  }
  // An answer naming a token, however its name is escaped, is never logged as it came.
  for (const char* name : {"access_token", "refresh_token", "id_token"})
    if (namesJsonMember(text, name) && inZOLTMaskedReply(text) != "### TOKEN ANSWER ###") std::abort();
  zfuzz::endInput();
  return 0;
}
