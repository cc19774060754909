// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "decode/mailtext.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace trawlix {

// What readMessage() found in one message, kept to be handed over later: the text, and
// where parts end and attachments stand in it.
struct ParsedMessage
{
    struct Mark
    {
        std::size_t at;    // offset into text
        bool attachment;   // else a part's end
        std::string bytes; // an attachment's content
    };
    std::string text;
    std::vector<Mark> marks;
    std::size_t sourceSize = 0; // of the message as it stood
    bool failed = false;        // reading it ran out of memory
};

// Reads the messages of an mbox on worker threads, a few at once, and gives their
// results back in the order they were handed in: GMime takes most of the time of reading
// mail, and one message does not depend on another. Memory stays bounded as long as the
// caller takes a message whenever full() says the messages in hand hold a few MB.
class ParsedMessages
{
public:
    explicit ParsedMessages(int workers);
    ~ParsedMessages();

    // `separator` (an mbox's "From " line) is read as text before the message.
    void submit(std::string separator, std::string message);
    bool full();
    // The next message in order, once read; false when none is in hand. Waits for it when
    // `wait`, else only takes one that is ready.
    bool take(ParsedMessage *message, bool wait);

private:
    void work();

    std::mutex m_mutex;
    std::condition_variable m_changed;
    struct Job
    {
        std::size_t number;
        std::string separator;
        std::string message;
    };
    std::deque<Job> m_waiting;
    std::map<std::size_t, ParsedMessage> m_done;
    std::size_t m_submitted = 0;
    std::size_t m_taken = 0;
    std::size_t m_bytesInHand = 0;
    bool m_stopping = false;
    std::vector<std::thread> m_workers;
};

} // namespace trawlix
