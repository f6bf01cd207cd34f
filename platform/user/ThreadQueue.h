// One thread's message queue: posted messages, messages sent to it by other
// threads, the quit request and the thread's timers. Other threads post and
// send into it; only its own thread takes messages out.
#pragma once

#include "platform/core/Waitable.h"
#include "platform/user/messages.h"
#include "platform/user/timers.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {

class ThreadQueue;

// The queue as a waitable object: signalled from an arrival until the thread looks into its queue.
class QueueSignal final : public Waitable {
public:
    bool is_signalled(const Waiter&) const override { return m_pending; }
    void arrived();
    void looked();

private:
    bool m_pending { false };
};

// A message sent from another thread, waiting for the receiver to run it.
struct SentMessage {
    HWND hwnd { nullptr };
    UINT message { 0 };
    WPARAM wparam { 0 };
    LPARAM lparam { 0 };
    // Guarded by the sender's queue lock.
    LRESULT result { 0 };
    bool done { false };
    // Guarded by the receiver's queue lock.
    bool started { false };
    std::shared_ptr<ThreadQueue> sender;
};

struct QueuedMessage {
    MSG msg {};
    // Pointer and key input (the platform activates a window clicked on when its message is taken).
    bool input { false };
    // Key input: the modifiers as they were when the key came (kKeysKnown set), 0 otherwise.
    std::uint8_t keys { 0 };
};

// A key message's snapshot: the hot keys' MOD_ bits of the modifiers held, Caps Lock's toggle, known.
constexpr std::uint8_t kKeysKnown = 0x80, kKeysCapsOn = 0x10;

struct ThreadTimer {
    HWND hwnd { nullptr };
    UINT_PTR id { 0 };
    UINT period { 0 };
    TIMERPROC proc { nullptr };
    std::uint64_t due { 0 };
    std::uint64_t order { 0 };
};

class ThreadQueue {
public:
    explicit ThreadQueue(DWORD thread_id) : m_thread_id(thread_id) { }

    DWORD thread_id() const { return m_thread_id; }

    // Any thread. False when the queue's thread has ended.
    bool post(const QueuedMessage& message, bool at_front = false);
    void post_quit(int exit_code);
    bool deliver_sent(const std::shared_ptr<SentMessage>& message);
    // Takes back a sent message the receiver has not started; false when it has.
    bool withdraw_sent(const std::shared_ptr<SentMessage>& message);
    // Something the queue's thread looks at changed (an update region, a timer).
    void wake();

    // Own thread: runs every message sent to it by other threads.
    void run_sent_messages();
    // Called by the owning thread when it ends: pending senders get 0.
    void close();

    std::mutex lock;
    std::condition_variable cv;
    std::deque<QueuedMessage> posted;
    std::deque<std::shared_ptr<SentMessage>> incoming;
    bool quit { false };
    int quit_code { 0 };
    // Counts every arrival but sent messages (a waiting thread also wakes for those).
    std::uint64_t serial { 0 };
    // The serial at the thread's last look into the queue (WaitMessage waits past it).
    std::uint64_t seen { 0 };
    std::vector<ThreadTimer> timers;
    std::uint64_t timer_order { 0 };
    UINT_PTR next_thread_timer_id { 1 };
    bool alive { true };

    const std::shared_ptr<QueueSignal> signal { std::make_shared<QueueSignal>() };

    // Own thread only.
    DWORD last_time { 0 };
    // The modifiers of the last key message taken.
    std::uint8_t taken_keys { 0 };
    POINT last_pos { 0, 0 };
    int in_send { 0 };

private:
    DWORD m_thread_id { 0 };
};

// The calling thread's queue, made on first use.
std::shared_ptr<ThreadQueue> own_queue();
// The queue of a thread, null when it has none (or has ended).
std::shared_ptr<ThreadQueue> queue_of(DWORD thread_id);

}
