// The menu with a large music folder: the headless cost of its frames (engine phases, then the
// UI painted into an ImGui draw list as the window does, without GL) with the track browser
// holding N entries, each frame timed on its own. The argument "menu" builds the whole main
// menu (menu:1) or the browser alone on a canvas (menu:0).
//   BM_ScanResultArrives  the worst frame from the scan's start until its 50,000 entries are in
//                         the list and their tags read (the scan is real, over a generated tree
//                         of empty .mp3 files, the tags read by TagLib)
//   BM_ListOpens          the worst frame while the track list opens, and an empty list's
//   BM_ListFrameVsEmpty   a shown list's steady frame beside an empty list's, in blocks of
//                         frames in turn (counter "vs_empty": the list's time over the empty
//                         one's; 20 entries are a screenful)
// The time column of the first two is the worst frame (manual time).
#include <benchmark/benchmark.h>
#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "audio/ame.h"
#include "audio/music_list_manger.h"
#include "content/menu/main_menu_scene.h"
#include "content/menu/music_browser_ui.h"
#include "content/scene_registry.h"
#include "engine/engine.h"
#include "engine/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_builder.h"
#include "platform/system/asset_locator.h"
#include "platform/tags/taglib_tag_reader.h"
#include "platform/ui/ui_fonts.h"
#include "platform/ui/ui_hits.h"
#include "platform/ui/ui_painter.h"
#include "platform/ui/ui_textures.h"
#include "progression/game_state.h"
#include "progression/save_load.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kBigFolder = 50000;

double secondsSince(Clock::time_point t) {
  return std::chrono::duration<double>(Clock::now() - t).count();
}

// 1,250 folders of 40 empty .mp3 files each, made once per run and removed at exit.
class SongTree {
 public:
  static const SongTree& get() {
    static SongTree tree;
    return tree;
  }
  ~SongTree() {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  const std::string& root() const { return root_; }

 private:
  SongTree() {
    std::string pattern = (fs::temp_directory_path() / "menu-rows-bench-XXXXXX").string();
    root_ = ::mkdtemp(pattern.data()) != nullptr ? pattern : "";
    for (int a = 0; a < 25; ++a) {
      for (int b = 0; b < 50; ++b) {
        const fs::path dir =
            fs::path(root_) / ("Artist " + std::to_string(a)) / ("Album " + std::to_string(b));
        fs::create_directories(dir);
        for (int f = 0; f < 40; ++f) {
          std::ofstream(dir / ("Song " + std::to_string(f) + ".mp3"));
        }
      }
    }
  }
  std::string root_;
};

class MenuWithRows {
 public:
  // What is built: the browser alone on a canvas, or the whole main menu around it.
  enum class Scope { Browser, WholeMenu };

  // With a folder, the menu scans it as when it starts and reads the tags with TagLib;
  // otherwise it scans an empty folder and the lists are filled with that many made-up entries.
  explicit MenuWithRows(int rows, const std::string& folder = "", Scope scope = Scope::Browser)
      : context_(ImGui::CreateContext()) {
    resetGameState();
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(1280.0f, 720.0f);
    const std::string assets = platform::findAssets(platform::currentAssetSearch()).dir;
    fonts_.load(engine_.log(), platform::UiFonts::folders(assets));
    unsigned char* pixels = nullptr;
    int w = 0;
    int h = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    painter_ = std::make_unique<platform::UiPainter>(fonts_, textures_, engine_.log());

    const fs::path empty = fs::temp_directory_path() / "menu_rows_bench_empty";
    fs::create_directories(empty);
    engine_.prefs().setString("Folder", folder.empty() ? empty.string() : folder);
    if (!folder.empty()) {
      platform::installTagLibReader(engine_);
    }
    if (scope == Scope::WholeMenu) {
      // No save file is written: the menu reads an empty data folder.
      SaveLoad::useStorage({.dataFolder = "", .log = &engine_.log()});
      engine_.prefs().setInt("FlashNoticeShown", 1);
      content::registerScenes(engine_.scenes());
      engine_.scenes().activateNow(content::kMainMenuScene);
      engine::Scene& menu = engine_.activeScene();
      built_.scanner = menu.findObjectOfType<AME>();
      built_.browser = menu.findObjectOfType<MusicListManger>();
    } else {
      engine::UiBuilder ui(engine_.activeScene());
      engine::Canvas& canvas = ui.canvas("MenuCanvas");
      built_ = content::buildMusicBrowser(engine_.activeScene(), canvas.gameObject());
    }
    if (!folder.empty()) {
      return;  // the caller times the frames of the scan
    }
    frame();
    frame();
    built_.scanner->finishScan();
    built_.scanner->Media.clear();
    built_.scanner->MediaNames.clear();
    for (int i = 0; i < rows; ++i) {
      const std::string name = "Artist " + std::to_string(i % 97) + " - Track " + std::to_string(i);
      built_.scanner->Media.push_back("file:///music/" + name + ".mp3");
      built_.scanner->MediaNames.push_back(name);
    }
    built_.browser->buildView();
    settle();
  }
  ~MenuWithRows() {
    ImGui::SetCurrentContext(context_);
    painter_.reset();
    ImGui::DestroyContext(context_);
  }

  // Frames until the list is in place (the scan, the view and its tag reads done).
  void settle() {
    for (int i = 0; i < 100000 && busy(); ++i) {
      frame();
    }
    built_.browser->finishTagReads();
    frame();
    frame();
  }
  bool busy() const { return built_.scanner->scanning() || built_.browser->readingTags(); }

  void show(bool shown) {
    if (shown) {
      built_.browser->ShowAllMusic();
    } else {
      built_.browser->ExitAllMusic();
    }
  }

  // One frame; returns its time in seconds.
  double frame() {
    ImGui::SetCurrentContext(context_);
    const Clock::time_point t = Clock::now();
    engine_.frame(1.0f / 60.0f);
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
    ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
    ImGui::Begin("##bench", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground);
    platform::PaintFrame paint;
    painter_->paint(engine_, paint, hits_);
    ImGui::End();
    painter_->runActions();
    // Ends the frame without building the draw data: the GL backend's part is not measured.
    ImGui::EndFrame();
    return secondsSince(t);
  }

  // The worst of frames frames.
  double worstOf(int frames) {
    double worst = 0.0;
    for (int i = 0; i < frames; ++i) {
      worst = std::max(worst, frame());
    }
    return worst;
  }

  size_t entries() const { return built_.scanner->Media.size(); }
  size_t hits() const { return hits_.hits.size(); }

 private:
  static engine::EngineConfig quiet() {
    engine::EngineConfig config;
    config.echoLog = false;
    return config;
  }
  engine::Engine engine_{quiet()};
  ImGuiContext* context_;
  platform::UiFonts fonts_;
  platform::UiTextures textures_;
  std::unique_ptr<platform::UiPainter> painter_;
  platform::UiFrameHits hits_;
  content::MusicBrowserUi built_;
};

MenuWithRows::Scope scopeOf(int64_t menu) {
  return menu != 0 ? MenuWithRows::Scope::WholeMenu : MenuWithRows::Scope::Browser;
}

// The menu starts with the folder to scan and the track list open; every frame until the scan
// is done and its entries are in the list, and 60 after, is timed.
void BM_ScanResultArrives(benchmark::State& state) {
  const std::string& root = SongTree::get().root();
  size_t entries = 0;
  double frames = 0.0;
  for (auto _ : state) {
    MenuWithRows menu(0, root, scopeOf(state.range(0)));
    menu.show(true);
    double worst = 0.0;
    int n = 0;
    // The scan starts in the first frame.
    for (; n < 100000 && (n == 0 || menu.busy()); ++n) {
      worst = std::max(worst, menu.frame());
    }
    worst = std::max(worst, menu.worstOf(60));
    frames += n + 60;
    entries = menu.entries();
    state.SetIterationTime(worst);
  }
  state.counters["entries"] = static_cast<double>(entries);
  state.counters["frames"] = frames / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ScanResultArrives)
    ->ArgNames({"menu"})
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The track list opens (its fade in) over a list of N entries: the worst of its 40 frames.
void BM_ListOpens(benchmark::State& state) {
  MenuWithRows menu(static_cast<int>(state.range(0)), "", scopeOf(state.range(1)));
  for (auto _ : state) {
    menu.show(true);
    state.SetIterationTime(menu.worstOf(40));
    menu.show(false);
    menu.worstOf(40);
  }
  state.counters["entries"] = static_cast<double>(menu.entries());
}
BENCHMARK(BM_ListOpens)
    ->ArgNames({"entries", "menu"})
    ->ArgsProduct({{0, kBigFolder}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// A shown list of N entries and an empty one, in turn in blocks of frames (the first frames of
// a block left out: the UI caches are each engine's own); the time is the big list's frame.
// The second argument builds the whole main menu around each list instead of the browser
// alone (the frame a player's menu has).
void BM_ListFrameVsEmpty(benchmark::State& state) {
  constexpr int kBlock = 40;
  constexpr int kSettle = 5;
  const MenuWithRows::Scope scope = scopeOf(state.range(1));
  MenuWithRows big(static_cast<int>(state.range(0)), "", scope);
  MenuWithRows empty(0, "", scope);
  big.show(true);
  empty.show(true);
  double bigTotal = 0.0;
  double emptyTotal = 0.0;
  for (auto _ : state) {
    double b = 0.0;
    big.worstOf(kSettle);
    for (int i = 0; i < kBlock; ++i) b += big.frame();
    empty.worstOf(kSettle);
    for (int i = 0; i < kBlock; ++i) emptyTotal += empty.frame();
    bigTotal += b;
    state.SetIterationTime(b / kBlock);
  }
  state.counters["empty_ms"] =
      1000.0 * emptyTotal / static_cast<double>(state.iterations() * kBlock);
  state.counters["vs_empty"] = bigTotal / emptyTotal;
  state.counters["hits"] = static_cast<double>(big.hits());
}
BENCHMARK(BM_ListFrameVsEmpty)
    ->ArgNames({"entries", "menu"})
    ->ArgsProduct({{20, kBigFolder}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(100);

}  // namespace

BENCHMARK_MAIN();
