// The music scan on a generated tree of 50,000 files in nested folders, timed beside
// `find DIR -type f` on the same tree in the same run (counter "vs_find": our time over
// find's), and buildView of the track list for 2,000 tagged mp3 files read through TagLib
// (the call itself, and until every row shows its tag name).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "audio/ame.h"
#include "audio/media_walk.h"
#include "audio/music_list_manger.h"
#include "audio/music_panel.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/ui/grid_layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/toggle.h"
#include "platform/tags/taglib_tag_reader.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

class BenchFolder {
 public:
  BenchFolder() {
    std::string pattern = (fs::temp_directory_path() / "torusonic-bench-XXXXXX");
    path_ = ::mkdtemp(pattern.data()) != nullptr ? pattern : "";
  }
  ~BenchFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// 10 x 10 x 10 folders of 50 files each: 40 audio files and 10 others (covers, notes).
const BenchFolder& bigTree() {
  static BenchFolder folder;
  static bool made = false;
  if (!made) {
    made = true;
    const char* kinds[] = {".mp3", ".ogg", ".wav", ".mp3"};
    for (int a = 0; a < 10; ++a) {
      for (int b = 0; b < 10; ++b) {
        for (int c = 0; c < 10; ++c) {
          const fs::path dir = fs::path(folder.path()) / ("artist " + std::to_string(a)) /
                               ("album " + std::to_string(b)) / ("disc " + std::to_string(c));
          fs::create_directories(dir);
          for (int f = 0; f < 50; ++f) {
            const std::string ext = f < 40 ? kinds[f % 4] : (f % 2 == 0 ? ".jpg" : ".txt");
            std::ofstream(dir / ("track " + std::to_string(f) + ext));
          }
        }
      }
    }
  }
  return folder;
}

double secondsSince(Clock::time_point t) {
  return std::chrono::duration<double>(Clock::now() - t).count();
}

void BM_ScanBesideFind(benchmark::State& state) {
  const std::string root = bigTree().path();
  engine::EngineConfig config;
  config.echoLog = false;
  engine::Engine engine(config);
  engine.log().setEcho(false);
  engine::Scene& scene = engine.activeScene();
  scene.beginBuild();
  AME& ame = scene.createObject("AME").addComponent<AME>();
  scene.endBuild();
  const std::string find = "find '" + root + "' -type f > /dev/null";
  double scanTotal = 0.0, findTotal = 0.0;
  size_t found = 0;
  for (auto _ : state) {
    auto t = Clock::now();
    if (std::system(find.c_str()) != 0) {
      state.SkipWithError("find failed");
      return;
    }
    findTotal += secondsSince(t);
    ame.Media.clear();
    ame.MediaNames.clear();
    ame.path = root;
    t = Clock::now();
    ame.ScanForMedia();
    const double s = secondsSince(t);
    scanTotal += s;
    state.SetIterationTime(s);
    found = ame.Media.size();
  }
  state.counters["entries"] = static_cast<double>(found);
  state.counters["find_ms"] = 1000.0 * findTotal / static_cast<double>(state.iterations());
  state.counters["vs_find"] = scanTotal / findTotal;
}
BENCHMARK(BM_ScanBesideFind)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// The folder walk alone (the part on the worker thread), for where the time goes.
void BM_WalkOnly(benchmark::State& state) {
  const std::string root = bigTree().path();
  engine::Log log;
  log.setEcho(false);
  const std::vector<std::string> formats{".ogg", ".mp3", ".wav"};
  for (auto _ : state) {
    MediaWalkResult r = walkMediaTree(root, formats, log);
    benchmark::DoNotOptimize(r.files.data());
  }
}
BENCHMARK(BM_WalkOnly)->Unit(benchmark::kMillisecond)->Iterations(10);

// 2,000 copies of one small tagged mp3, made with the command-line encoder and tagger.
const BenchFolder* taggedFiles() {
  static BenchFolder folder;
  static bool ok = false, tried = false;
  if (!tried) {
    tried = true;
    const std::string d = folder.path();
    const std::string make = "sox -n -r 22050 -c 1 -b 16 -e signed-integer '" + d +
                             "/t.wav' synth 0.2 sine 440 && lame --quiet '" + d + "/t.wav' '" + d +
                             "/t.mp3' && eyeD3 -Q --title Drive --album-artist Kai "
                             "--album Neon '" +
                             d + "/t.mp3' > /dev/null";
    ok = std::system(make.c_str()) == 0;
    for (int i = 0; ok && i < 2000; ++i) {
      std::error_code ec;
      fs::copy_file(d + "/t.mp3", d + "/song " + std::to_string(i) + ".mp3", ec);
      ok = !ec;
    }
  }
  return ok ? &folder : nullptr;
}

void BM_BuildView2000Tagged(benchmark::State& state) {
  const BenchFolder* files = taggedFiles();
  if (files == nullptr) {
    state.SkipWithError("sox, lame or eyeD3 missing");
    return;
  }
  engine::EngineConfig config;
  config.echoLog = false;
  engine::Engine engine(config);
  engine.log().setEcho(false);
  platform::installTagLibReader(engine);
  engine::Scene& scene = engine.activeScene();
  scene.beginBuild();
  AME& ame = scene.createObject("AME").addComponent<AME>();
  ame.setEnabled(false);
  MusicListManger& b = scene.createObject("MusicListManger").addComponent<MusicListManger>();
  b.setEnabled(false);
  engine::GameObject& content = scene.createObject("Content");
  b.Content = &content.addComponent<engine::RectTransform>();
  content.addComponent<engine::GridLayout>().fitContent = false;
  b.toggleGroup = &scene.createObject("group").addComponent<engine::ToggleGroup>();
  b.MusicPanel = MusicPanel::rowTemplate();
  b.AME = &ame;
  scene.endBuild();
  ame.path = files->path();
  ame.ScanForMedia();
  double namesTotal = 0.0;
  for (auto _ : state) {
    auto t = Clock::now();
    b.buildView();
    state.SetIterationTime(secondsSince(t));
    b.finishTagReads();
    namesTotal += secondsSince(t);
    state.PauseTiming();
    for (engine::GameObject* row : b.o) {
      if (row != nullptr) scene.destroy(*row);
    }
    engine.frame(0.0f);
    state.ResumeTiming();
  }
  state.counters["rows"] = static_cast<double>(b.o.size());
  state.counters["all_names_ms"] = 1000.0 * namesTotal / static_cast<double>(state.iterations());
}
BENCHMARK(BM_BuildView2000Tagged)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
