/*
 * Carries messages between threads: a thread gets its queue on first use, and others find it by
 * thread id through a registry of weak references. A sent message waits in the receiver's queue
 * until run_sent_messages calls the window, and complete hands the result back under the sender's
 * lock. Each arrival changes the queue under its lock, notifies cv, and raises the signal after
 * letting that lock go.
 */
#include "platform/user/ThreadQueue.h"

#include "platform/core/threads.h"
#include "platform/user/layer.h"

#include <unordered_map>

namespace platform {

namespace {

struct QueueRegistry {
    std::mutex lock;
    std::unordered_map<DWORD, std::weak_ptr<ThreadQueue>> queues;
};

QueueRegistry& registry()
{
    // Never freed, so a thread that ends late in the process still finds the registry and its
    // mutex.
    static auto* r = new QueueRegistry;
    return *r;
}

void complete(const std::shared_ptr<SentMessage>& message, LRESULT result)
{
    auto& sender = message->sender;
    std::lock_guard guard(sender->lock);
    // Result and done change under one hold of the sender's lock, so a sender that sees done there
    // also sees the result.
    message->result = result;
    message->done = true;
    sender->cv.notify_all();
}

// Ends the thread's part in the layer when the thread ends.
struct QueueHolder {
    std::shared_ptr<ThreadQueue> queue;

    ~QueueHolder()
    {
        if (!queue)
            return;
        // The registry entry goes first, so no new caller finds the queue; one that already holds
        // it gets false from post once close has run.
        DWORD id = queue->thread_id();
        {
            auto& r = registry();
            std::lock_guard guard(r.lock);
            r.queues.erase(id);
        }
        queue->close();
        forget_thread_windows(id);
    }
};

thread_local QueueHolder t_holder;

}

DWORD current_thread_id() { return GetCurrentThreadId(); }

void QueueSignal::arrived()
{
    std::lock_guard guard(wait_lock());
    m_pending = true;
    signalled();
}

void QueueSignal::looked()
{
    std::lock_guard guard(wait_lock());
    m_pending = false;
}

bool ThreadQueue::post(const QueuedMessage& message, bool at_front)
{
    {
        std::lock_guard guard(lock);
        if (!alive)
            return false;
        if (at_front)
            posted.push_front(message);
        else
            posted.push_back(message);
        ++serial;
        cv.notify_all();
    }
    signal->arrived();
    return true;
}

void ThreadQueue::post_quit(int exit_code)
{
    {
        std::lock_guard guard(lock);
        // A flag, not an entry in posted: a second call just replaces the exit code.
        quit = true;
        quit_code = exit_code;
        ++serial;
        cv.notify_all();
    }
    signal->arrived();
}

bool ThreadQueue::deliver_sent(const std::shared_ptr<SentMessage>& message)
{
    {
        std::lock_guard guard(lock);
        if (!alive)
            return false;
        incoming.push_back(message);
        cv.notify_all();
    }
    signal->arrived();
    return true;
}

bool ThreadQueue::withdraw_sent(const std::shared_ptr<SentMessage>& message)
{
    std::lock_guard guard(lock);
    if (message->started)
        return false;
    std::erase(incoming, message);
    return true;
}

void ThreadQueue::wake()
{
    {
        std::lock_guard guard(lock);
        ++serial;
        cv.notify_all();
    }
    signal->arrived();
}

void ThreadQueue::run_sent_messages()
{
    for (;;) {
        std::shared_ptr<SentMessage> message;
        {
            std::lock_guard guard(lock);
            if (incoming.empty())
                return;
            message = incoming.front();
            incoming.pop_front();
            message->started = true;
        }
        // The lock is free during the call, so the window procedure may send or post here, and may
        // even run this loop again; hence a depth count.
        ++in_send;
        LRESULT result = call_window(message->hwnd, message->message, message->wparam, message->lparam);
        --in_send;
        complete(message, result);
    }
}

void ThreadQueue::close()
{
    // Senders are answered after this queue's lock is released: two threads closing with messages
    // from each other would otherwise each hold one lock and wait for the other.
    std::deque<std::shared_ptr<SentMessage>> pending;
    {
        std::lock_guard guard(lock);
        alive = false;
        pending.swap(incoming);
        timers.clear();
    }
    for (auto& message : pending)
        complete(message, 0);
}

std::shared_ptr<ThreadQueue> own_queue()
{
    if (!t_holder.queue) {
        auto queue = std::make_shared<ThreadQueue>(current_thread_id());
        auto& r = registry();
        std::lock_guard guard(r.lock);
        r.queues[queue->thread_id()] = queue;
        t_holder.queue = std::move(queue);
    }
    return t_holder.queue;
}

std::shared_ptr<ThreadQueue> queue_of(DWORD thread_id)
{
    auto& r = registry();
    std::lock_guard guard(r.lock);
    auto it = r.queues.find(thread_id);
    if (it == r.queues.end())
        return nullptr;
    return it->second.lock();
}

void ensure_thread_queue() { own_queue(); }

}
