#pragma once
// Tagged-text import and export of stories, the export preferences, the byte
// streams the providers read and write, and the document's hyperlink table
// (host/README.md, "Tagged text").

#include <memory>
#include <string>
#include <vector>

#include "IPMStream.h"
#include "IPMUnknown.h"
#include "PMString.h"
#include "UIDRef.h"

class IDocument;
class IDFile;

constexpr uint32 kTaggedTextImportProviderBoss = 0x8A01;
constexpr uint32 kTaggedTextExportProviderBoss = 0x8A14;
// Deletes the stories of its item list; none may be shown in a frame.
constexpr uint32 kDeleteStoryCmdBoss = 0x246;
// Malformed tagged text, or an export the provider cannot make.
constexpr ErrorCode kTaggedTextError = 0x7F0EF;

// A source or sink of bytes under a stream.
class IXferBytes {
 public:
  virtual ~IXferBytes() = default;
  virtual uint32 Read(void* buffer, uint32 count) = 0;
  virtual uint32 Write(void* buffer, uint32 count) = 0;
  virtual uint32 Seek(int32 offset, int32 mode) = 0;
  virtual void Flush() = 0;
  virtual int32 GetStreamState() = 0;
  virtual void SetEndOfStream() = 0;
};

namespace zhost {
// A stream of bytes: every value goes through `XferByte`, integers little-endian,
// texts as their UTF-16 code units.
class ZHOST_API ByteStream : public IPMStream {
 public:
  ~ByteStream() override = default;
  void XferBool(bool& value) override;
  void XferInt16(int16& value) override;
  void XferInt32(int32& value) override;
  void XferInt64(int64& value) override;
  void XferReal(PMReal& value) override;
  void XferReference(UID& value) override;
  void XferText(std::u16string& value) override;
  bool HasError() const override { return fError; }
  // The byte position; a read stream can go back to an earlier one.
  virtual size_t Tell() const = 0;
  virtual bool Seek(size_t position) = 0;

 protected:
  bool fError = false;

 private:
  void xferInteger(uint64& value, int bytes);
};
}  // namespace zhost

class ZHOST_API StreamUtil {
 public:
  // Reads the bytes of the buffer, which must outlive the stream.
  static std::unique_ptr<zhost::ByteStream> CreatePointerStreamRead(const char* buffer, size_t length);
  // Hands every byte written to the sink (not owned); nil for a nil sink.
  static std::unique_ptr<zhost::ByteStream> CreateXferBytesStreamWrite(IXferBytes* sink);
  // Hands the bytes written to the sink: buffered, in blocks of 4096 and the rest
  // when the stream goes; unbuffered, as they come. Deletes the sink when it owns it.
  static std::unique_ptr<zhost::ByteStream> CreateMemoryStreamWrite(IXferBytes* sink, bool ownsSink, bool buffered);
  // Image previews (ui/ImagePreviews.h): a file's bytes, nil when it cannot be
  // opened; the bytes a source hands out, nil for a nil source.
  static std::unique_ptr<zhost::ByteStream> CreateFileStreamRead(const IDFile& file, int32 openMode, uint32 type,
                                                                 uint32 creator);
  static std::unique_ptr<zhost::ByteStream> CreateMemoryStreamRead(IXferBytes* source, bool ownsSource = false);
};

// A range of a story (class 0x2C0).
constexpr uint32 kTextTargetBoss = 0x2C0;
class ITextTarget : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x27E;
  // The story's text model and the characters [start, end).
  virtual void SetRange(const UIDRef& textModel, int32 start, int32 end) = 0;
  virtual UIDRef GetTextModel() const = 0;
  virtual int32 GetStart() const = 0;
  virtual int32 GetEnd() const = 0;
};

class IImportProvider : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x7301;
  enum { kCannotImport = 0, kFullImport = 2 };
  // 2 when the stream begins with an encoding tag; the stream does not move.
  virtual int32 CanImportThisStream(IPMStream* stream) = 0;
  // A new story in the database from the whole stream, answered in `result`.
  virtual ErrorCode ImportThis(IDataBase* db, IPMStream* stream, int32 uiFlags, UIDRef* result, int32 reserved1 = 0,
                               int32 reserved2 = 0) = 0;
};

class IExportProvider : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x16317;
  // Writes the range of the text target (`target`) in the format named.
  virtual ErrorCode ExportToStream(IPMStream* stream, IDocument* document, IPMUnknown* target, const PMString& format,
                                   int32 uiFlags = 0) = 0;
};

// On the session workspace.
class ITaggedTextExportPreferences : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x8B01;
  enum { kUnicode = 0, kASCII = 1 };
  enum { kLongTags = 0, kShortTags = 1 };
  virtual int32 GetEncoding() const = 0;
  virtual void SetEncoding(int32 encoding) = 0;
  virtual int32 GetTagForm() const = 0;
  virtual void SetTagForm(int32 tagForm) = 0;
};

// On the document.
class IHyperlinkTable : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x13501;
  struct Destination {
    PMString name;
    int32 key = 0;
    PMString url;
    bool hidden = false;
  };
  // Its source is the text that carries its key (host/README.md).
  struct Hyperlink {
    PMString name;
    int32 key = 0;
    int32 destinationKey = 0;
  };
  // The greatest key in use, 0 for none.
  virtual int32 GetUniqueKeyValue() const = 0;
  virtual int32 GetDestinationCount() const = 0;
  virtual Destination GetNthDestination(int32 index) const = 0;
  virtual int32 GetHyperlinkCount() const = 0;
  virtual Hyperlink GetNthHyperlink(int32 index) const = 0;
};
