// The music scan on a generated tree of 50,000 files in 2,111 folders, timed beside
// `find DIR -type f` on the same tree in the same run (counter "vs_find": our time over
// find's). find is started directly, with no shell in between to add its own start-up.
// BM_CliScanBesideFind pairs the whole `torusonic-cli scan` process with find's, run by run.
// BM_BuildView2000Tagged: buildView of the track list for 2,000 tagged mp3 files read through
// TagLib (the call itself, and until every row shows its tag name).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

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

// Temporary folders supply the files for three timed jobs: a full media scan, the bare walk, and
// building the track list. An instance creates its directory on construction and deletes it with
// its contents on destruction. The two file sets live in function-local statics, so they are made
// on first use, shared by later calls and removed at normal program exit. The scan and list
// benchmarks report manual times, which lets them do other work inside the loop without counting
// it.
class BenchFolder {
 public:
  BenchFolder() {
    std::string pattern = (fs::temp_directory_path() / "torusonic-bench-XXXXXX");
    // mkdtemp replaces the X characters in place, so after success pattern holds the real folder
    // name. On failure the path is left empty.
    path_ = ::mkdtemp(pattern.data()) != nullptr ? pattern : "";
  }
  ~BenchFolder() {
    // The error-code overload reports a failed removal instead of throwing, which matters inside a
    // destructor.
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// 10 x 10 x 20 folders of 25 files each (2,111 folders in all): 20 audio files and 5 others
// (covers, notes).
const BenchFolder& bigTree() {
  static BenchFolder folder;
  static bool made = false;
  if (!made) {
    made = true;
    const char* kinds[] = {".mp3", ".ogg", ".wav", ".mp3"};
    for (int a = 0; a < 10; ++a) {
      for (int b = 0; b < 10; ++b) {
        for (int c = 0; c < 20; ++c) {
          const fs::path dir = fs::path(folder.path()) / ("artist " + std::to_string(a)) /
                               ("album " + std::to_string(b)) / ("disc " + std::to_string(c));
          fs::create_directories(dir);
          for (int f = 0; f < 25; ++f) {
            const std::string ext = f < 20 ? kinds[f % 4] : (f % 2 == 0 ? ".jpg" : ".txt");
            std::ofstream(dir / ("track " + std::to_string(f) + ext));
          }
        }
      }
    }
  }
  return folder;
}

struct ProcessTimes {
  bool ok = false;    // started and exited with 0
  double wall = 0.0;  // seconds from the start to the exit
  double cpu = 0.0;   // user + system seconds, the kernel's accounting of the child
};

// Runs a program (found on the PATH) directly, no shell, its output thrown away.
ProcessTimes runProcess(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& a : args) {
    argv.push_back(a.data());
  }
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  ProcessTimes times;
  pid_t pid = 0;
  const auto start = Clock::now();
  const int started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  rusage usage{};
  if (started != 0 || ::wait4(pid, &status, 0, &usage) != pid) {
    return times;
  }
  times.wall = std::chrono::duration<double>(Clock::now() - start).count();
  const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  times.cpu = seconds(usage.ru_utime) + seconds(usage.ru_stime);
  times.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return times;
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
  double scanTotal = 0.0, findTotal = 0.0;
  size_t found = 0;
  for (auto _ : state) {
    auto t = Clock::now();
    if (!runProcess({"find", root, "-type", "f"}).ok) {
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

// The whole `torusonic-cli scan DIR` process against the whole `find DIR -type f` process, in
// turn, each pair's ratio taken (median of the pairs): start-up and output count on both sides.
void BM_CliScanBesideFind(benchmark::State& state) {
  const std::string root = bigTree().path();
  std::vector<double> wallRatios, cpuRatios;
  double cliWall = 0.0, findWall = 0.0;
  for (auto _ : state) {
    const ProcessTimes cli = runProcess({TORUSONIC_CLI, "scan", root});
    const ProcessTimes find = runProcess({"find", root, "-type", "f"});
    if (!cli.ok || !find.ok) {
      state.SkipWithError("torusonic-cli scan or find failed");
      return;
    }
    state.SetIterationTime(cli.wall);
    cliWall += cli.wall;
    findWall += find.wall;
    wallRatios.push_back(cli.wall / find.wall);
    cpuRatios.push_back(cli.cpu / find.cpu);
  }
  const auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
  };
  const auto n = static_cast<double>(state.iterations());
  state.counters["find_ms"] = 1000.0 * findWall / n;
  state.counters["cli_ms"] = 1000.0 * cliWall / n;
  state.counters["vs_find"] = median(wallRatios);
  state.counters["cpu_vs_find"] = median(cpuRatios);
}
BENCHMARK(BM_CliScanBesideFind)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(21);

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
    // Set before the attempt, so a failed run is remembered and later calls return null without
    // starting the tools again.
    tried = true;
    const std::string d = folder.path();
    // The commands are joined with &&, so the exit status is zero only if all three succeed. The
    // seed files t.wav and t.mp3 stay in the folder beside the copies.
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
  // This component and the list below are disabled because the benchmark calls the scan and
  // buildView itself.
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
  // Scanned once before the loop, so every buildView starts from the same entries.
  ame.ScanForMedia();
  double namesTotal = 0.0;
  for (auto _ : state) {
    auto t = Clock::now();
    b.buildView();
    state.SetIterationTime(secondsSince(t));
    b.finishTagReads();
    // t still dates from before buildView, so this total covers the build and the tag reads
    // together, while the iteration time above covers the build alone.
    namesTotal += secondsSince(t);
    state.PauseTiming();
    // Old rows are destroyed while the timer is paused, and the zero-length frame lets the scene
    // process that without advancing time. After the loop only the size of b.o is used, not its
    // pointers.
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
