// Test helpers: fixtures in fresh temporary directories, running the built program.
#include "support.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>

namespace {
// Gives each fixture and each program run its own directory, noted in createdDirectories so that
// cleanup can remove them all when the test process exits. runProgram sends the child's output to
// files there, polls until it ends or its time is up, and then reads them back, so a child that
// writes a lot never blocks on a full pipe.
std::vector<std::string>& createdDirectories() {
    static std::vector<std::string> dirs;
    return dirs;
}
struct Cleanup {
    // Builds the list first, so it is destroyed only after this has run.
    Cleanup() { createdDirectories(); }
    ~Cleanup() {
        for (const std::string& d : createdDirectories()) {
            std::string cmd = "rm -rf '" + d + "'";
            if (std::system(cmd.c_str()) != 0) {
            }
        }
    }
} cleanup;

std::string readFd(int fd) {
    std::string s;
    char buf[65536];
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0) s.append(buf, static_cast<size_t>(n));
    return s;
}
}  // namespace

std::string freshDirectory() {
    const char* base = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset.
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/zarvex-test-XXXXXX";
    // mkdtemp replaces the X's in place, so it needs a writable, null-terminated copy.
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) std::abort();
    createdDirectories().push_back(buf.data());
    return buf.data();
}

std::string writeFixture(const std::string& text, const std::string& name) {
    std::string path = freshDirectory() + "/" + name;
    std::ofstream f(path, std::ios::binary);
    f.write(text.data(), static_cast<std::streamsize>(text.size()));
    return path;
}

std::string readWholeFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

std::thread writeOnceOpened(const std::string& pipe, const std::string& text) {
    return std::thread([pipe, text] {
        // Without a reader a writer's open that does not wait fails.
        int descriptor = -1;
        for (int i = 0; i < 1000 && descriptor < 0; ++i) {
            descriptor = open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (descriptor < 0) usleep(10000);
        }
        if (descriptor < 0) return;
        fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
        size_t done = 0;
        while (done < text.size()) {
            const ssize_t wrote = write(descriptor, text.data() + done, text.size() - done);
            if (wrote <= 0) break;
            done += static_cast<size_t>(wrote);
        }
        close(descriptor);
    });
}

ProgramRun runProgram(const std::vector<std::string>& argv, int timeoutSeconds, bool mergeStreams) {
    std::string outPath = freshDirectory() + "/out";
    std::string errPath = outPath + "-err";
    pid_t pid = fork();
    if (pid == 0) {
        int in = open("/dev/null", O_RDONLY);
        int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(in, 0);
        dup2(out, 1);
        // When merged, both descriptors share one file offset, so the texts follow each other in
        // the order written; the error file is still created and reads back empty.
        dup2(mergeStreams ? out : err, 2);
        unsetenv("DISPLAY");
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(ZARVEX_BINARY, args.data());
        // Reached only if execv fails. _exit skips the destructors of static objects, so the
        // forked copy of cleanup does not delete directories the tests still use.
        _exit(127);
    }
    int status = 0;
    time_t start = time(nullptr);
    for (;;) {
        pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) break;
        if (time(nullptr) - start > timeoutSeconds) {
            kill(pid, SIGKILL);
            // Collects the killed child, so no zombie stays and status holds the signal.
            waitpid(pid, &status, 0);
            break;
        }
        usleep(2000);
    }
    ProgramRun run;
    int o = open(outPath.c_str(), O_RDONLY);
    int e = open(errPath.c_str(), O_RDONLY);
    run.out = readFd(o);
    run.err = readFd(e);
    close(o);
    close(e);
    // A death by signal is reported as a shell does: SIGKILL, 9, after a timeout gives 137.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}
