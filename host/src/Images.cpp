/*
 * Reads the size of an image from the start of its file, decodes PNG and JPEG to 32-bit pixels,
 * and implements the links, commands and utilities that bring images into a document. Import,
 * relink, update and decoding go through Images::readHeader. In a document the image item, its
 * link and the link's resource refer to one another; newLink joins them and enters the link in the
 * document's link manager. ImportCmd makes the item, PlaceCmd hangs it into a frame and FitCmd
 * adjusts it there. registerImageClasses binds the classes to their IDs.
 */
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fstream>

#include <jpeglib.h>

#include "ILinks.h"
#include "IPageItems.h"
#include "LayoutInternal.h"
#include "PngDecoder.h"
#include "TextInternal.h"

namespace zhost {
namespace text {
void registerInlineClasses();
}
namespace {
// Outside input: everything the reader looks at is bounded.
constexpr size_t kMaxHeaderBytes = 1 << 20;
constexpr int32 kMaxTiffEntries = 1000;
constexpr int32 kMaxJpegSegments = 10000;
// Limit for one side, checked in readHeader for the four formats alike.
constexpr int32 kMaxPixels = 100000;

// The bytes 01 02 give 0x0102 = 258 here and 0x0201 = 513 in le16. Callers check that the bytes
// exist.
uint32 be16(const unsigned char* p) { return uint32(p[0]) << 8 | p[1]; }
// The bytes are widened before the shift, since a byte of 0x80 or more shifted by 24 would
// overflow a signed int.
uint32 be32(const unsigned char* p) { return uint32(p[0]) << 24 | uint32(p[1]) << 16 | uint32(p[2]) << 8 | p[3]; }
uint32 le16(const unsigned char* p) { return uint32(p[1]) << 8 | p[0]; }
uint32 le32(const unsigned char* p) { return uint32(p[3]) << 24 | uint32(p[2]) << 16 | uint32(p[1]) << 8 | p[0]; }

// Returns the error code so that callers can fail in one statement; a null message is allowed.
ErrorCode bad(std::string* message, const std::string& text) {
  if (message) *message = text;
  return kImageFormatError;
}

// Walks the entries of the first image directory for width and height. The caller has already seen
// II or MM at the start and at least 8 bytes, which the access to b[0] relies on.
ErrorCode readTiff(const std::vector<unsigned char>& b, ImageInfo* info, std::string* message) {
  const bool little = b[0] == 'I';
  auto u16 = [&](size_t at) { return little ? le16(&b[at]) : be16(&b[at]); };
  auto u32 = [&](size_t at) { return little ? le32(&b[at]) : be32(&b[at]); };
  if (b.size() < 8 || u16(2) != 42) return bad(message, "not a TIFF file");
  // The directory may stand anywhere, so its place, its entry count and its full length are
  // checked in turn before the entries are read. One at offset 8 with 10 entries needs 8 + 2 + 10
  // * 12 = 130 bytes.
  size_t ifd = u32(4);
  if (ifd + 2 > b.size()) return bad(message, "TIFF directory outside the file");
  int32 count = int32(u16(ifd));
  if (count > kMaxTiffEntries) return bad(message, "TIFF directory with too many entries");
  if (ifd + 2 + size_t(count) * 12 > b.size()) return bad(message, "TIFF directory cut short");
  for (int32 i = 0; i < count; ++i) {
    size_t e = ifd + 2 + size_t(i) * 12;
    uint32 tag = u16(e), type = u16(e + 2);
    // A 16-bit value (type 3) fills the first two bytes of the value field in the file's byte
    // order, so reading four would be wrong in big-endian files. Other types count as 0, which
    // readHeader refuses as a size.
    uint32 value = type == 3 ? u16(e + 8) : type == 4 ? u32(e + 8) : 0;
    // Clamped before the conversion, so that a value above the int32 range stays positive and
    // fails the size limit in readHeader instead of turning negative.
    if (tag == 256) info->width = int32(std::min<uint32>(value, 0x7FFFFFFF));
    if (tag == 257) info->height = int32(std::min<uint32>(value, 0x7FFFFFFF));
  }
  info->format = "TIFF";
  return kSuccess;
}

// Goes from marker to marker until a frame header gives the size. Starts at 2, behind the
// start-of-image marker that readHeader has recognised.
ErrorCode readJpeg(const std::vector<unsigned char>& b, ImageInfo* info, std::string* message) {
  size_t at = 2;
  for (int32 segments = 0; segments < kMaxJpegSegments; ++segments) {
    while (at < b.size() && b[at] == 0xFF) ++at;  // fill bytes
    if (at >= b.size()) break;
    unsigned char marker = b[at++];
    // These markers stand alone; reading a length after them would take the next marker for one.
    if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;
    // The end of the image or the start of a scan: entropy-coded data follows a scan header, which
    // cannot be walked by segment lengths.
    if (marker == 0xD9 || marker == 0xDA) break;
    if (at + 2 > b.size()) break;
    uint32 length = be16(&b[at]);
    // The length counts its own two bytes, so adding it to at leads to the next marker. A length
    // of 0 would not move at.
    if (length < 2) return bad(message, "JPEG segment of a wrong length");
    // 0xC0 to 0xCF are frame headers except for 0xC4 (Huffman tables), 0xC8 (reserved) and 0xCC
    // (arithmetic coding conditions).
    bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      // Two bytes of length, one of sample precision, then two each for height and width, in that
      // order.
      if (at + 7 > b.size()) break;
      info->height = int32(be16(&b[at + 3]));
      info->width = int32(be16(&b[at + 5]));
      info->format = "JPEG";
      return kSuccess;
    }
    at += length;
  }
  return bad(message, "JPEG without a frame header");
}
}  // namespace

// Chooses the format by the leading bytes, not by the file name. info is written on success alone,
// and both info and message may be null.
ErrorCode Images::readHeader(const std::string& path, ImageInfo* info, std::string* message) {
  ImageInfo result;
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    if (message) *message = "image file not found: " + path;
    return kImageFileError;
  }
  std::vector<unsigned char> b(kMaxHeaderBytes);
  file.read(reinterpret_cast<char*>(b.data()), std::streamsize(b.size()));
  // A shorter file leaves the rest of the buffer unread; cutting it to what arrived makes b.size()
  // the bound for the checks that follow.
  b.resize(size_t(file.gcount()));
  ErrorCode e = kSuccess;
  static const unsigned char png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (b.size() >= 8 && std::memcmp(b.data(), png, 8) == 0) {
    // After the 8 signature bytes come the chunk length at 8, its type at 12, the width at 16 and
    // the height at 20, so 24 bytes are needed.
    if (b.size() < 24 || std::memcmp(&b[12], "IHDR", 4) != 0) return bad(message, "PNG without its header chunk");
    result.width = int32(std::min<uint32>(be32(&b[16]), 0x7FFFFFFF));
    result.height = int32(std::min<uint32>(be32(&b[20]), 0x7FFFFFFF));
    result.format = "PNG";
  } else if (b.size() >= 10 && (std::memcmp(b.data(), "GIF87a", 6) == 0 || std::memcmp(b.data(), "GIF89a", 6) == 0)) {
    // GIF stores its sizes as 16-bit little-endian numbers, so no clamping is needed before the
    // conversion.
    result.width = int32(le16(&b[6]));
    result.height = int32(le16(&b[8]));
    result.format = "GIF";
  } else if (b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) {
    e = readJpeg(b, &result, message);
  } else if (b.size() >= 8 && ((b[0] == 'I' && b[1] == 'I') || (b[0] == 'M' && b[1] == 'M'))) {
    e = readTiff(b, &result, message);
  } else {
    return bad(message, "not a PNG, JPEG, GIF or TIFF image: " + path);
  }
  if (e != kSuccess) return e;
  // The common check for the four formats; it also catches sizes that a reader left at zero.
  if (result.width < 1 || result.height < 1 || result.width > kMaxPixels || result.height > kMaxPixels)
    return bad(message, result.format + " image size out of range");
  if (info) *info = result;
  return kSuccess;
}

namespace {
// A progressive JPEG takes a pass over the image per scan.
constexpr int kMaxJpegScans = 1000;
// 256 MiB, or 268435456 bytes, tested before memory for the file is taken.
constexpr std::streamsize kMaxJpegBytes = std::streamsize(256) << 20;

// manager has to stay the first member: libjpeg knows just the pointer to it, and the handlers
// cast that pointer back to the whole struct.
struct JpegFailure {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
  char text[JMSG_LENGTH_MAX] = {};
};

// libjpeg requires that error_exit does not return. The message is formatted into the struct
// first, then the jump lands at the setjmp in decodeJpeg.
[[noreturn]] void jpegFail(j_common_ptr info) {
  auto* failure = reinterpret_cast<JpegFailure*>(info->err);
  info->err->format_message(info, failure->text);
  std::longjmp(failure->jump, 1);
}

void jpegQuiet(j_common_ptr, int) {}

// libjpeg calls this while it works, so a file with very many scans is stopped midway: scan 1000
// passes, scan 1001 jumps out with a message.
void jpegProgress(j_common_ptr info) {
  if (reinterpret_cast<j_decompress_ptr>(info)->input_scan_number <= kMaxJpegScans) return;
  auto* failure = reinterpret_cast<JpegFailure*>(info->err);
  std::snprintf(failure->text, sizeof failure->text, "more than %d scans", kMaxJpegScans);
  std::longjmp(failure->jump, 1);
}

// Loads the whole file into out->encoded, where it remains for the caller, and decodes from that
// memory into out->pixels. On failure out may be partly filled; Images::decode then drops it.
ErrorCode decodeJpeg(const std::string& path, DecodedImage* out, std::string* message) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return bad(message, "image file not readable: " + path);
  file.seekg(0, std::ios::end);
  const std::streamsize size = file.tellg();
  // tellg gives -1 when it fails, which would become a huge number in the resize below.
  if (size < 0 || size > kMaxJpegBytes) return bad(message, "JPEG file too large to draw");
  file.seekg(0);
  out->encoded.resize(size_t(size));
  file.read(reinterpret_cast<char*>(out->encoded.data()), size);
  out->encoded.resize(size_t(file.gcount()));
  // Zeroed, so that jpeg_destroy_decompress finds no memory manager and does nothing if creation
  // itself fails.
  jpeg_decompress_struct info{};
  JpegFailure failure;
  info.err = jpeg_std_error(&failure.manager);
  failure.manager.error_exit = jpegFail;
  failure.manager.emit_message = jpegQuiet;  // warnings about damaged data are no failure
  jpeg_progress_mgr progress{};
  progress.progress_monitor = jpegProgress;
  // setjmp returns 0 at first and 1 after a jump from a handler. No object with a destructor may
  // come into being after this point and still be alive during a libjpeg call, because longjmp
  // must not skip destructors.
  if (setjmp(failure.jump)) {
    jpeg_destroy_decompress(&info);
    return bad(message, std::string("JPEG image not readable: ") + failure.text);
  }
  jpeg_create_decompress(&info);
  // Set after the creation, which clears the struct except for err and client_data; set earlier it
  // would be lost.
  info.progress = &progress;
  // libjpeg reads from this buffer without copying it, so out->encoded must not be resized until
  // decoding ends.
  jpeg_mem_src(&info, out->encoded.data(), static_cast<unsigned long>(out->encoded.size()));
  jpeg_read_header(&info, TRUE);
  // libjpeg does not convert these colour spaces to the RGB order asked for below, so they are
  // turned away before decompression starts.
  if (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK) {
    jpeg_destroy_decompress(&info);
    return bad(message, "CMYK JPEG images are not drawn");
  }
  // decode tested the size that readHeader found. This tests what libjpeg itself read, before the
  // pixel buffer is taken.
  if (double(info.image_width) * double(info.image_height) > Images::kMaxDecodedPixels) {
    jpeg_destroy_decompress(&info);
    return bad(message, "JPEG image too large to draw");
  }
  // The word's bytes in memory order: blue, green, red, alpha on little-endian machines.
  info.out_color_space = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? JCS_EXT_BGRA : JCS_EXT_ARGB;
  // The output width and height are set by this call, so they are read after it.
  jpeg_start_decompress(&info);
  out->width = int32(info.output_width);
  out->height = int32(info.output_height);
  out->pixels.assign(size_t(out->width) * size_t(out->height), 0xFF000000u);
  // jpeg_read_scanlines advances output_scanline by the rows it delivered, which moves the target
  // row and ends the loop. A row takes width * 4 bytes, one uint32 per pixel.
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = reinterpret_cast<JSAMPROW>(out->pixels.data() + size_t(info.output_scanline) * size_t(out->width));
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return kSuccess;
}

// A short read counts as failure, so the decoder never takes a partly filled buffer for data.
bool readPngFile(void* file, unsigned char* into, size_t count) {
  return std::fread(into, 1, count, static_cast<std::FILE*>(file)) == count;
}

ErrorCode decodePng(const std::string& path, DecodedImage* out, std::string* message) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return bad(message, "PNG image not readable: file not found");
  PngPixels pixels;
  ErrorCode e = decodePngPicture(readPngFile, file, Images::kMaxDecodedPixels, &pixels, message);
  // Closed before the result is tested, so the failure path releases the file too.
  std::fclose(file);
  if (e != kSuccess) return e;
  out->width = pixels.width;
  out->height = pixels.height;
  out->pixels = std::move(pixels.argb);
  return kSuccess;
}
}  // namespace

// Reads the header first, so that wrong formats and sizes are refused before pixels are allocated.
// image is written on success alone and may be null.
ErrorCode Images::decode(const std::string& path, DecodedImage* image, std::string* message) {
  ImageInfo info;
  if (ErrorCode e = readHeader(path, &info, message); e != kSuccess) return e;
  if (info.format != "PNG" && info.format != "JPEG") return bad(message, info.format + " images are not drawn");
  // Multiplied as double: 100000 by 100000 passes readHeader, but its product of 10000000000 does
  // not fit an int32.
  if (double(info.width) * double(info.height) > kMaxDecodedPixels) return bad(message, "image too large to draw");
  DecodedImage result;
  result.format = info.format;
  ErrorCode e = info.format == "PNG" ? decodePng(path, &result, message) : decodeJpeg(path, &result, message);
  if (e != kSuccess) return e;
  if (image) *image = std::move(result);
  return kSuccess;
}

namespace layout {
namespace {
// The numbers run on from 0x7F2C0 to 0x7F2CE for kTextWrapUtilsImpl. A name inserted in the middle
// renumbers those behind it.
enum : uint32 {
  kDataLinkReferenceImpl = 0x7F2C0,
  kLinkImpl,
  kLinkResourceImpl,
  kLinkManagerImpl,
  kLinkResourceUtilsImpl,
  kLinkUtilsImpl,
  kURIUtilsImpl,
  kImportCmdImpl,
  kImportCmdDataImpl,
  kPlaceCmdImpl,
  kPlaceCmdDataImpl,
  kFitCmdImpl,
  kUpdateLinkCmdImpl,
  kSignalDataImpl,
  kTextWrapUtilsImpl,
};
constexpr uint32 kSignalMgrBoss = 0x7F122;

// The image's end of the connection: names the link that belongs to this item. FitCmd also takes
// the presence of this interface as the sign that a child is an image.
class DataLinkReferenceImpl final : public CPMUnknown<IDataLinkReference> {
 public:
  using CPMUnknown::CPMUnknown;
  UID GetLinkUID() const override { return fLink; }
  void set(UID link) {
    // PreDirty comes before the fields change, here and in the other set methods.
    PreDirty();
    fLink = link;
  }
  void ReadWrite(IPMStream* s, ImplementationID) override { s->XferReference(fLink); }

 private:
  UID fLink;
};

// Joins one image item to one resource by their UIDs. The resource can change its file while the
// link keeps its own UID.
class LinkImpl final : public CPMUnknown<ILink> {
 public:
  using CPMUnknown::CPMUnknown;
  UID GetObject() const override { return fObject; }
  UID GetResource() const override { return fResource; }
  void set(UID object, UID resource) {
    PreDirty();
    fObject = object;
    fResource = resource;
  }
  // One method for both directions, so the order of the calls is the stored format: object first,
  // then resource.
  void ReadWrite(IPMStream* s, ImplementationID) override {
    s->XferReference(fObject);
    s->XferReference(fResource);
  }

 private:
  UID fObject, fResource;
};

std::string pathOfURI(const std::string& uri) { return FileUtils::FileURLToPosixPath(uri); }

// Stores the URI and the pixel size found when the file was last read. Path, name and state are
// derived from the URI on request, so a file that disappears shows as missing without an update,
// while the size stays as stored.
class LinkResourceImpl final : public CPMUnknown<ILinkResource> {
 public:
  using CPMUnknown::CPMUnknown;
  std::string GetURI() const override { return fURI; }
  std::string GetPath() const override { return pathOfURI(fURI); }
  PMString GetName() const override {
    PMString n = IDFile(GetPath()).GetFileName();
    // A file name is plain data and must not be looked up as a translatable string.
    n.SetTranslatable(false);
    return n;
  }
  int32 GetState() const override { return FileUtils::DoesFileExist(IDFile(GetPath())) ? kPresent : kMissing; }
  PMPoint GetPixelSize() const override { return PMPoint(fWidth, fHeight); }
  void set(const std::string& uri, const ImageInfo& info) {
    PreDirty();
    fURI = uri;
    fWidth = info.width;
    fHeight = info.height;
  }
  void ReadWrite(IPMStream* s, ImplementationID) override {
    // The text passes through a UTF-16 copy. It is converted back in both directions: after
    // reading this takes over the new value, after writing it restores the same one.
    std::u16string uri = utf8ToUTF16(fURI);
    s->XferText(uri);
    fURI = utf16ToUTF8(uri);
    s->XferInt32(fWidth);
    s->XferInt32(fHeight);
  }

 private:
  std::string fURI;
  int32 fWidth = 0, fHeight = 0;
};

class LinkManagerImpl final : public UIDListImpl<ILinkManager> {
 public:
  using UIDListImpl::UIDListImpl;
  int32 GetLinkCount() const override { return int32(fUIDs.size()); }
  UID GetNthLinkUID(int32 i) const override { return at(i); }
  // Goes through the document's whole list and opens each link. Matches are appended to links
  // without clearing it; with a null list they are just counted.
  int32 QueryLinksByObject(UID object, UIDList* links) const override {
    int32 n = 0;
    for (UID l : fUIDs) {
      InterfacePtr<ILink> link(::GetDataBase(this), l, PMIID(ILink::kDefaultIID));
      if (link && link->GetObject() == object) {
        ++n;
        if (links) links->Append(l);
      }
    }
    return n;
  }
};

// The manager sits on the document's own UID. The result can be null, which newLink and
// forgetLinks test.
LinkManagerImpl* linkManager(IDataBase* db) { return impl<LinkManagerImpl>(db, documentUID(db), ILinkManager::kDefaultIID); }

// A link and its resource for an image.
UID newLink(IDataBase* db, UID image, const std::string& uri, const ImageInfo& info) {
  // The order follows the references: the link stores the resource's UID, and the image, which
  // must already exist, gets the link's UID last.
  UID resource = db->NewUID(ClassID(kLinkResourceBoss));
  impl<LinkResourceImpl>(db, resource, ILinkResource::kDefaultIID)->set(uri, info);
  UID link = db->NewUID(ClassID(kLinkBoss));
  impl<LinkImpl>(db, link, ILink::kDefaultIID)->set(image, resource);
  if (auto* m = linkManager(db)) m->insert(link);
  impl<DataLinkReferenceImpl>(db, image, IDataLinkReference::kDefaultIID)->set(link);
  return link;
}

// Reports a failure through fail as well as by the code, so callers simply return.
ErrorCode readImage(const std::string& uri, ImageInfo* info) {
  std::string message;
  ErrorCode e = Images::readHeader(pathOfURI(uri), info, &message);
  if (e != kSuccess) fail(e, message);
  return e;
}

ErrorCode refuse(ErrorCode code, const std::string& message) {
  fail(code, message);
  return code;
}

class LinkResourceUtilsImpl final : public CPMUnknown<ILinkResourceUtils> {
 public:
  using CPMUnknown::CPMUnknown;
  // Answers with the path even if no file is there; false means a closed document, no resource or
  // a null target.
  bool GetFile(const UIDRef& resource, IDFile* file) const override {
    if (!isOpen(resource.GetDataBase())) return false;
    InterfacePtr<ILinkResource> r(resource, PMIID(ILinkResource::kDefaultIID));
    if (!r || !file) return false;
    *file = IDFile(r->GetPath());
    return true;
  }
};

class LinkUtilsImpl final : public CPMUnknown<ILinkUtils> {
 public:
  using CPMUnknown::CPMUnknown;
  // Points an existing link at another file. The new header is read before anything is set, so an
  // unreadable file leaves link and image as they were. The link keeps its UID, and result
  // receives the same reference.
  ErrorCode RelinkLink(const UIDRef& link, const std::string& uri, UIDRef* result) override {
    IDataBase* db = link.GetDataBase();
    if (!isOpen(db)) return refuse(kClosedDocumentError, "Relink: the document is closed");
    auto* l = impl<LinkImpl>(db, link.GetUID(), ILink::kDefaultIID);
    if (!l) return refuse(kWrongItemError, "Relink: no link");
    if (onLockedLayer(db, l->GetObject())) return refuse(kLockedLayerError, "Relink: the image is on a locked layer");
    ImageInfo info;
    if (ErrorCode e = readImage(uri, &info); e != kSuccess) return e;
    impl<LinkResourceImpl>(db, l->GetResource(), ILinkResource::kDefaultIID)->set(uri, info);
    InterfacePtr<IGeometry> g(db, l->GetObject(), PMIID(IGeometry::kDefaultIID));
    // The image's own box is its pixel size from the origin. The matrix is not set here, so the
    // scale stays: at 0.5, a 400 by 200 image covers 200 by 100, and an 800 by 200 replacement
    // covers 400 by 100.
    if (g) g->SetPathBoundingBox(PMRect(0, 0, info.width, info.height));
    if (result) *result = link;
    return kSuccess;
  }
};

class TextWrapUtilsImpl final : public CPMUnknown<ITextWrapUtils> {
 public:
  using CPMUnknown::CPMUnknown;
  ErrorCode CopyTextWrap(const UIDRef& source, const UIDRef& target) override {
    IDataBase* db = target.GetDataBase();
    if (!isOpen(source.GetDataBase()) || !isOpen(db)) return refuse(kClosedDocumentError, "Text wrap: the document is closed");
    InterfacePtr<ITextWrap> from(source, PMIID(ITextWrap::kDefaultIID));
    InterfacePtr<ITextWrap> to(target, PMIID(ITextWrap::kDefaultIID));
    if (!from || !to) return refuse(kWrongItemError, "Text wrap: an item without text wrap");
    // The lock matters for the target alone, since the source is just read.
    if (onLockedLayer(db, target.GetUID())) return refuse(kLockedLayerError, "Text wrap: the item is on a locked layer");
    to->Set(from->GetMode(), from->GetOffsets());
    return kSuccess;
  }
  ErrorCode SetIgnoreWrap(const UIDList& frames, bool ignore) override { return text::setIgnoreWrap(frames, ignore); }
};

class URIUtilsImpl final : public CPMUnknown<IURIUtils> {
 public:
  using CPMUnknown::CPMUnknown;
  std::string FileToURI(const IDFile& file) const override { return FileUtils::SysFileToFileURL(file); }
};

// Keeps database and URI for ImportCmd; the two integers passed to Set are not stored.
class ImportCmdData final : public CPMUnknown<IImportCmdData> {
 public:
  using CPMUnknown::CPMUnknown;
  void Set(IDataBase* db, const std::string& uri, int32, int32) override {
    fDB = db;
    fURI = uri;
  }
  IDataBase* fDB = nullptr;
  std::string fURI;
};

// Keeps what PlaceCmd needs; the last flag passed to Set is not stored.
class PlaceCmdData final : public CPMUnknown<IPlacePICmdData> {
 public:
  using CPMUnknown::CPMUnknown;
  void Set(const UIDRef& frame, const std::vector<PMPoint>& points, bool usePoints, bool) override {
    fFrame = frame;
    fPoints = points;
    fUsePoints = usePoints;
  }
  UIDRef fFrame;
  std::vector<PMPoint> fPoints;
  bool fUsePoints = false;
};

// Carries the current command and signal number on the signal manager for receivers to ask. The
// command is a plain pointer that this object does not own.
class SignalDataImpl final : public CPMUnknown<ILinkCmdSignalData> {
 public:
  using CPMUnknown::CPMUnknown;
  ICommand* GetCommand() const override { return fCommand; }
  uint32 GetSignal() const override { return fSignal; }
  ICommand* fCommand = nullptr;
  uint32 fSignal = 0;
};

template <class D>
D* dataOf(const IPMUnknown* cmd, uint32 iid) {
  InterfacePtr<IPMUnknown> d(cmd, PMIID(iid));
  // Null if the interface is absent or served by another class, which ImportCmd and PlaceCmd both
  // test.
  return dynamic_cast<D*>(d.get());
}

class ImportCmd final : public Command {
 public:
  explicit ImportCmd(IPMUnknown* boss) : Command(boss) {}

 protected:
  void Do() override {
    auto* d = dataOf<ImportCmdData>(this, IImportCmdData::kDefaultIID);
    if (!d || !d->fDB) return fail(kWrongItemError, "Import: no database");
    if (!isOpen(d->fDB)) return fail(kClosedDocumentError, "Import: the document is closed");
    ImageInfo info;
    // Read before any UID is created, so an unreadable file leaves nothing behind in the document.
    if (readImage(d->fURI, &info) != kSuccess) return;
    UID image = d->fDB->NewUID(ClassID(kImageItemBoss));
    InterfacePtr<IGeometry>(d->fDB, image, PMIID(IGeometry::kDefaultIID))->SetPathBoundingBox(PMRect(0, 0, info.width, info.height));
    newLink(d->fDB, image, d->fURI, info);
    // The new image has no parent yet. It is handed on in the item list, from which PlaceCmd takes
    // its one item.
    SetItemList(UIDList(d->fDB, image));
  }
  PMString* CreateName() override { return new PMString("Place"); }
};

class PlaceCmd final : public Command {
 public:
  explicit PlaceCmd(IPMUnknown* boss) : Command(boss) {}

 protected:
  void Do() override {
    auto* d = dataOf<PlaceCmdData>(this, IPlacePICmdData::kDefaultIID);
    const UIDList* items = GetItemList();
    IDataBase* db = d ? d->fFrame.GetDataBase() : nullptr;
    // A point is required even when fUsePoints is false and its value goes unused.
    if (!d || !items || items->Length() != 1 || d->fPoints.empty()) return fail(kWrongItemError, "Place: one item and a point");
    if (!isOpen(db) || !isOpen(items->GetDataBase())) return fail(kClosedDocumentError, "Place: the document is closed");
    UID frame = d->fFrame.GetUID(), item = (*items)[0];
    // UIDs have meaning within one database alone, so item and frame must share it before they are
    // joined.
    if (items->GetDataBase() != db || db->GetClass(frame) != ClassID(kSplineItemBoss) || !db->IsValidUID(item))
      return fail(kWrongItemError, "Place: the target is no graphic frame of the item's document");
    if (onLockedLayer(db, frame)) return fail(kLockedLayerError, "Place: the frame is on a locked layer");
    auto* h = impl<HierarchyImpl>(db, item, IHierarchy::kDefaultIID);
    if (!h) return fail(kWrongItemError, "Place: the item cannot be placed");
    // Taken out of its former parent first; otherwise two parents would list the item as a child.
    if (auto* p = impl<HierarchyImpl>(db, h->GetParentUID(), IHierarchy::kDefaultIID)) p->RemoveChild(item);
    PMMatrix toFrame;
    if (d->fUsePoints) {
      PMPoint at = d->fPoints.front();
      // The point is in pasteboard coordinates. Moving to it and then applying the frame's inverse
      // puts the item's origin there and cancels the frame's own scale or rotation. With a frame
      // merely moved by (100, 50), the point (130, 70) becomes an offset of (30, 20).
      toFrame = PMMatrix(1, 0, 0, 1, at.X(), at.Y()).Then(innerToPasteboard(db, frame).Inverse());
    } else {
      PMRect inner = InterfacePtr<IGeometry>(db, frame, PMIID(IGeometry::kDefaultIID))->GetPathBoundingBox();
      PMRect own = InterfacePtr<IGeometry>(db, item, PMIID(IGeometry::kDefaultIID))->GetPathBoundingBox();
      // Without a point the top left corners of both boxes are brought together at scale 1, so one
      // pixel takes one unit of the frame.
      toFrame = PMMatrix(1, 0, 0, 1, double(inner.Left()) - double(own.Left()), double(inner.Top()) - double(own.Top()));
    }
    InterfacePtr<ITransform>(db, item, PMIID(ITransform::kDefaultIID))->SetInnerToParentMatrix(toFrame);
    impl<HierarchyImpl>(db, frame, IHierarchy::kDefaultIID)->AddChild(item);
  }
  PMString* CreateName() override { return new PMString("Place"); }
};

// Fitting: 1 content to frame proportionally, 2 frame to content, 3 centre, 4 fill proportionally.
class FitCmd final : public Command {
 public:
  explicit FitCmd(IPMUnknown* boss) : Command(boss) {}

 protected:
  // Works on the images directly inside each frame; other children are skipped. Mode 2 changes the
  // frame, the other modes change the matrix of the image.
  void Do() override {
    InterfacePtr<IIntData> mode(this, PMIID(IIntData::kDefaultIID));
    const UIDList* items = GetItemList();
    IDataBase* db = items ? items->GetDataBase() : nullptr;
    if (!mode || !items || items->IsEmpty() || mode->Get() < 1 || mode->Get() > 4)
      return fail(kWrongItemError, "Fit: frames and a mode 1..4");
    for (UID frame : *items) {
      if (db->GetClass(frame) != ClassID(kSplineItemBoss)) return fail(kWrongItemError, "Fit: no graphic frame");
      if (onLockedLayer(db, frame)) return fail(kLockedLayerError, "Fit: the frame is on a locked layer");
      InterfacePtr<IGeometry> fg(db, frame, PMIID(IGeometry::kDefaultIID));
      PMRect f = fg->GetPathBoundingBox();
      for (UID image : impl<HierarchyImpl>(db, frame, IHierarchy::kDefaultIID)->children()) {
        InterfacePtr<IDataLinkReference> isImage(db, image, PMIID(IDataLinkReference::kDefaultIID));
        if (!isImage) continue;
        InterfacePtr<ITransform> t(db, image, PMIID(ITransform::kDefaultIID));
        PMRect i = InterfacePtr<IGeometry>(db, image, PMIID(IGeometry::kDefaultIID))->GetPathBoundingBox();
        // The image's box as it lies in the frame at present. Modes 2 and 3 start from it, while
        // the scales below use the untransformed box, so modes 1 and 4 do not depend on earlier
        // scaling.
        PMRect now = t->GetInnerToParentMatrix().TransformRect(i);
        double sx = double(f.Width()) / double(i.Width()), sy = double(f.Height()) / double(i.Height());
        switch (mode->Get()) {
          case 2:
            fg->SetPathBoundingBox(now);
            break;
          case 3: {
            // Half the difference of the edge sums is the distance between the centres. A frame
            // from 0 to 100 and an image from 20 to 60 give (100 - 80) / 2 = 10, so the image
            // moves to 30 to 70.
            double dx = (double(f.Left()) + double(f.Right()) - double(now.Left()) - double(now.Right())) / 2;
            double dy = (double(f.Top()) + double(f.Bottom()) - double(now.Top()) - double(now.Bottom())) / 2;
            t->SetInnerToParentMatrix(t->GetInnerToParentMatrix().Then(PMMatrix(1, 0, 0, 1, dx, dy)));
            break;
          }
          default: {
            // The smaller scale shows the whole image, the larger covers the frame. For a 200 by
            // 50 image in a 100 by 100 frame, sx is 0.5 and sy is 2: mode 1 gives 100 by 25, mode
            // 4 gives 400 by 100.
            double s = mode->Get() == 1 ? std::min(sx, sy) : std::max(sx, sy);
            double w = double(i.Width()) * s, h = double(i.Height()) * s;
            // Replaces the old matrix, so an earlier rotation is dropped. The offset centres the
            // scaled image, -150 across for the 400 wide one above, and counts on an image box
            // that begins at the origin, as import, relink and update set it.
            t->SetInnerToParentMatrix(PMMatrix(s, 0, 0, s, double(f.Left()) + (double(f.Width()) - w) / 2,
                                               double(f.Top()) + (double(f.Height()) - h) / 2));
          }
        }
      }
    }
  }
  PMString* CreateName() override { return new PMString("Fitting"); }
};

void signal(uint32 id, ICommand* command) {
  sendSignal(id, [&](IPMUnknown* manager) {
    InterfacePtr<ILinkCmdSignalData> data(manager, PMIID(ILinkCmdSignalData::kDefaultIID));
    // The command and number are put on the manager that sendSignal passes in, if it carries this
    // file's data class.
    if (auto* d = dynamic_cast<SignalDataImpl*>(data.get())) {
      d->fCommand = command;
      d->fSignal = id;
    }
  });
}

class UpdateLinkCmd final : public Command {
 public:
  explicit UpdateLinkCmd(IPMUnknown* boss) : Command(boss) {}

 protected:
  void Do() override {
    const UIDList* items = GetItemList();
    IDataBase* db = items ? items->GetDataBase() : nullptr;
    if (!items || items->IsEmpty()) return fail(kWrongItemError, "Update Link: no links");
    // The whole list is checked before the first signal, so receivers hear nothing of a command
    // with a wrong item.
    for (UID u : *items)
      if (db->GetClass(u) != ClassID(kLinkBoss)) return fail(kWrongItemError, "Update Link: no link");
    signal(kBeforeUpdateLinkSignal, this);
    for (UID u : *items) {
      auto* l = impl<LinkImpl>(db, u, ILink::kDefaultIID);
      auto* r = impl<LinkResourceImpl>(db, l->GetResource(), ILinkResource::kDefaultIID);
      ImageInfo info;
      if (readImage(r->GetURI(), &info) != kSuccess) return;
      // The URI stays the same; what this renews is the stored pixel size, which may differ if the
      // file was replaced.
      r->set(r->GetURI(), info);
      InterfacePtr<IGeometry> g(db, l->GetObject(), PMIID(IGeometry::kDefaultIID));
      if (g) g->SetPathBoundingBox(PMRect(0, 0, info.width, info.height));
    }
    // Reached once each link has been read and updated; an unreadable file ends the command before
    // it.
    signal(kAfterUpdateLinkSignal, this);
  }
  PMString* CreateName() override { return new PMString("Update Link"); }
};
}  // namespace

void forgetLinks(IDataBase* db, UID uid) {
  auto* m = linkManager(db);
  if (!m) return;
  UIDList links(db);
  // The links are gathered in a separate list first, because remove changes the list that the
  // manager walks.
  m->QueryLinksByObject(uid, &links);
  for (UID l : links) {
    // Read before the link is deleted, since afterwards nothing leads to the resource.
    UID resource = impl<LinkImpl>(db, l, ILink::kDefaultIID)->GetResource();
    m->remove(l);
    db->DeleteUID(l);
    if (db->IsValidUID(resource)) db->DeleteUID(resource);
  }
}

// Gives a copied image a link and resource of its own. The copy must already exist in the target
// database. An item without a link or resource is left alone.
void copyLinks(IDataBase* from, UID source, IDataBase* to, UID copy) {
  InterfacePtr<IDataLinkReference> ref(from, source, PMIID(IDataLinkReference::kDefaultIID));
  InterfacePtr<ILink> link(from, ref ? ref->GetLinkUID() : kInvalidUID, PMIID(ILink::kDefaultIID));
  auto* r = link ? impl<LinkResourceImpl>(from, link->GetResource(), ILinkResource::kDefaultIID) : nullptr;
  if (!r) return;
  ImageInfo info;
  // The size comes from the source's resource, not from the file, so copying also works while the
  // file is missing.
  info.width = int32(r->GetPixelSize().X());
  info.height = int32(r->GetPixelSize().Y());
  newLink(to, copy, r->GetURI(), info);
}

void registerAdornmentClasses();

void registerImageClasses() {
  registerAdornmentClasses();
  text::registerInlineClasses();
  HostRegistry& r = HostRegistry::instance();
  const std::string host = "host";
  // The last column marks the persistent implementations: the four that hold document data.
  // Commands, their data and the utilities are not stored.
  registerHostImplementations({
      {kDataLinkReferenceImpl, "HostDataLinkReference", &make<DataLinkReferenceImpl>, true},
      {kLinkImpl, "HostLink", &make<LinkImpl>, true},
      {kLinkResourceImpl, "HostLinkResource", &make<LinkResourceImpl>, true},
      {kLinkManagerImpl, "HostLinkManager", &make<LinkManagerImpl>, true},
      {kLinkResourceUtilsImpl, "HostLinkResourceUtils", &make<LinkResourceUtilsImpl>, false},
      {kLinkUtilsImpl, "HostLinkUtils", &make<LinkUtilsImpl>, false},
      {kURIUtilsImpl, "HostURIUtils", &make<URIUtilsImpl>, false},
      {kImportCmdImpl, "HostImportCmd", &make<ImportCmd>, false},
      {kImportCmdDataImpl, "HostImportCmdData", &make<ImportCmdData>, false},
      {kPlaceCmdImpl, "HostPlaceCmd", &make<PlaceCmd>, false},
      {kPlaceCmdDataImpl, "HostPlaceCmdData", &make<PlaceCmdData>, false},
      {kFitCmdImpl, "HostFitCmd", &make<FitCmd>, false},
      {kUpdateLinkCmdImpl, "HostUpdateLinkCmd", &make<UpdateLinkCmd>, false},
      {kSignalDataImpl, "HostLinkCmdSignalData", &make<SignalDataImpl>, false},
      {kTextWrapUtilsImpl, "HostTextWrapUtils", &make<TextWrapUtilsImpl>, false},
  });
  auto on = [](uint32 iid, uint32 implID) { return std::make_pair(PMIID(iid), ImplementationID(implID)); };
  auto cls = [&](uint32 id, const char* name, std::vector<std::pair<PMIID, ImplementationID>> interfaces, bool addIn) {
    // An add-in passes no name, because the name belongs to the entry that defines the class;
    // registerClass ignores it for add-ins anyway.
    r.registerClass(ClassEntry{ClassID(id), addIn ? "" : name, std::move(interfaces), addIn}, host);
  };
  const PMIID cmd(ICommand::kDefaultIID);
  // Image items and documents are defined elsewhere and just gain an interface here. registerClass
  // accepts that in either order of registration.
  cls(kImageItemBoss, "", {on(IDataLinkReference::kDefaultIID, kDataLinkReferenceImpl)}, true);
  cls(kDocBoss, "", {on(ILinkManager::kDefaultIID, kLinkManagerImpl)}, true);
  cls(kLinkBoss, "kLinkBoss", {on(ILink::kDefaultIID, kLinkImpl)}, false);
  cls(kLinkResourceBoss, "kLinkResourceBoss", {on(ILinkResource::kDefaultIID, kLinkResourceImpl)}, false);
  cls(kSignalMgrBoss, "kSignalMgrBoss", {on(ILinkCmdSignalData::kDefaultIID, kSignalDataImpl)}, false);
  cls(kImportCmdBoss, "kImportCmdBoss", {{cmd, ImplementationID(kImportCmdImpl)}, on(IImportCmdData::kDefaultIID, kImportCmdDataImpl)},
      false);
  cls(kPlaceItemInGraphicFrameCmdBoss, "kPlaceItemInGraphicFrameCmdBoss",
      {{cmd, ImplementationID(kPlaceCmdImpl)}, on(IPlacePICmdData::kDefaultIID, kPlaceCmdDataImpl)}, false);
  // The fit mode travels in the general integer data interface, so the command has no data class
  // of its own.
  cls(kFitCmdBoss, "kFitCmdBoss", {{cmd, ImplementationID(kFitCmdImpl)}, on(IIntData::kDefaultIID, kIntDataImpl)}, false);
  cls(kUpdateLinkCmdBoss, "kUpdateLinkCmdBoss", {{cmd, ImplementationID(kUpdateLinkCmdImpl)}}, false);
  cls(kUtilsBoss, "",
      {on(ILinkResourceUtils::kDefaultIID, kLinkResourceUtilsImpl), on(ILinkUtils::kDefaultIID, kLinkUtilsImpl),
       on(IURIUtils::kDefaultIID, kURIUtilsImpl), on(ITextWrapUtils::kDefaultIID, kTextWrapUtilsImpl)},
      true);
}
}  // namespace layout
}  // namespace zhost
