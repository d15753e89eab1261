// The macro list with a full macro file: sorting into rows (FillList, with the rows handed to
// the grid) and a repaint of the main window's list, on the offscreen platform.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "management/main_win.h"
#include "platform/sim/sim_capture_forms.h"
#include "platform/sim/sim_hook_library.h"
#include "platform/sim/sim_menu_window.h"
#include "platform/sim/sim_platform.h"
#include "platform/sim/sim_playback_forms.h"
#include "startup/program.h"
#include "ui/macro_grid.h"
#include "ui/main_win_view.h"

namespace {

using namespace quillomat;

// 500 macros of every kind and scope, with long nicknames, in a fresh program folder.
startup::ProgramPaths MakeProgramFolder() {
  // mkdtemp fills in the XXXXXX in place. The program folder and the INI file both sit under it,
  // so the destructor can delete everything by removing the parent of program_dir.
  std::string dir = std::filesystem::temp_directory_path().string() + "/qlx-list-bench-XXXXXX";
  if (!mkdtemp(dir.data())) abort();
  startup::ProgramPaths paths{dir + "/home", dir + "/config/QUILX.INI"};
  std::filesystem::create_directories(paths.program_dir);
  // The records go into the program's default macro file, where Program::Start will find them.
  std::ofstream out(paths.DefaultMacroFile(), std::ios::binary);
  std::mt19937 rng(1);
  for (int n = 1; n <= store::kMaxMacros; ++n) {
    store::MacroRecord r;
    r.nickname.Set("Macro number " + std::to_string(rng() % 100000) + " that has a long name");
    // Records 1 to 4 get scope 5, names "1" to "4" and system hot keys. The others get a random
    // scope from 1 to 4 and a window-title name.
    const auto scope = static_cast<uint16_t>(n <= 4 ? 5 : 1 + rng() % 4);
    r.scope.Set(scope);
    r.scope_name.Set(n <= 4 ? std::to_string(n) : "Some Window Title " + std::to_string(n));
    // Each later record picks at random between a hot key below 720, a Trigword activation and a
    // timed activation.
    const uint16_t kinds[] = {static_cast<uint16_t>(rng() % 720), store::kTrigwordMacro,
                              store::kTimedMacro};
    r.activation.Set(n <= 4 ? store::kFirstSystemHotKey + n - 1 : kinds[rng() % 3]);
    r.trigword.Set("tw" + std::to_string(n));
    // rng() % 4 is zero for about a quarter of the draws, so roughly one record in four is
    // inactive.
    r.active = rng() % 4 ? 1 : 0;
    r.SetText("Hello<ENTER>");
    uint8_t bytes[store::kMacroRecordSize];
    r.ToBytes(bytes);
    out.write(reinterpret_cast<const char*>(bytes), sizeof bytes);
  }
  return paths;
}

// Builds a started program and a shown main window over the generated folder; any setup failure
// aborts rather than timing a broken window.
struct Window {
  Window() : paths(MakeProgramFolder()) {
    program = std::make_unique<startup::Program>(
        sim.View(), paths,
        [&](uint8_t*) { return std::make_unique<sim::SimHookLibrary>(&sim.event_loop); },
        std::vector<std::string>{});
    // Start signals failure with a nonzero result, so anything but zero aborts.
    if (program->Start()) abort();
    main_win =
        std::make_unique<management::TMainWin>(*program, view, forms, menu_window, capture_forms);
    view.Attach(main_win.get(), false);
    if (!main_win->FormCreate()) abort();
    view.resize(640, 424);
    view.show();
    // The list must show every record before timing, or the benchmarks would measure a shorter
    // list.
    if (view.list()->rowCount() != store::kMaxMacros) abort();
  }
  ~Window() {
    view.close();
    std::filesystem::remove_all(std::filesystem::path(paths.program_dir).parent_path());
  }

  // paths is declared first because the constructor's initialiser uses it. main_win is declared
  // last, so it is destroyed before the view, forms and program passed to its constructor.
  startup::ProgramPaths paths;
  sim::SimPlatform sim;
  std::unique_ptr<startup::Program> program;
  ui::TMainWinView view;
  sim::SimPlaybackForms forms;
  sim::SimMenuWindow menu_window;
  sim::SimCaptureForms capture_forms;
  std::unique_ptr<management::TMainWin> main_win;
};

// Each iteration rebuilds the rows from the loaded macros and hands them to the grid. Reading
// rowCount keeps the result in use.
void BM_FillList500(benchmark::State& state) {
  Window w;
  for (auto _ : state) {
    w.main_win->FillList();
    benchmark::DoNotOptimize(w.view.list()->rowCount());
  }
}
BENCHMARK(BM_FillList500)->Unit(benchmark::kMillisecond);

// The sort alone, by nickname first.
void BM_SortOnly500(benchmark::State& state) {
  Window w;
  // The setting is changed after the window is built, so only the timed Sort calls see it, and no
  // grid is filled.
  w.program->settings().primary_sort = "213";
  for (auto _ : state) benchmark::DoNotOptimize(w.main_win->list().Sort().data());
}
BENCHMARK(BM_SortOnly500)->Unit(benchmark::kMillisecond);

// Every visible cell of the list drawn again.
void BM_RepaintList500(benchmark::State& state) {
  Window w;
  // grab() renders the viewport into a pixmap, so each iteration paints the visible cells again
  // even on the offscreen platform.
  QWidget* viewport = w.view.list()->viewport();
  for (auto _ : state) {
    QPixmap picture = viewport->grab();
    benchmark::DoNotOptimize(picture.width());
  }
}
BENCHMARK(BM_RepaintList500)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // The platform is chosen before QApplication exists, because Qt picks its platform plugin in
  // that constructor. This lets the benchmarks run without a display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // QApplication takes its own arguments first; Google Benchmark then parses what is left.
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
