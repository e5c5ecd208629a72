// Stories and text frames in the stand-in host's document file: whatever a file
// holds, its stories compose, answer their frames and lines, and take an edit
// and its undo without harm.
#include <memory>

#include "CmdUtils.h"
#include "FuzzSetup.h"
#include "IDocument.h"
#include "ITextFrame.h"
#include "ITextModel.h"
#include "ITextModelCmds.h"
#include "IWaxStrand.h"
#include "InterfacePtr.h"

namespace {
// Fuzzed files are small: their objects lie below this UID.
constexpr uint32 kLastUID = 4096;

// Takes any object of the document and does nothing unless it is a text frame or a story. The
// results are thrown away, since the test is that the calls return at all. A story must come back
// from here unchanged in length, because both edits are undone when they succeed.
void exercise(IDataBase* db, UID uid) {
  if (db->GetClass(uid) == ClassID(kMultiColumnItemBoss)) {
    InterfacePtr<IMultiColumnTextFrame> frame(db, uid, PMIID(IMultiColumnTextFrame::kDefaultIID));
    if (frame) (void)(frame->TextStart() + frame->TextSpan() + frame->HitTest(PMPoint(10, 10)));
    return;
  }
  if (db->GetClass(uid) != ClassID(kTextStoryBoss)) return;
  InterfacePtr<ITextModel> model(db, uid, PMIID(ITextModel::kDefaultIID));
  InterfacePtr<IWaxStrand> wax(db, uid, PMIID(IWaxStrand::kDefaultIID));
  if (!model || !wax) return;
  std::unique_ptr<IWaxIterator> lines(wax->NewWaxLineIterator());
  // A story without composed lines gives a null first line, so the loop does not run. The iterator
  // is owned here and freed on return.
  for (const IWaxLine* line = lines->GetNthWaxLine(0); line; line = lines->GetNextWaxLine())
    for (int32 r = 0; r < line->GetRunCount(); ++r) (void)line->GetRun(r)->GetWidth(1);
  InterfacePtr<ITextModelCmds> cmds(db, uid, PMIID(ITextModelCmds::kDefaultIID));
  // Half the length, rounded down: a story of 7 characters gets the insert at 3 and later loses
  // the range from 0 to 3. An empty story gives 0, so the insert goes to the start and the delete
  // covers nothing. The index still fits at the delete because the insert has been undone by then.
  TextIndex middle = model->TotalLength() / 2;
  InterfacePtr<ICommand> insert(cmds->InsertCmd(middle, std::make_shared<WideString>("a\rb")));
  // Undo follows a successful command alone; after a refused one it could take back some earlier
  // step instead.
  if (CmdUtils::ProcessCommand(insert) == kSuccess) zhost::CommandProcessor::undo();
  // A refused command may leave the global error code set, and that would make the next command
  // fail without being tried.
  ErrorUtils::PMSetGlobalErrorCode(kSuccess);
  InterfacePtr<ICommand> erase(cmds->DeleteCmd(0, middle));
  if (CmdUtils::ProcessCommand(erase) == kSuccess) zhost::CommandProcessor::undo();
  ErrorUtils::PMSetGlobalErrorCode(kSuccess);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::filesystem::path input = zfuzz::environment() / "story.zdoc";
  zfuzz::writeFile(input, zfuzz::bytes(data, size));
  UIDRef document;
  if (zhost::Documents::open(input.string(), &document) == kSuccess) {
    IDataBase* db = document.GetDataBase();
    // UID 0 is the invalid one, so the walk starts at 1. The numbers may have gaps, which the
    // validity check skips.
    for (uint32 uid = 1; uid < kLastUID; ++uid)
      if (db->IsValidUID(UID(uid))) exercise(db, UID(uid));
    zhost::Documents::close(db);
  }
  zfuzz::endInput();
  return 0;
}
