/*
 * Keeps the application data as a persistent interface on the workspace boss. In memory it is a
 * data holder; in the stream it is the holder's XML text in UTF-16 units. ReadWrite serves both
 * loading and saving, so one sequence of steps defines the stored form.
 */
#include "inZOLTLogicAppPersistData.h"

#include "HostRegistry.h"
#include "IPMStream.h"
#include "ISession.h"

const ImplementationID kinZOLTLogicAppPersistDataImpl{0xA7A10};

ZHOST_PERSIST_IMPLEMENTATION(inZOLTLogicAppPersistData, 0xA7A10);
ZHOST_ADD_IN(kWorkspaceBoss.Get(), {{PMIID(IinZOLTLogicAppPersistData::kDefaultIID), ImplementationID(0xA7A10)}});

inZOLTLogicAppPersistData::inZOLTLogicAppPersistData(IPMUnknown* boss) : CPMUnknown(boss) {}

void inZOLTLogicAppPersistData::setDataHolder(const dtpZOLTAppDataHolder& newHolder) {
  // Equal data returns early, so the object is not marked as changed for nothing. PreDirty has to
  // come before the assignment.
  if (newHolder == holder) return;
  PreDirty(kInvalidImpl, true);
  holder = newHolder;
}

void transferWideText(IPMStream* stream, std::wstring& text) {
  std::u16string units;
  units.reserve(text.size());
  for (wchar_t wc : text) {
    auto c = static_cast<std::uint32_t>(wc);
    if (c > 0xFFFF && c <= 0x10FFFF) {
      // Characters above 0xFFFF become a surrogate pair: 0x1F600 less 0x10000 is 0xF600, which
      // gives 0xD83D and 0xDE00.
      c -= 0x10000;
      units.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
      units.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    } else {
      units.push_back(static_cast<char16_t>(c));
    }
  }
  stream->XferText(units);
  text.assign(units.begin(), units.end());
}

void inZOLTLogicAppPersistData::ReadWrite(IPMStream* stream, ImplementationID) {
  std::wstring text = holder.toXMLString();
  transferWideText(stream, text);
  holder.fromXMLString(text);
  // Stored text that does not come back unchanged is saved anew next time.
  if (stream->IsReading() && holder.toXMLString() != text) PreDirty(kInvalidImpl, true);
}
