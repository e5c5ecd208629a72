/*
 * Draws an icon by name from one of two sources. When a name is applied, afterApplyToWidget turns
 * PNG data into a file and a PNG art object; at each draw, getPreview looks the name up and points
 * the image record at pixels held by the icon utilities. The art takes precedence over the image,
 * and a red diagonal stands in when neither can be shown. Draw reads the name afresh but does not
 * renew the art, so afterApplyToWidget has to run after each change of name.
 */
#include "inZOLTUIObjTypeIconCustomView.h"

#include <cstring>

#include "HostRegistry.h"
#include "ISession.h"
#include "VecCharXfer.h"
#include "dtpLogFunctions.h"
#include "dtpProcessFolder.h"
#include "indesign/uiCode/shell/bridge/inZOLTAssetUtilsUI.h"
#include "inZOLTHostGlue.h"
#include "inZOLTPreviewDrawing.h"
#include "inZOLTPreviewProviders.h"
#include "ui/Dialogs.h"

using namespace inZOLTPreviewDrawing;

namespace {
constexpr int32 kIconNormalColour = 3, kIconHighlightColour = 16;
constexpr int32 kIconTmpSubFolder = 2;
constexpr const char* kIconViewCategory = "inZOLTUIObjTypeIconCustomView";
const std::uint8_t kIconPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
// Icon names come from the server: written as they come, one could put the
// file anywhere the user may write; such a name is not written.
bool iconFileNameAllowed(const std::wstring& name) {
  // Dots inside a name pass, so "page.v2" is allowed while ".." and "a/b" are not. The null
  // character needs its own search because the character list given to find_first_of ends at its
  // first null.
  return name != L"." && name != L".." && name.find_first_of(L"/\\:") == std::wstring::npos &&
         name.find(L'\0') == std::wstring::npos;
}
}  // namespace

inZOLTUIObjTypeIconCustomView::~inZOLTUIObjTypeIconCustomView() = default;

void inZOLTUIObjTypeIconCustomView::afterApplyToWidget() {
  // The old art goes first, so that a name which is empty, refused or not a PNG does not keep
  // showing the previous icon.
  art.reset();
  InterfacePtr<IStringData> stringData(this, PMIID(IStringData::kDefaultIID));
  if (!stringData) {
    dtpSoftwareAssert(DTP_SRC, "stringData");
    return;
  }
  const std::wstring name = fromPMString(stringData->Get());
  if (name.empty()) return;
  dtpZOLTIconUtils::dtpZOLTUIData* record = dtpZOLTIconUtils::getIconData(name);
  // The size test comes before memcmp, which reads 8 bytes; data that is the bare signature is
  // turned away too. A record already decoded has pixels and needs no art.
  if (!record || record->isDecoded() || record->bytes.size() <= 8 ||
      std::memcmp(record->bytes.data(), kIconPngSignature, 8) != 0)
    return;
  if (!iconFileNameAllowed(name)) return;
  const std::wstring path = getProcessSubFolderFile(kIconTmpSubFolder, name + L".png");
  const IDFile file(toPMString(path).GetUTF8String());
  inZOLTAssetUtils::writeBytesToFile(file, record->bytes);
  art = std::make_unique<PNGArt>();
  art->SetFile(file);
}

void inZOLTUIObjTypeIconCustomView::Draw(IViewPort* viewPort, SysRgn) {
  AGMGraphicsContext context(viewPort, this);
  InterfacePtr<IGraphicsPort> port(context.GetViewPort(), PMIID(kViewGraphicsPortIID));
  if (!port) {
    dtpSoftwareAssert(DTP_SRC, "gPort");
    return;
  }
  port->gsave();
  InterfacePtr<IInterfaceColors> colours(GetExecutionContextSession(), PMIID(IInterfaceColors::kDefaultIID));
  if (!colours) {
    dtpSoftwareAssert(DTP_SRC, "iInterfaceColors");
    port->grestore();
    return;
  }
  const PMRect frame(0, 0, GetFrame().Width(), GetFrame().Height());
  InterfacePtr<IStringData> stringData(this, PMIID(IStringData::kDefaultIID));
  if (!stringData) {
    dtpSoftwareAssert(DTP_SRC, "stringData");
    port->grestore();
    return;
  }
  iconName = fromPMString(stringData->Get());
  const RealAGMColor highlight = uiColour(colours, kIconHighlightColour);
  const RealAGMColor normal = uiColour(colours, kIconNormalColour);
  const int32 width = int32(double(frame.Width())), height = int32(double(frame.Height()));
  bool ok = getPreview(width, height, normal, highlight);
  if (!ok) {
    // Replacing iconName makes shownIconName report the fallback. The next draw reads the name
    // from the string data again, so an icon that has become available by then is shown.
    iconName = L"MissingIcon.gif";
    ok = getPreview(width, height, normal, highlight);
  }
  // This is the same colour the GIF was decoded over for this state, so the icon's background
  // merges with the frame.
  setColour(port, highlighted ? highlight : normal);
  fillRect(port, frame);
  const double centreX = double(frame.Width()) / 2, centreY = double(frame.Height()) / 2;
  if (art) {
    port->gsave();
    // The centre is cut to a whole number before half the art's size is taken off: in a frame 33
    // wide, art 16 wide starts at 16 - 8 = 8. The image branch keeps the fraction and would start
    // at 8.5.
    port->concat(PMMatrix(1, 0, 0, 1, int32(centreX) - art->GetWidth() / 2, int32(centreY) - art->GetHeight() / 2));
    art->Draw(port, PMMatrix(), 0);
    port->grestore();
  } else if (ok && !iconName.empty() && normalPixels) {
    dtpLogCategoryMessage(DTP_SRC, kLogFinest, kIconViewCategory, "Draw - showing preview (%ls)\n", iconName.c_str());
    const double iw = imageWidth(image), ih = imageHeight(image);
    const double xo = centreX - iw / 2, yo = centreY - ih / 2;
    dtpLogCategoryMessage(DTP_SRC, kLogFinest, kIconViewCategory, "iw %f, ih %f, fw %f, fh %f, xo %f, yo %f\n", iw, ih,
                          double(frame.Width()), double(frame.Height()), xo, yo);
    // Both states share one record and size, so highlighting changes just the address of the
    // pixels.
    image.baseAddr = highlighted ? highlightPixels : normalPixels;
    drawImageAt(port, &image, xo, yo);
  } else {
    dtpLogCategoryMessage(DTP_SRC, kLogFinest, kIconViewCategory, "Draw - NO preview (%ls)\n", iconName.c_str());
    noPictureDiagonal(port, frame);
  }
  port->grestore();
}

// Tries the GIF reader first, then a record that is already decoded, then the import providers.
// Success from the providers says that the format is known, not that there are pixels, so Draw
// also tests normalPixels.
bool inZOLTUIObjTypeIconCustomView::getPreview(int32, int32, const RealAGMColor& normal,
                                               const RealAGMColor& highlight) {
  const dtpZOLTIconUtils::Colour normalTriple = colourTriple(normal), highlightTriple = colourTriple(highlight);
  auto setUp = [this](dtpZOLTIconUtils::dtpZOLTUIData& record) {
    // The pointers are borrowed from the icon record, not copied; Draw calls getPreview each time
    // and so refreshes them before use.
    setUpRGBImage(image, record.width, record.height, record.firstBuffer);
    normalPixels = record.firstBuffer;
    highlightPixels = record.secondBuffer;
  };
  dtpZOLTIconUtils::dtpZOLTUIData* decoded = nullptr;
  if (dtpZOLTIconUtils::readGIF(iconName, normalTriple, highlightTriple, decoded) && decoded) {
    setUp(*decoded);
    return true;
  }
  // Taken after the GIF reader has failed, so an icon it can read is drawn without a wait cursor.
  AcquireWaitCursor wait;
  dtpZOLTIconUtils::dtpZOLTUIData* record = dtpZOLTIconUtils::getIconData(iconName);
  if (!record || record->bytes.empty()) return false;
  if (record->isDecoded()) {
    setUp(*record);
    return true;
  }
  // Data of another format: a provider that takes it sets the view up, without pixels.
  VecCharXfer source(record->bytes);
  // The stream reads through source, which refers to the record's bytes. Being declared earlier,
  // source is destroyed after the stream.
  std::unique_ptr<zhost::ByteStream> stream = StreamUtil::CreateMemoryStreamRead(&source);
  if (!stream) return false;
  InterfacePtr<IImportPreview> preview;
  switch (inZOLTPreviewProviders::findPreview(stream.get(), preview)) {
    case inZOLTPreviewProviders::Found::kNoRegistry:
      dtpSoftwareAssert(DTP_SRC, "serviceRegistry");
      return false;
    case inZOLTPreviewProviders::Found::kNone:
      return false;
    case inZOLTPreviewProviders::Found::kProvider:
      // The provider serves as a yes or no here, and its preview interface is not asked to decode.
      // A PNG can end this way, its picture coming from the art.
      setUp(*record);
      return true;
  }
  return false;
}

ZHOST_IMPLEMENTATION(inZOLTUIObjTypeIconCustomView, 0xA7B0E);
