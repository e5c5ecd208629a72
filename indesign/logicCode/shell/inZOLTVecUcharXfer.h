#pragma once
// A byte sink that appends what the host writes to the caller's byte vector;
// it cannot be read.

#include <vector>

#include "ITaggedText.h"

class inZOLTVecUcharXfer : public IXferBytes {
 public:
  explicit inZOLTVecUcharXfer(std::vector<unsigned char>& bytes) : bytes(&bytes) {}
  // The vector stays the caller's.
  ~inZOLTVecUcharXfer() override {}

  uint32 Read(void*, uint32) override { return 0; }
  uint32 Write(void* buffer, uint32 count) override;
  uint32 Seek(int32, int32) override { return 0; }
  void Flush() override {}
  // Always good.
  int32 GetStreamState() override { return 0; }
  void SetEndOfStream() override {}

 private:
  std::vector<unsigned char>* bytes;
};
