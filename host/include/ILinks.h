#pragma once
// Placed images and their links (see "Images and links" in host/README.md).

#include <string>
#include <vector>

#include "FileUtils.h"
#include "ICommand.h"
#include "IPMUnknown.h"
#include "PMRect.h"
#include "UIDRef.h"

constexpr uint32 kImportCmdBoss = 0x7304;
constexpr uint32 kPlaceItemInGraphicFrameCmdBoss = 0x2C20;
constexpr uint32 kFitCmdBoss = 0x7F135;
constexpr uint32 kUpdateLinkCmdBoss = 0x7F136;
constexpr uint32 kLinkBoss = 0x7F120;
constexpr uint32 kLinkResourceBoss = 0x7F121;

// Signals of the update-link command.
constexpr uint32 kBeforeUpdateLinkSignal = 0x8C22;
constexpr uint32 kAfterUpdateLinkSignal = 0x8C23;

class IImportCmdData : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x7307;
  // The database to import into and the file's URI ("file://" and a POSIX path).
  virtual void Set(IDataBase* db, const std::string& uri, int32 uiFlags = 0, int32 option = 0) = 0;
};

class IPlacePICmdData : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x2C02;
  // The frame, the item's top-left and bottom-right points in pasteboard
  // coordinates, and two flags: with usePoints the item goes to the first
  // point, without it to the frame's inner top-left corner. The stand-in gives
  // the second flag no effect.
  virtual void Set(const UIDRef& frame, const std::vector<PMPoint>& points, bool usePoints, bool secondFlag) = 0;
};

// On images: the link of the placed file.
class IDataLinkReference : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x8C42;
  virtual UID GetLinkUID() const = 0;
};

class ILink : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x8C3C;
  virtual UID GetObject() const = 0;
  virtual UID GetResource() const = 0;
};

class ILinkResource : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x7F069;
  enum State { kPresent = 0, kMissing = 1 };
  virtual std::string GetURI() const = 0;
  virtual std::string GetPath() const = 0;
  // The file name.
  virtual PMString GetName() const = 0;
  // Read from the file system when asked.
  virtual int32 GetState() const = 0;
  // The image's size in pixels as last read.
  virtual PMPoint GetPixelSize() const = 0;
};

// On the document.
class ILinkManager : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x8C41;
  virtual int32 GetLinkCount() const = 0;
  virtual UID GetNthLinkUID(int32 index) const = 0;
  // Appends the links whose object is the UID; answers how many.
  virtual int32 QueryLinksByObject(UID object, UIDList* links) const = 0;
};

// On the utilities object.
class ILinkResourceUtils : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x8C4D;
  virtual bool GetFile(const UIDRef& resource, IDFile* file) const = 0;
};

class ILinkUtils : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x8C57;
  // Points the link at another file (read anew, undoable); the link stays the same object.
  virtual ErrorCode RelinkLink(const UIDRef& link, const std::string& uri, UIDRef* result) = 0;
};

class IURIUtils : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x16204;
  virtual std::string FileToURI(const IDFile& file) const = 0;
};

// On the signal manager handed to responders of the update-link signals.
class ILinkCmdSignalData : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x8C26;
  // The update-link command (no reference added).
  virtual ICommand* GetCommand() const = 0;
  // kBeforeUpdateLinkSignal or kAfterUpdateLinkSignal.
  virtual uint32 GetSignal() const = 0;
};

// A responder service (ZHOST_SERVICE(ServiceKind::kResponder, class)).
class IResponder : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x7F06A;
  virtual std::vector<uint32> GetSignals() const = 0;
  virtual void Respond(IPMUnknown* signalManager) = 0;
};

namespace zhost {
struct ImageInfo {
  std::string format;  // "PNG", "JPEG", "GIF", "TIFF"
  int32 width = 0, height = 0;
};

// The pixels of an image file, for drawing.
struct DecodedImage {
  std::string format;  // "PNG", "JPEG"
  int32 width = 0, height = 0;
  // Row by row, one native 32-bit word a pixel: alpha, red, green, blue from
  // the most significant byte, colours premultiplied by alpha.
  std::vector<uint32> pixels;
  // A JPEG file's own bytes (empty for PNG).
  std::vector<unsigned char> encoded;
};

class ZHOST_API Images {
 public:
  // Reads an image file's header (bounded, see README); kImageFileError or
  // kImageFormatError with a message on failure.
  static ErrorCode readHeader(const std::string& path, ImageInfo* info, std::string* message);
  // Decodes a PNG or JPEG file of at most kMaxDecodedPixels pixels; the same
  // errors as readHeader (another format or colour space is kImageFormatError).
  static ErrorCode decode(const std::string& path, DecodedImage* image, std::string* message);
  static constexpr double kMaxDecodedPixels = 40e6;
};
}  // namespace zhost
