// Child process runs with a standard output that fails.
#include "tools/support/lost_write.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace tools_test {

namespace {

std::string read_file(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

}  // namespace

const char* lost_write_name(LostWrite how) {
  switch (how) {
    case LostWrite::DevFull: return "/dev/full";
    case LostWrite::ClosedPipe: return "closed pipe";
    case LostWrite::FileSizeLimit: return "file size limit";
    case LostWrite::None: return "normal";
  }
  return "";
}

LostWriteRun run_lost_write(const std::string& program, const std::vector<std::string>& args,
                            const std::string& input_path, LostWrite how, const std::string& work_dir, long limit) {
  const std::string out_path = work_dir + "/lost_write.out";
  std::remove(out_path.c_str());
  // Standard error goes to a pipe: the size limit applies to every file the program writes.
  int err_fds[2] = {-1, -1};
  if (pipe(err_fds) != 0) throw std::runtime_error("pipe");
  int pipe_fds[2] = {-1, -1};
  if (how == LostWrite::ClosedPipe) {
    if (pipe(pipe_fds) != 0) throw std::runtime_error("pipe");
    close(pipe_fds[0]);  // the reader is gone before the program writes anything
  }
  std::vector<std::string> argv_text{program};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);

  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork");
  if (pid == 0) {
    if (chdir(work_dir.c_str()) != 0) _exit(126);
    const int in = open(input_path.empty() ? "/dev/null" : input_path.c_str(), O_RDONLY);
    const int err = err_fds[1];
    close(err_fds[0]);
    int out = -1;
    switch (how) {
      case LostWrite::DevFull: out = open("/dev/full", O_WRONLY); break;
      case LostWrite::ClosedPipe: out = pipe_fds[1]; break;
      case LostWrite::FileSizeLimit:
      case LostWrite::None: out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644); break;
    }
    if (in < 0 || err < 0 || out < 0) _exit(126);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    // An ignored SIGXFSZ stays ignored in the program, so the write past the limit fails with
    // an error; SIGPIPE is left to the program to handle.
    signal(SIGPIPE, SIG_DFL);
    signal(SIGXFSZ, SIG_IGN);
    if (how == LostWrite::FileSizeLimit) {
      rlimit rl{};
      rl.rlim_cur = rl.rlim_max = static_cast<rlim_t>(limit);
      if (setrlimit(RLIMIT_FSIZE, &rl) != 0) _exit(126);
    }
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  if (pipe_fds[1] >= 0) close(pipe_fds[1]);
  close(err_fds[1]);
  LostWriteRun r;
  char buf[4096];
  for (;;) {
    const ssize_t n = read(err_fds[0], buf, sizeof buf);
    if (n > 0)
      r.err.append(buf, static_cast<std::size_t>(n));
    else if (n == 0 || errno != EINTR)
      break;
  }
  close(err_fds[0]);
  int raw = 0;
  waitpid(pid, &raw, 0);
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1000;
  r.out = read_file(out_path);
  std::remove(out_path.c_str());
  return r;
}

}  // namespace tools_test
