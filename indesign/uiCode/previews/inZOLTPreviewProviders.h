#pragma once
// The search of the host's import providers for one that previews a stream.

#include "ISession.h"
#include "InterfacePtr.h"
#include "ui/ImagePreviews.h"

namespace inZOLTPreviewProviders {
enum class Found { kProvider, kNone, kNoRegistry };

// The first provider of the import service that answers 2 for the stream and
// has a preview interface; the stream goes back to its start after each one
// that does not qualify.
inline Found findPreview(zhost::ByteStream* stream, InterfacePtr<IImportPreview>& preview) {
  InterfacePtr<IK2ServiceRegistry> registry(GetExecutionContextSession(), PMIID(IK2ServiceRegistry::kDefaultIID));
  if (!registry) return Found::kNoRegistry;
  const int32 count = registry->GetServiceProviderCount(kImportProviderService);
  for (int32 i = 0; i < count; ++i) {
    InterfacePtr<IPMUnknown> provider(registry->QueryNthServiceProvider(kImportProviderService, i));
    InterfacePtr<IImportProvider> import(provider, PMIID(IImportProvider::kDefaultIID));
    if (import && import->CanImportThisStream(stream) == IImportProvider::kFullImport) {
      InterfacePtr<IImportPreview> candidate(provider, PMIID(IImportPreview::kDefaultIID));
      if (candidate) {
        preview = std::move(candidate);
        return Found::kProvider;
      }
    }
    stream->Seek(0);
  }
  return Found::kNone;
}
}  // namespace inZOLTPreviewProviders
