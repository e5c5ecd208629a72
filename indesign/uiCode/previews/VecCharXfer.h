#pragma once
// A byte source over a byte vector, so that the host reads in-memory data as
// a stream.

#include <cstdint>
#include <vector>

#include "ITaggedText.h"

class VecCharXfer : public IXferBytes {
 public:
  // The vector is not owned and must outlive the source.
  explicit VecCharXfer(const std::vector<std::uint8_t>& data) : fData(data) {}
  ~VecCharXfer() override;
  uint32 Read(void* buffer, uint32 count) override;
  // Writes nothing.
  uint32 Write(void* buffer, uint32 count) override;
  // Mode 1 from the start, 2 from the position, 4 from the end; other modes
  // leave the position. Never past the end.
  uint32 Seek(int32 offset, int32 mode) override;
  void Flush() override;
  // 1 at the end of the data, else 0.
  int32 GetStreamState() override;
  void SetEndOfStream() override;

 private:
  const std::vector<std::uint8_t>& fData;
  std::uint32_t fPosition = 0;
};
