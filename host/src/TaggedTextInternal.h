#pragma once
// The tagged-text objects' implementations shared by the import and export
// providers; private to the host library.

#include <vector>

#include "ITaggedText.h"
#include "LayoutInternal.h"

namespace zhost::taggedtext {
// Implementation IDs (private range).
enum : uint32 {
  kExportPreferencesImpl = 0x7F6A0,
  kTextTargetImpl,
  kImportProviderImpl,
  kExportProviderImpl,
  kHyperlinkTableImpl,
  kDeleteStoryCmdImpl,
};

// The character attribute that makes text the source of a hyperlink: its
// integer value is the hyperlink's key. Carried by copies of text like any
// override, so a source moves with its text.
constexpr uint32 kTextAttrHyperlinkBoss = 0x7F6B0;

class HyperlinkTableImpl final : public CPMUnknown<IHyperlinkTable> {
 public:
  using CPMUnknown::CPMUnknown;
  int32 GetUniqueKeyValue() const override { return fGreatestKey; }
  int32 GetDestinationCount() const override { return int32(fDestinations.size()); }
  Destination GetNthDestination(int32 index) const override;
  int32 GetHyperlinkCount() const override { return int32(fHyperlinks.size()); }
  Hyperlink GetNthHyperlink(int32 index) const override;
  void ReadWrite(IPMStream* s, ImplementationID) override;

  // -1 when the table has no destination of that key.
  int32 findDestination(int32 key) const;
  int32 findHyperlink(int32 key) const;
  void addDestination(const Destination& destination);
  // Answers the new hyperlink's key.
  int32 addHyperlink(const PMString& name, int32 destinationKey);

 private:
  void note(int32 key) { fGreatestKey = std::max(fGreatestKey, key); }

  std::vector<Destination> fDestinations;
  std::vector<Hyperlink> fHyperlinks;
  int32 fGreatestKey = 0;
};

HyperlinkTableImpl* hyperlinkTable(IDataBase* db);
// The session's export preferences (encoding, tag form); 0 and 0 without them.
void exportPreferences(int32* encoding, int32* tagForm);
// The full path of a paragraph or character style, or of a name (empty for 0).
std::u16string stylePath(IDataBase* db, UID style);
// The style of that full path, made (with its groups) when it does not exist.
UID findOrMakeStyle(IDataBase* db, const std::u16string& path, bool character);

void registerTaggedTextProviders();
void registerTaggedTextObjects();
}  // namespace zhost::taggedtext
