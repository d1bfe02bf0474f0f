// The toy's side of the sound process; see sound_process.hpp. Threads: the
// program's thread starts, asks and ends; one thread per sound process
// serves its pulls and collects its news, and ends when the process's
// sockets close.
#include "sdl/sound_process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>

namespace playkit::sdl {

using namespace sound_link;

struct SoundProcess::Link {
    ~Link()
    {
        close(control);
        close(data);
    }
    pid_t pid = 0;
    int control = -1;  // the toy's ends of the two sockets
    int data = -1;

    std::mutex mutex;
    std::deque<News> news;
    bool abandoned = false;
    bool opened = false;  // told so since the last opening was asked for

    void push(News item)
    {
        const std::lock_guard lock(mutex);
        if (!abandoned)
            news.push_back(std::move(item));
    }
};

namespace {

// The sound process's news, as the toy's.
std::optional<SoundProcess::News> news_of(const char* message, std::size_t size)
{
    using What = SoundProcess::News::What;
    const std::string text(message + 1, size - 1);
    switch (message[0]) {
    case OPENED: return SoundProcess::News{What::opened, 0, audio_device_life(text), {}};
    case FAILED: return SoundProcess::News{What::failed, 0, {}, text.empty() ? "the sound device failed" : text};
    case CLOSED: return SoundProcess::News{What::closed, 0, {}, {}};
    case LOST: return SoundProcess::News{What::lost, 0, {}, {}};
    default: return std::nullopt;
    }
}

bool send_request(int fd, char request)
{
    return send(fd, &request, 1, MSG_NOSIGNAL | MSG_DONTWAIT) == 1;
}

}  // namespace

// Serves the pulls and collects the news of one sound process until its
// sockets close (the process ended, or the toy let go of it).
void SoundProcess::serve(const std::shared_ptr<Link>& link, SDL_AudioCallback callback, void* userdata)
{
    std::vector<char> answer(sizeof(std::uint32_t) + MAX_PULL_FRAMES * sizeof(std::int16_t));
    std::vector<std::int16_t> samples(MAX_PULL_FRAMES);
    char message[512];
    while (true) {
        pollfd fds[2] = {{link->data, POLLIN, 0}, {link->control, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (fds[0].revents & POLLIN) {
            Pull pull{};
            if (recv(link->data, &pull, sizeof pull, 0) == ssize_t(sizeof pull) && pull.frames > 0 &&
                pull.frames <= MAX_PULL_FRAMES) {
                const int bytes = int(pull.frames * sizeof(std::int16_t));
                callback(userdata, reinterpret_cast<Uint8*>(samples.data()), bytes);
                std::memcpy(answer.data(), &pull.number, sizeof pull.number);
                std::memcpy(answer.data() + sizeof pull.number, samples.data(), std::size_t(bytes));
                (void)send(link->data, answer.data(), sizeof pull.number + std::size_t(bytes),
                           MSG_NOSIGNAL | MSG_DONTWAIT);
            }
        }
        if (fds[1].revents & POLLIN) {
            const ssize_t got = recv(link->control, message, sizeof message, 0);
            if (got <= 0)
                break;
            if (std::optional<SoundProcess::News> news = news_of(message, std::size_t(got))) {
                if (news->what == SoundProcess::News::What::opened) {
                    const std::lock_guard lock(link->mutex);
                    link->opened = true;
                }
                link->push(std::move(*news));
            }
            continue;
        }
        if ((fds[0].revents | fds[1].revents) & (POLLHUP | POLLERR | POLLNVAL))
            break;
    }
    // The process has ended by itself: what it had open has gone with it.
    bool opened = false;
    {
        const std::lock_guard lock(link->mutex);
        opened = link->opened;
    }
    if (opened)
        link->push(SoundProcess::News{SoundProcess::News::What::lost, 0, {}, {}});
    else
        link->push(SoundProcess::News{SoundProcess::News::What::failed, 0, {}, "the sound process ended"});
}

SoundProcess::SoundProcess(SDL_AudioCallback callback, std::shared_ptr<void> userdata, std::vector<std::string> command)
    : m_callback(callback), m_userdata(std::move(userdata)), m_command(std::move(command))
{
}

SoundProcess::~SoundProcess()
{
    if (!m_finished)
        finish(std::chrono::milliseconds(0));
}

std::vector<std::string> SoundProcess::own_command()
{
    // The running program itself, even when its file has been replaced since.
    return {"/proc/self/exe", SOUND_PROCESS_ARGUMENT};
}

pid_t SoundProcess::pid() const
{
    return m_link ? m_link->pid : 0;
}

void SoundProcess::start_process()
{
    int control[2] = {-1, -1};
    int data[2] = {-1, -1};
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, control) != 0 ||
        socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, data) != 0) {
        const std::string error = std::string("no sockets for the sound process: ") + std::strerror(errno);
        for (const int fd : {control[0], control[1], data[0], data[1]})
            if (fd >= 0)
                close(fd);
        m_news.push_back(News{News::What::failed, 0, {}, error});
        return;
    }
    // Everything the child needs is made before the fork: after it, in a
    // process of several threads, the child may only make system calls.
    std::vector<char*> argv;
    for (std::string& argument : m_command)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        // Ends with the toy, also when the toy has already ended.
        if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent)
            _exit(127);
        // Its two sockets at their places, standard input and output on
        // /dev/null, standard error the toy's; nothing else of the toy's.
        const int own_control = fcntl(control[1], F_DUPFD, 64);
        const int own_data = fcntl(data[1], F_DUPFD, 64);
        const int null = open("/dev/null", O_RDWR);
        if (own_control < 0 || own_data < 0 || null < 0 || dup2(own_control, CONTROL_FD) < 0 ||
            dup2(own_data, DATA_FD) < 0 || dup2(null, STDIN_FILENO) < 0 || dup2(null, STDOUT_FILENO) < 0)
            _exit(127);
        close_range(DATA_FD + 1, ~0U, 0);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(control[1]);
    close(data[1]);
    if (pid < 0) {
        const std::string error = std::string("the sound process could not be started: ") + std::strerror(errno);
        close(control[0]);
        close(data[0]);
        m_news.push_back(News{News::What::failed, 0, {}, error});
        return;
    }
    auto link = std::make_shared<Link>();
    link->pid = pid;
    link->control = control[0];
    link->data = data[0];
    m_link = link;
    // The thread holds what the callback needs for as long as it serves.
    std::thread([link, callback = m_callback, userdata = m_userdata] {
        serve(link, callback, userdata.get());
    }).detach();
}

void SoundProcess::abandon()
{
    if (!m_link)
        return;
    {
        const std::lock_guard lock(m_link->mutex);
        m_link->abandoned = true;
        m_link->news.clear();
    }
    kill(m_link->pid, SIGKILL);
    m_ended.push_back(m_link->pid);
    // Its thread wakes and ends now, whatever the process still does.
    shutdown(m_link->control, SHUT_RDWR);
    shutdown(m_link->data, SHUT_RDWR);
    m_link.reset();
}

void SoundProcess::reap()
{
    std::erase_if(m_ended, [](pid_t pid) {
        int status = 0;
        pid_t got = 0;
        do
            got = waitpid(pid, &status, WNOHANG);
        while (got < 0 && errno == EINTR);
        return got != 0;  // reaped, or not ours to wait for
    });
}

void SoundProcess::want_open()
{
    reap();
    if (!m_link)
        start_process();
    if (!m_link)
        return;
    {
        const std::lock_guard lock(m_link->mutex);
        m_link->opened = false;
    }
    if (!send_request(m_link->control, OPEN)) {
        // A process that has closed its end (it ended before it read the
        // request) is told as one that ended; one that is full of requests
        // it has not read, as one that does not answer.
        const bool ended = errno == EPIPE || errno == ECONNRESET;
        abandon();
        m_news.push_back(
            News{News::What::failed, 0, {}, ended ? "the sound process ended" : "the sound process does not answer"});
    }
}

void SoundProcess::want_closed(bool again)
{
    if (!m_link)
        return;
    if (again || !send_request(m_link->control, CLOSE)) {
        abandon();
        m_news.push_back(News{News::What::closed, 0, {}, {}});
    }
}

std::optional<SoundProcess::News> SoundProcess::take_news()
{
    reap();
    std::optional<News> news;
    if (!m_news.empty()) {
        news = std::move(m_news.front());
        m_news.pop_front();
    } else if (m_link) {
        const std::lock_guard lock(m_link->mutex);
        if (!m_link->news.empty()) {
            news = std::move(m_link->news.front());
            m_link->news.pop_front();
        }
    }
    if (news && news->what == News::What::opened)
        news->device = ++m_devices == 0 ? ++m_devices : m_devices;
    // A process that failed to open a device is not asked again: the next
    // opening is a fresh one's.
    if (news && (news->what == News::What::failed || news->what == News::What::lost))
        abandon();
    return news;
}

bool SoundProcess::finish(std::chrono::milliseconds patience)
{
    m_finished = true;
    abandon();
    const auto until = std::chrono::steady_clock::now() + patience;
    reap();
    while (!m_ended.empty() && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        reap();
    }
    return m_ended.empty();
}

}  // namespace playkit::sdl
