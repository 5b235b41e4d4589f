// Benchmark of the wizard's start-up against a bare Qt window on the same
// display: each is a process of its own, started afresh, and the time is
// taken from just before the process is started to the window's first
// frame (its first expose painted and, through a round trip, on the
// display server), and for the wizard also to the end of its start-up
// (the game installation, its mods and the picture index under way).
//
//   bench_startup [folder]     (default: the current folder)
//
// On the display of DISPLAY (run it on Xvfb: xvfb-run -a bench_startup),
// and on Qt's offscreen platform beside it. The runs take turns, so that
// none has the caches to itself. The wizard starts on a copy of this
// program in a portable folder (the definitions and tarvose2.ini beside
// it) with the game installation of the Debian OpenArena packages, its
// wrapper script and a mod in the home path; and, when
// /usr/share/games/openarena/baseoa exists, with the same wrapper pointed
// at that real data.
#include <fcntl.h>
#include <qguiapplication_platform.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <QApplication>
#include <QExposeEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/env.h"
#include "platform/paths.h"
#include "testing/game_fixtures.h"
#include "testing/temp_dir.h"
#include "wizard/wizard_program.h"
#include "wizard/wizard_window.h"

#if defined(TARVOSE_BENCH_XCB) && QT_CONFIG(xcb)
#include <xcb/xcb.h>
#endif

extern char** environ;

namespace tarvo {
namespace {

constexpr int kRounds = 21;

long long Now() {
  timespec t{};
  ::clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

// In the child: reports the first frame of `window`, then, once `started`
// says so, the end of the start-up, and ends the process without closing
// anything (nothing is written).
class FrameWatch : public QObject {
 public:
  FrameWatch(QWidget& window, std::function<bool()> started)
      : window_(window), started_(std::move(started)) {
    qApp->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == &window_) {
      painted_ = true;
    }
    if (event->type() != QEvent::Expose || frame_ || resent_ || watched != window_.windowHandle()) {
      return false;
    }
    // The expose paints the window and puts the frame on the display
    // before it returns (sent again past this filter, so that the
    // window's own filters see it as well); the round trip makes sure the
    // server has the frame.
    painted_ = false;
    resent_ = true;
    QCoreApplication::sendEvent(watched, event);
    resent_ = false;
    if (!painted_) return true;
    ReachDisplayServer();
    frame_ = Now();
    std::printf("frame %lld\n", frame_);
    WaitForStart();
    return true;
  }

 private:
  // A round trip to the X server, which has then drawn every request sent
  // before it (QGuiApplication::sync would run the event loop as well, and
  // with it what waits for the first frame).
  static void ReachDisplayServer() {
#if defined(TARVOSE_BENCH_XCB) && QT_CONFIG(xcb)
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
    if (connection == nullptr) return;
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
#endif
  }

  void WaitForStart() {
    if (started_()) {
      std::printf("started %lld\n", Now());
      std::fflush(stdout);
      std::_Exit(0);
    }
    QTimer::singleShot(0, this, [this] { WaitForStart(); });
  }

  QWidget& window_;
  std::function<bool()> started_;
  bool painted_ = false;
  bool resent_ = false;
  long long frame_ = 0;
};

int RunBareWindow(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
  window.resize(513, 289);
  window.show();
  FrameWatch watch(window, [] { return true; });
  return QApplication::exec();
}

int RunWizardWindow(int argc, char** argv) {
  std::unique_ptr<FrameWatch> watch;
  return RunWizard(argc, argv, [&watch](WizardWindow& window) {
    watch = std::make_unique<FrameWatch>(window, [&window] { return window.Started(); });
  });
}

struct Times {
  std::vector<double> frame_ms;
  std::vector<double> started_ms;
};

// Starts this program as `mode` with `platform` and `home` and waits for
// its two figures.
bool RunChild(const std::string& program, const char* mode, const std::string& platform,
              const std::string& home, const std::string& runtime_folder, Times& times) {
  int out[2];
  if (::pipe(out) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  // What Qt says on the way (the offscreen platform has no window masks)
  // is kept for a run that fails.
  const std::string messages = runtime_folder + "messages";
  posix_spawn_file_actions_addopen(&actions, 2, messages.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addclose(&actions, out[1]);
  std::vector<std::string> variables;
  for (char** v = environ; *v != nullptr; ++v) {
    if (std::strncmp(*v, "QT_QPA_PLATFORM=", 16) != 0 && std::strncmp(*v, "HOME=", 5) != 0 &&
        std::strncmp(*v, "XDG_", 4) != 0) {
      variables.emplace_back(*v);
    }
  }
  variables.push_back("QT_QPA_PLATFORM=" + platform);
  variables.push_back("HOME=" + home);
  variables.push_back("XDG_RUNTIME_DIR=" + runtime_folder);
  std::vector<char*> envp;
  for (std::string& v : variables) envp.push_back(v.data());
  envp.push_back(nullptr);
  std::string program_arg = program;
  std::string mode_arg = mode;
  char* args[] = {program_arg.data(), mode_arg.data(), nullptr};
  pid_t pid = 0;
  const long long start = Now();
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, args, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  if (spawned != 0) {
    ::close(out[0]);
    return false;
  }
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, n);
  ::close(out[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  long long frame = 0, started = 0;
  if (std::sscanf(text.c_str(), "frame %lld\nstarted %lld", &frame, &started) != 2 ||
      !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::printf("  the %s window gave no figures: %s\n", mode, text.c_str());
    std::system(("cat '" + messages + "'").c_str());
    return false;
  }
  times.frame_ms.push_back(static_cast<double>(frame - start) / 1e6);
  times.started_ms.push_back(static_cast<double>(started - start) / 1e6);
  return true;
}

struct Spread {
  double median, low, high;
};

Spread SpreadOf(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return {values[values.size() / 2], values.front(), values.back()};
}

// A portable wizard folder: a copy of this program, the definitions and
// the settings naming `game`.
std::string MakeWizardFolder(const std::string& folder, const std::string& self,
                             const std::string& game) {
  std::filesystem::create_directories(folder);
  const std::string program = folder + "bench_startup";
  std::filesystem::copy_file(self, program, std::filesystem::copy_options::overwrite_existing);
  testing::WriteFile(folder + "surfaceflags.ini",
                     "[Flags]\r\nCount=1\r\nFlag1.Name=Metal\r\nFlag1.Value=1\r\n"
                     "[Materials]\r\nCount=2\r\nMaterial1.Name=Undefined\r\nMaterial1.Value=0\r\n"
                     "Material2.Name=Metal\r\nMaterial2.Value=1\r\n");
  testing::WriteFile(folder + "tarvose2.ini",
                     "[General]\r\nPathToQuake3=" + game +
                         "\r\nPathToBspc=[Click Browse...]\r\nLastMap=[Click Browse...]\r\n"
                         "UpdateAAS=0\r\nLoadMap=1\r\n");
  return program;
}

struct Subject {
  std::string name;
  std::string program;
  const char* mode;
  std::string home;
  Times times;
};

void RunAll(std::vector<Subject>& subjects, const std::string& platform,
            const std::string& runtime_folder) {
  std::printf(
      "%s platform, %d rounds taking turns (median, lowest to highest; times the bare\n"
      "  window: the median of each round's ratio)\n",
      platform.c_str(), kRounds);
  for (int round = 0; round < kRounds; ++round) {
    for (Subject& s : subjects) {
      if (!RunChild(s.program, s.mode, platform, s.home, runtime_folder, s.times)) std::exit(1);
    }
  }
  // Each run against the bare window's run of the same round: other work
  // on the machine shifts both alike.
  const std::vector<double>& bare = subjects.front().times.frame_ms;
  for (Subject& s : subjects) {
    const Spread frame = SpreadOf(s.times.frame_ms);
    std::vector<double> ratios;
    for (std::size_t i = 0; i < bare.size(); ++i) ratios.push_back(s.times.frame_ms[i] / bare[i]);
    std::printf("  %-38s first frame %6.1f ms (%5.1f to %5.1f, %4.2f times)", s.name.c_str(),
                frame.median, frame.low, frame.high, SpreadOf(ratios).median);
    if (std::strcmp(s.mode, "--wizard") == 0) {
      const Spread started = SpreadOf(s.times.started_ms);
      std::printf(", started %6.1f ms (%5.1f to %5.1f)", started.median, started.low, started.high);
    }
    std::printf("\n");
  }
  for (Subject& s : subjects) s.times = {};
  std::printf("  goal: the wizard's first frame within 1.5 times the bare window's\n");
}

}  // namespace
}  // namespace tarvo

int main(int argc, char** argv) {
  using namespace tarvo;
  if (argc >= 2 && std::strcmp(argv[1], "--bare") == 0) return RunBareWindow(argc, argv);
  // The wizard takes no command line here: it starts as from the menu.
  if (argc >= 2 && std::strcmp(argv[1], "--wizard") == 0) return RunWizardWindow(1, argv);

  const std::string folder = JoinPath(argc > 1 ? argv[1] : ".", "bench_startup/");
  std::filesystem::remove_all(folder);
  const std::string self = Env::Default().ExecutablePath();
  const std::string root = folder + "root";
  testing::GameLayout layout = testing::GameLayoutNamed("debian openarena", root);
  testing::InstallOnDisk(layout);
  std::filesystem::create_directories(folder + "empty-home");
  const std::string runtime_folder = folder + "runtime/";
  std::filesystem::create_directories(runtime_folder);
  ::chmod(runtime_folder.c_str(), 0700);

  std::vector<Subject> subjects;
  subjects.push_back({"bare Qt window", self, "--bare", folder + "empty-home", {}});
  subjects.push_back({"wizard, generated OpenArena packages",
                      MakeWizardFolder(folder + "generated/", self, layout.program),
                      "--wizard",
                      layout.home,
                      {}});
  const std::string real_data = "/usr/share/games/openarena";
  if (std::filesystem::is_directory(real_data + "/baseoa")) {
    const std::string wrapper = folder + "real/openarena";
    std::filesystem::create_directories(folder + "real");
    testing::WriteFile(wrapper, testing::DebianOpenArenaWrapper("ioquake3", real_data,
                                                                root + "/usr/lib/ioquake3"));
    ::chmod(wrapper.c_str(), 0755);
    subjects.push_back({"wizard, " + real_data,
                        MakeWizardFolder(folder + "real/bin/", self, wrapper),
                        "--wizard",
                        layout.home,
                        {}});
  }

  const char* display = std::getenv("DISPLAY");
  if (display != nullptr && *display != '\0') {
    std::printf("display %s:\n", display);
    RunAll(subjects, "xcb", runtime_folder);
  } else {
    std::printf("no DISPLAY: run on Xvfb (xvfb-run -a %s) for the display's figures\n", argv[0]);
  }
  RunAll(subjects, "offscreen", runtime_folder);
  std::filesystem::remove_all(folder);
  return 0;
}
