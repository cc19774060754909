// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "decode/parsedmessages.h"

namespace trawlix {

namespace {

// Messages in hand may hold this much at once (one larger message is still taken alone).
constexpr std::size_t kBytesInHand = 8 * 1024 * 1024;

// Keeps what a message yields instead of handing it over.
class RecordedParts : public MailParts
{
public:
    explicit RecordedParts(ParsedMessage &into)
        : m_into(into)
    {}
    void text(QByteArrayView bytes) override
    {
        m_into.text.append(bytes.data(), std::size_t(bytes.size()));
    }
    // Each part's end is marked at the text's current length, so the offset falls just after that
    // part's last word.
    void partEnd() override { m_into.marks.push_back({m_into.text.size(), false, {}}); }
    bool part(QByteArrayView bytes) override
    {
        // The attachment is copied into a mark at the text offset where it occurred; returning
        // true means recording never stops the reading.
        m_into.marks.push_back(
            {m_into.text.size(), true, std::string(bytes.data(), std::size_t(bytes.size()))});
        return true;
    }

private:
    ParsedMessage &m_into;
};

} // namespace

ParsedMessages::ParsedMessages(int workers)
{
    for (int i = 0; i < workers; ++i)
        m_workers.emplace_back([this] { work(); });
}

ParsedMessages::~ParsedMessages()
{
    {
        std::lock_guard lock(m_mutex);
        // Set under the lock so a worker between its check and its wait cannot miss it; workers
        // then return, leaving any jobs still waiting unread.
        m_stopping = true;
    }
    m_changed.notify_all();
    for (std::thread &worker : m_workers)
        worker.join();
}

void ParsedMessages::submit(std::string separator, std::string message)
{
    std::lock_guard lock(m_mutex);
    // Counts only the message, not the separator; take() subtracts sourceSize, which equals this
    // size, so the count returns to zero once all are taken.
    m_bytesInHand += message.size();
    // The running number fixes the order in which take() hands results back.
    m_waiting.push_back({m_submitted++, std::move(separator), std::move(message)});
    m_changed.notify_all();
}

bool ParsedMessages::full()
{
    std::lock_guard lock(m_mutex);
    // For example, 3 MB and 6 MB in hand make 9 MB, at least 8 MB, so full() is true until one is
    // taken.
    return m_bytesInHand >= kBytesInHand && m_submitted != m_taken;
}

bool ParsedMessages::take(ParsedMessage *message, bool wait)
{
    std::unique_lock lock(m_mutex);
    // With nothing outstanding, waiting would never end.
    if (m_taken == m_submitted)
        return false;
    // Only the oldest outstanding number may go out, even when later ones are already done.
    const auto ready = [this] { return m_done.count(m_taken) > 0; };
    if (!ready()) {
        if (!wait)
            return false;
        m_changed.wait(lock, ready);
    }
    auto found = m_done.find(m_taken);
    *message = std::move(found->second);
    m_done.erase(found);
    m_bytesInHand -= message->sourceSize;
    ++m_taken;
    m_changed.notify_all();
    return true;
}

void ParsedMessages::work()
{
    for (;;) {
        Job job;
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] { return m_stopping || !m_waiting.empty(); });
            // Checked before the queue, so stopping wins over waiting jobs.
            if (m_stopping)
                return;
            job = std::move(m_waiting.front());
            m_waiting.pop_front();
        }
        ParsedMessage parsed;
        parsed.sourceSize = job.message.size();
        // The text read is about as long as the message: one allocation instead of a dozen.
        parsed.text.reserve(job.separator.size() + job.message.size());
        RecordedParts parts(parsed);
        // Nothing may escape a thread.
        try {
            if (!job.separator.empty()) {
                parts.text(QByteArrayView(job.separator.data(), qsizetype(job.separator.size())));
                // The separator ends as a part of its own, so its last word does not run into the
                // message's first.
                parts.partEnd();
            }
            if (!job.message.empty())
                readMessage(QByteArrayView(job.message.data(), qsizetype(job.message.size())),
                            parts);
        } catch (...) {
            // Whatever text was gathered before the exception stays in the result.
            parsed.failed = true;
        }
        const std::size_t number = job.number;
        // Frees the source bytes before the result is published.
        job = Job();
        {
            std::lock_guard lock(m_mutex);
            // Keyed by number, so results finished out of order wait here for their turn.
            m_done.emplace(number, std::move(parsed));
        }
        m_changed.notify_all();
    }
}

} // namespace trawlix
