// The stand-in host's composer on a 200-page threaded story (one frame a page,
// about a million characters): a full composition in characters per second, and
// an insert of one character with the recomposition it causes, which sets the
// changed paragraph again and stops where the old lines line up.
#include <benchmark/benchmark.h>

#include <string>

#include "HostTesting.h"
#include "IDocument.h"
#include "IGeometry.h"
#include "ITextFrame.h"
#include "ITextModel.h"
#include "InterfacePtr.h"

namespace {
constexpr int kPages = 200;

struct ThreadedStory {
  UIDRef doc, story;
  std::vector<UIDRef> frames;
  int32 length = 0;

  ThreadedStory() {
    zhost::testing::resetHost();
    doc = zhost::Documents::newDocument("bench");
    IDataBase* db = doc.GetDataBase();
    for (int i = 1; i < kPages; ++i) zhost::Documents::addSpread(db);
    InterfacePtr<ISpreadList> spreads(doc, PMIID(ISpreadList::kDefaultIID));
    InterfacePtr<ILayerList> layers(doc, PMIID(ILayerList::kDefaultIID));
    InterfacePtr<IDocumentLayer> layer(layers->QueryLayer(0));
    for (int i = 0; i < kPages; ++i) {
      InterfacePtr<ISpread> spread(db, spreads->GetNthSpreadUID(i), PMIID(ISpread::kDefaultIID));
      InterfacePtr<IHierarchy> spreadLayer(spread->QueryLayer(layer));
      // The page's margins: 540 x 720 points, 90 characters by 60 lines.
      frames.push_back(zhost::Text::createTextFrame(::GetUIDRef(spreadLayer), PMRect(-270, -360, 270, 360)));
      if (i > 0) zhost::Text::link(frames[size_t(i - 1)], frames.back());
    }
    story = zhost::Text::story(frames.front());
    std::string text;
    for (int p = 0; text.size() < 1'050'000; ++p) {
      for (int w = 0; w < 60; ++w) text += "word" + std::to_string((p * 60 + w) % 997) + " ";
      text += "end\r";
    }
    zhost::Text::insert(story, 0, text);
    length = InterfacePtr<ITextModel>(story, PMIID(ITextModel::kDefaultIID))->TotalLength();
  }
};

ThreadedStory& fixture() {
  static ThreadedStory s;
  return s;
}

void recompose(const UIDRef& story) {
  InterfacePtr<ITextModel> model(story, PMIID(ITextModel::kDefaultIID));
  InterfacePtr<IFrameListComposer> composer(model->QueryFrameList(), PMIID(IFrameListComposer::kDefaultIID));
  composer->RecomposeThruLastFrame();
}

// A full composition: the first frame moves by a point (alternately), which sets every line again.
void BM_ComposeThreadedStory(benchmark::State& state) {
  ThreadedStory& s = fixture();
  InterfacePtr<IGeometry> first(s.frames.front(), PMIID(IGeometry::kDefaultIID));
  int step = 0;
  for (auto _ : state) {
    double dx = (step++ % 2) ? 0 : 1;
    first->SetPathBoundingBox(PMRect(-270 + dx, -360, 270 + dx, 360));
    recompose(s.story);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * s.length);
  state.counters["characters"] = s.length;
}
BENCHMARK(BM_ComposeThreadedStory)->Unit(benchmark::kMillisecond);

// One character typed into the middle of the story, and the composition it causes.
void BM_InsertOneCharacterAndRecompose(benchmark::State& state) {
  ThreadedStory& s = fixture();
  recompose(s.story);
  for (auto _ : state) {
    zhost::Text::insert(s.story, s.length / 2, std::string("x"));
    recompose(s.story);
  }
  state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_InsertOneCharacterAndRecompose)->Unit(benchmark::kMicrosecond);
}  // namespace
