// The channel between the window's process and the show's: made in a
// memory file that both map, its lock and conditions shared between the
// processes, waits on the monotonic clock.
#include "backends/show_channel.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>
#include <sys/mman.h>
#include <unistd.h>

namespace {

ShowChannel* map_channel(int fd)
{
    void* memory = ::mmap(nullptr, sizeof(ShowChannel), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    return memory == MAP_FAILED ? nullptr : static_cast<ShowChannel*>(memory);
}

int64_t steady_ns()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

ShowChannel* make_show_channel(int& fd)
{
    // Flags of 0 leave close-on-exec off, so the descriptor survives exec and the show's process
    // can map it.
    fd = ::memfd_create("afterglow-show", 0);
    if (fd < 0) return nullptr;
    // A new memory file is empty, and touching mapped pages past its end would raise SIGBUS, so it
    // is sized before mapping.
    if (::ftruncate(fd, sizeof(ShowChannel)) != 0) return nullptr;
    ShowChannel* channel = map_channel(fd);
    if (!channel) return nullptr;
    // The memory file starts as zeros; only the atomics and the
    // synchronisation need making.
    new (&channel->frames_done) std::atomic<uint64_t>(0);
    new (&channel->callback_ns) std::atomic<int64_t>(0);
    new (&channel->buffer_frames) std::atomic<uint32_t>(0);
    pthread_mutexattr_t mutex_attr;
    pthread_mutexattr_init(&mutex_attr);
    pthread_mutexattr_setpshared(&mutex_attr, PTHREAD_PROCESS_SHARED);
    // Without this, a process that died holding the lock would leave the other waiting forever;
    // now the next to lock gets EOWNERDEAD.
    pthread_mutexattr_setrobust(&mutex_attr, PTHREAD_MUTEX_ROBUST);
    pthread_mutex_init(&channel->lock, &mutex_attr);
    pthread_mutexattr_destroy(&mutex_attr);
    pthread_condattr_t cond_attr;
    pthread_condattr_init(&cond_attr);
    pthread_condattr_setpshared(&cond_attr, PTHREAD_PROCESS_SHARED);
    // Must stay the clock channel_wait builds its deadline from.
    pthread_condattr_setclock(&cond_attr, CLOCK_MONOTONIC);
    for (pthread_cond_t* cond : {&channel->to_window, &channel->to_show, &channel->to_renderer, &channel->to_device})
        pthread_cond_init(cond, &cond_attr);
    pthread_condattr_destroy(&cond_attr);
    return channel;
}

ShowChannel* attach_show_channel()
{
    const char* text = std::getenv(show_channel_variable);
    if (!text) return nullptr;
    char* end = nullptr;
    long fd = std::strtol(text, &end, 10);
    // Refuses empty text, trailing characters ("7x") and negative numbers.
    if (end == text || *end != 0 || fd < 0) return nullptr;
    return map_channel(static_cast<int>(fd));
}

void channel_lock(ShowChannel& channel)
{
    // EOWNERDEAD still means the lock was taken. Unlocking without marking it consistent would
    // make it unusable for good.
    if (pthread_mutex_lock(&channel.lock) == EOWNERDEAD) pthread_mutex_consistent(&channel.lock);
}

void channel_unlock(ShowChannel& channel) { pthread_mutex_unlock(&channel.lock); }

void channel_wait(ShowChannel& channel, pthread_cond_t& cond, int ms)
{
    // The wait takes an absolute time: 1500 ms from 10.7 s gives 1200000000 ns, whose whole second
    // carries over, so 12.2 s.
    timespec until{};
    clock_gettime(CLOCK_MONOTONIC, &until);
    until.tv_nsec += static_cast<long>(ms % 1000) * 1000000L;
    until.tv_sec += ms / 1000 + until.tv_nsec / 1000000000L;
    until.tv_nsec %= 1000000000L;
    // Returns alike on a signal, a timeout or a spurious wake, with the lock held again, so
    // callers must recheck their condition.
    if (pthread_cond_timedwait(&cond, &channel.lock, &until) == EOWNERDEAD) pthread_mutex_consistent(&channel.lock);
}

void channel_start_clock(ShowChannel& channel)
{
    channel_lock(channel);
    // Zero, from the file's initial zeros, means not yet started.
    if (channel.clock_origin_ns == 0) channel.clock_origin_ns = steady_ns();
    channel_unlock(channel);
}

// Until channel_start_clock has run, this is the steady clock's raw count.
int64_t channel_now_ns(const ShowChannel& channel) { return steady_ns() - channel.clock_origin_ns; }
