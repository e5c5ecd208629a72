/*
 * Gives access to the one shared retrieval service, which is built on first use and hooked up to
 * the database interface. The methods here fetch raw bytes over authenticated REST and choose
 * between two asset folders. They look up connection and preferences at each call, so a changed
 * setting counts from the next call on.
 */
#include "dtpObjectRetrievalInterface.h"

#include <memory>

#include "dtpCurlWrapperWithAuthentication.h"
#include "dtpDBInterface.h"
#include "dtpZOLTAppDataHolder.h"
#include "indtpZOLTUtils.h"

namespace {

std::unique_ptr<dtpObjectRetrievalInterface>& instanceSlot() {
  static std::unique_ptr<dtpObjectRetrievalInterface> instance;
  return instance;
}

}  // namespace

dtpObjectRetrievalInterface& dtpObjectRetrievalInterface::getInstance() {
  auto& slot = instanceSlot();
  // The slot is filled before attach runs, so a nested getInstance call would find the instance
  // and not build a second one.
  if (!slot) {
    slot.reset(new dtpObjectRetrievalInterface());
    slot->attach(&dtpDBInterface::getInstance());
  }
  return *slot;
}

// References taken from getInstance earlier dangle after this.
void dtpObjectRetrievalInterface::resetForTesting() { instanceSlot().reset(); }

dtpObjectRetrievalInterface::dtpObjectRetrievalInterface() = default;
dtpObjectRetrievalInterface::~dtpObjectRetrievalInterface() = default;

void dtpObjectRetrievalInterface::update(Subject*) {}

const std::string& dtpObjectRetrievalInterface::getFormat() {
  static const std::string format = "InDesign";
  return format;
}

std::wstring dtpObjectRetrievalInterface::getAssetLocation() const {
  const dtpZOLTAppDataHolder& preferences = indtpZOLTUtils::getZOLTAppDataHolder();
  // With UDAP set but no default path received yet, AL is still the answer.
  if (preferences.UDAP && !defaultAssetPath.empty()) return defaultAssetPath;
  return preferences.AL;
}

void dtpObjectRetrievalInterface::executeRestAPIGet(const std::string& path, std::size_t reserve,
                                                    std::vector<unsigned char>& body) {
  if (!dtpDBInterface::getInstance().getConnection().isUsable()) return;
  // The path gets a leading slash if it lacks one: "a/b" becomes "/a/b", and an empty path "/".
  std::string serverPath = !path.empty() && path[0] == '/' ? path : "/" + path;
  // The reply is appended, so the expected size is added to what the buffer already holds.
  if (reserve) body.reserve(body.size() + reserve);
  dtpCurlWrapperWithAuthentication request(serverPath, "0xa7a00kZOLTErrorInRestapiCall", "executeRestAPIGet");
  request.setWriteCallback(dtpCurlWrapper::appendToBuffer, &body);
  request.perform();
}
