// Stories as the content of place elements: the frames that show them.

#include "ITextFrame.h"
#include "ITextModel.h"
#include "inZOLTDocumentHelperInternal.h"
#include "inZOLTDocumentHelperLogSource.h"

bool inZOLTDocumentHelperInternal::isStory(const UIDRef& object) {
  IDataBase* db = object.GetDataBase();
  return db && db->IsValidUID(object.GetUID()) && db->GetClass(object.GetUID()) == ClassID(kTextStoryBoss);
}

// The story is taken by value: it may be an element of the frames it fills.
bool inZOLTDocumentHelperInternal::storyFrames(UIDRef story, std::vector<UIDRef>& frames) {
  frames.clear();
  InterfacePtr<ITextModel> textModel(story);
  if (!textModel) {
    DTP_ASSERT(textModel);
    return false;
  }
  InterfacePtr<IFrameList> frameList(textModel->QueryFrameList());
  if (!frameList) {
    DTP_ASSERT(frameList);
    return false;
  }
  for (int32 i = 0; i < frameList->GetFrameCount(); ++i)
    frames.emplace_back(story.GetDataBase(), frameList->GetNthFrameUID(i));
  return true;
}

// A file compiled after this one in the same batch reports under its own name.
#undef DTP_SRC
#define DTP_SRC __FILE__, __LINE__, __func__
