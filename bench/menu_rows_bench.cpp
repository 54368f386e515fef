// The menu with a large music folder: the headless cost of one frame (engine phases, then the
// UI painted into an ImGui draw list as the window does, without GL) with N rows in the track
// browser, while the list is hidden and while it is shown.
#include <benchmark/benchmark.h>
#include <imgui.h>

#include <filesystem>
#include <memory>
#include <string>

#include "audio/ame.h"
#include "audio/music_list_manger.h"
#include "content/menu/music_browser_ui.h"
#include "engine/engine.h"
#include "engine/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_builder.h"
#include "platform/system/asset_locator.h"
#include "platform/ui/ui_fonts.h"
#include "platform/ui/ui_hits.h"
#include "platform/ui/ui_painter.h"
#include "platform/ui/ui_textures.h"
#include "progression/game_state.h"

namespace {

class MenuWithRows {
 public:
  explicit MenuWithRows(int rows) : context_(ImGui::CreateContext()) {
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

    // An empty folder to scan: the rows come from the lists filled below.
    const auto empty = std::filesystem::temp_directory_path() / "menu_rows_bench_empty";
    std::filesystem::create_directories(empty);
    engine_.prefs().setString("Folder", empty.string());
    engine::UiBuilder ui(engine_.activeScene());
    engine::Canvas& canvas = ui.canvas("MenuCanvas");
    built_ = content::buildMusicBrowser(engine_.activeScene(), canvas.gameObject());
    engine_.frame(1.0f / 60.0f);
    engine_.frame(1.0f / 60.0f);
    built_.scanner->finishScan();
    built_.scanner->Media.clear();
    built_.scanner->MediaNames.clear();
    for (int i = 0; i < rows; ++i) {
      const std::string name = "Artist " + std::to_string(i % 97) + " - Track " + std::to_string(i);
      built_.scanner->Media.push_back("file:///music/" + name + ".mp3");
      built_.scanner->MediaNames.push_back(name);
    }
    built_.browser->buildView();
    frame();
    frame();
  }
  ~MenuWithRows() {
    painter_.reset();
    ImGui::DestroyContext(context_);
  }

  void show(bool shown) {
    if (shown) {
      built_.browser->ShowAllMusic();
    } else {
      built_.browser->ExitAllMusic();
    }
    for (int i = 0; i < 40; ++i) frame();
  }

  void frame() {
    engine_.frame(1.0f / 60.0f);
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
    ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
    ImGui::Begin("##bench", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground);
    platform::PaintFrame paint;
    painter_->paint(engine_, paint, hits_);
    ImGui::End();
    painter_->runActions();
    // Ends the frame without building the draw data: the GL backend's part is not measured (and
    // thousands of drawn rows would pass the 16-bit vertex limit of one draw list).
    ImGui::EndFrame();
  }

  size_t hits() const { return hits_.hits.size(); }

  // What a finished scan does: the old rows go and a row is made for every entry; then the
  // frame that frees the old ones.
  void rebuildRows() {
    built_.scanner->onScanned.invoke();
    frame();
  }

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

void BM_MenuFrameWithRows(benchmark::State& state) {
  MenuWithRows menu(static_cast<int>(state.range(0)));
  menu.show(state.range(1) != 0);
  for (auto _ : state) {
    menu.frame();
  }
  state.counters["hits"] = static_cast<double>(menu.hits());
}
BENCHMARK(BM_MenuFrameWithRows)
    ->ArgNames({"rows", "shown"})
    ->ArgsProduct({{2000, 10000, 40000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// The stall when a scan ends: every row replaced at once.
void BM_MenuRebuildRows(benchmark::State& state) {
  MenuWithRows menu(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    menu.rebuildRows();
  }
}
BENCHMARK(BM_MenuRebuildRows)
    ->ArgNames({"rows"})
    ->Arg(2000)
    ->Arg(10000)
    ->Arg(40000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
