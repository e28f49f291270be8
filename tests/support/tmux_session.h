// Runs the real program inside a detached tmux server of its own, types
// with send-keys and reads the screen back with capture-pane.
#pragma once
#include <atomic>
#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace e2e {

inline std::string Quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) {
    if (c == '\'') out += "'\\''";
    else out += c;
  }
  return out + "'";
}

inline std::string Run(const std::string& cmd, int* status = nullptr) {
  std::string out;
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  int st = ::pclose(p);
  if (status) *status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return out;
}

// One screen cell as tmux shows it: the character (UTF-8) and the SGR
// colours, as ANSI numbers (-1 the default).
struct ShownCell {
  std::string ch = " ";
  int fg = -1, bg = -1;
};

class Tmux {
 public:
  explicit Tmux(std::string dir) : dir_(std::move(dir)) {
    static int counter = 0;
    socket_ = "pallo-e2e-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
  }
  ~Tmux() { Run(Base() + " kill-server 2>/dev/null"); }

  std::string Base() const { return "tmux -L " + socket_ + " -f /dev/null"; }

  // Starts command (a shell line) in a new 80x25 window in dir; the pane
  // stays after the command ends so its last screen and status can be read.
  // tmux settles the new window's size just after the start, and what a
  // short-lived command wrote before that is lost, hence the short sleep.
  void Start(const std::string& command, int width = 80, int height = 25) {
    Run(Base() + " start-server \\; set-option -g remain-on-exit on \\; new-session -d -s main -x " +
        std::to_string(width) + " -y " + std::to_string(height) + " -c " + Quote(dir_) + " " +
        Quote("sleep 0.3; " + command));
  }
  void Keys(const std::string& keys) { Run(Base() + " send-keys -t main " + keys); }
  void Literal(const std::string& text) { Run(Base() + " send-keys -t main -l " + Quote(text)); }
  void Hex(const std::string& hex) { Run(Base() + " send-keys -t main -H " + hex); }
  void Resize(int width, int height) {
    Run(Base() + " resize-window -t main -x " + std::to_string(width) + " -y " + std::to_string(height));
  }
  std::string Format(const std::string& fmt) {
    std::string s = Run(Base() + " display-message -p -t main " + Quote(fmt) + " 2>/dev/null");
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    return s;
  }
  bool Dead() { return Format("#{pane_dead}") == "1"; }
  int DeadStatus() { return std::stoi("0" + Format("#{pane_dead_status}")); }
  void KillWindow() { Run(Base() + " kill-window -t main"); }

  std::vector<std::string> Lines() {
    std::vector<std::string> lines;
    std::stringstream ss(Run(Base() + " capture-pane -p -t main"));
    std::string l;
    while (std::getline(ss, l)) lines.push_back(l);
    return lines;
  }
  std::string Line(int y) {
    auto l = Lines();
    return y >= 1 && y <= static_cast<int>(l.size()) ? l[static_cast<size_t>(y) - 1] : "";
  }
  // The screen with colours, row y, as cells. capture-pane writes only the
  // changes of colour, so the rows before y are parsed too.
  std::vector<ShownCell> Cells(int y) {
    std::stringstream ss(Run(Base() + " capture-pane -p -e -t main"));
    std::string l;
    std::vector<ShownCell> row;
    int fg = -1, bg = -1;
    for (int i = 1; i <= y && std::getline(ss, l); ++i) row = ParseSgrLine(l, fg, bg);
    return row;
  }

  // Polls until pred holds or the time is up.
  bool WaitFor(const std::function<bool()>& pred, int ms = 5000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
      if (pred()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return pred();
  }
  bool WaitForText(int y, const std::string& text, int ms = 5000) {
    return WaitFor([&] { return Line(y).find(text) != std::string::npos; }, ms);
  }
  bool WaitDead(int ms = 5000) {
    return WaitFor([&] { return Dead(); }, ms);
  }

  static std::vector<ShownCell> ParseSgrLine(const std::string& l, int& fg, int& bg) {
    std::vector<ShownCell> cells;
    size_t i = 0;
    while (i < l.size()) {
      if (l[i] == '\033' && i + 1 < l.size() && l[i + 1] == '[') {
        size_t end = l.find('m', i);
        if (end == std::string::npos) break;
        std::vector<int> params;
        std::stringstream ps(l.substr(i + 2, end - i - 2));
        std::string p;
        while (std::getline(ps, p, ';')) params.push_back(p.empty() ? 0 : std::stoi(p));
        if (params.empty()) params.push_back(0);
        for (size_t k = 0; k < params.size(); ++k) {
          int v = params[k];
          if (v == 0) fg = bg = -1;
          else if (v >= 30 && v <= 37) fg = v - 30;
          else if (v >= 90 && v <= 97) fg = v - 90 + 8;
          else if (v == 39) fg = -1;
          else if (v >= 40 && v <= 47) bg = v - 40;
          else if (v >= 100 && v <= 107) bg = v - 100 + 8;
          else if (v == 49) bg = -1;
          else if ((v == 38 || v == 48) && k + 2 < params.size() && params[k + 1] == 5) {
            (v == 38 ? fg : bg) = params[k + 2];
            k += 2;
          }
        }
        i = end + 1;
        continue;
      }
      size_t len = 1;
      unsigned char c = static_cast<unsigned char>(l[i]);
      if (c >= 0xF0) len = 4;
      else if (c >= 0xE0) len = 3;
      else if (c >= 0xC0) len = 2;
      cells.push_back({l.substr(i, len), fg, bg});
      i += len;
    }
    return cells;
  }

 private:
  std::string dir_;
  std::string socket_;
};

// A tmux client attached to the session in a terminal of our own, with
// tmux's mouse on: what is written to it comes from "the terminal", so a
// click goes through tmux to the program as a real one does.
class MouseClient {
 public:
  MouseClient(Tmux& tmux, int width = 80, int height = 25) : tmux_(tmux) {
    Run(tmux.Base() + " set-option -g mouse on \\; set-option -g status off");
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
    struct winsize ws {};
    ws.ws_col = static_cast<unsigned short>(width);
    ws.ws_row = static_cast<unsigned short>(height);
    ::ioctl(master_, TIOCSWINSZ, &ws);
    std::string slave = ::ptsname(master_);
    std::string attach = tmux.Base() + " attach -t main";
    pid_ = ::fork();
    if (pid_ == 0) {
      ::setsid();
      int fd = ::open(slave.c_str(), O_RDWR);
      ::ioctl(fd, TIOCSCTTY, 0);
      ::dup2(fd, 0);
      ::dup2(fd, 1);
      ::dup2(fd, 2);
      ::setenv("TERM", "xterm-256color", 1);
      ::execl("/bin/sh", "sh", "-c", attach.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    // What tmux draws is read and dropped, so that it never blocks.
    drain_ = std::thread([this, fd = master_] {
      char buf[4096];
      ssize_t n;
      while ((n = ::read(fd, buf, sizeof buf)) > 0) drawn_ += static_cast<size_t>(n);
    });
  }
  ~MouseClient() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (drain_.joinable()) drain_.join();
    if (master_ >= 0) ::close(master_);
  }
  MouseClient(const MouseClient&) = delete;
  MouseClient& operator=(const MouseClient&) = delete;

  // Listed, and tmux has drawn the window on the client: only then is the
  // client's terminal in the mode where a click is read as one (input sent
  // earlier may be dropped).
  bool Attached() {
    if (!tmux_.WaitFor([&] { return !Run(tmux_.Base() + " list-clients 2>/dev/null").empty(); })) return false;
    size_t seen = 0;
    auto quietSince = std::chrono::steady_clock::now();
    return tmux_.WaitFor([&] {
      const size_t now = drawn_;
      if (now != seen) {
        seen = now;
        quietSince = std::chrono::steady_clock::now();
        return false;
      }
      return now > 0 && std::chrono::steady_clock::now() - quietSince > std::chrono::milliseconds(150);
    });
  }
  // A press and release of the left button on cell (x, y), 1-based.
  void Click(int x, int y) {
    std::string report = "\x1b[<0;" + std::to_string(x) + ";" + std::to_string(y);
    std::string both = report + "M" + report + "m";
    if (::write(master_, both.data(), both.size()) < 0) return;
  }

 private:
  Tmux& tmux_;
  int master_ = -1;
  pid_t pid_ = -1;
  std::thread drain_;
  std::atomic<size_t> drawn_{0};
};

}  // namespace e2e
