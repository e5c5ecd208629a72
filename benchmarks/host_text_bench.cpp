// The stand-in host's composer on a 200-page threaded story (one frame a page,
// about a million characters, with a table of a header and twelve body rows
// after every fortieth paragraph): a full composition in characters per second,
// and an insert of one character, in body text and in a table cell, with the
// recomposition it causes, which sets the changed paragraph (or the cell's
// table) again and stops where the old lines line up.
#include <benchmark/benchmark.h>

#include <string>

#include "HostTesting.h"
#include "IDocument.h"
#include "IGeometry.h"
#include "ITableCommands.h"
#include "ITextFrame.h"
#include "ITextModel.h"
#include "InterfacePtr.h"

namespace {
constexpr int kPages = 200;

struct ThreadedStory {
  UIDRef doc, story;
  std::vector<UIDRef> frames;
  std::vector<UIDRef> tables;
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
    std::vector<int32> tableAt;
    for (int p = 0; text.size() < 950'000; ++p) {
      for (int w = 0; w < 60; ++w) text += "word" + std::to_string((p * 60 + w) % 997) + " ";
      text += "end\r";
      if (p % 40 == 39) tableAt.push_back(int32(text.size()));
    }
    zhost::Text::insert(story, 0, text);
    // Tables of four 120-point columns, the last first so that the indexes hold.
    for (auto it = tableAt.rbegin(); it != tableAt.rend(); ++it) {
      UIDRef t = zhost::TextTables::insertTable(story, *it, 12, 4, 0, 120, 1);
      for (int32 r = 0; r < 13; ++r)
        for (int32 c = 0; c < 4; ++c) zhost::TextTables::setCellText(t, GridAddress(r, c), "cell " + std::to_string(r) + "." + std::to_string(c));
      tables.push_back(t);
    }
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

// One character typed into a cell of a table in the middle of the story: the
// table's rows are set again, the story's lines from the table on until they line up.
void BM_InsertOneCharacterInACellAndRecompose(benchmark::State& state) {
  ThreadedStory& s = fixture();
  recompose(s.story);
  const UIDRef& table = s.tables[s.tables.size() / 2];
  for (auto _ : state) {
    InterfacePtr<IPMUnknown> cell(InterfacePtr<ITableModel>(table, PMIID(ITableModel::kDefaultIID))
                                      ->QueryCellContentBoss(GridAddress(5, 1)));
    InterfacePtr<ITextStoryThread> thread(cell, PMIID(ITextStoryThread::kDefaultIID));
    zhost::Text::insert(s.story, thread->GetTextStart(), std::string("x"));
    recompose(s.story);
  }
  state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_InsertOneCharacterInACellAndRecompose)->Unit(benchmark::kMicrosecond);
}  // namespace
