// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
// Writes a deterministic text corpus that looks like a mail archive mixed with web pages:
// prose, mail headers, HTML with mail links, numbers and punctuation, and an address
// every two hundred bytes or so, drawn from a fixed pool with Zipf frequencies (as in a
// real archive, a few correspondents write most of the mail; "--uniform" draws evenly;
// "--fresh" never repeats one, so that the corpus holds as many distinct addresses as it
// holds addresses, and ignores the pool size).
//
//   gen_corpus OUTPUT [MiB=1024] [distinct addresses=50000] [--uniform | --fresh]
#include "serialletters.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using bench::letters;

// A small deterministic generator: each call to next advances state by a fixed constant and
// scrambles the result with xor-shifts and multiplications, so one seed always yields the same
// sequence.
struct Random
{
    // The seed at construction and the only state, so a copied Random repeats the original's
    // draws.
    std::uint64_t state;
    std::uint64_t next()
    {
        std::uint64_t z = (state += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    // The remainder of a 64-bit draw; bound must be nonzero, and below(100) gives 0 to 99.
    std::size_t below(std::size_t bound) { return std::size_t(next() % bound); }
    // True for `percent` of the hundred values: chance(15) holds when the draw is 0 to 14. Each
    // call consumes one draw.
    bool chance(int percent) { return below(100) < std::size_t(percent); }
};

// Common words plus mail and web vocabulary, some with the same dots and hyphens that appear in
// the addresses.
const char *const kWords[] = {
    "the",         "of",         "and",       "to",          "in",          "a",
    "is",          "that",       "for",       "it",          "as",          "was",
    "with",        "be",         "by",        "on",          "not",         "he",
    "this",        "are",        "or",        "his",         "from",        "at",
    "which",       "but",        "have",      "an",          "had",         "they",
    "you",         "were",       "their",     "one",         "all",         "we",
    "can",         "her",        "has",       "there",       "been",        "if",
    "more",        "when",       "will",      "would",       "who",         "so",
    "no",          "meeting",    "schedule",  "report",      "budget",      "attached",
    "please",      "review",     "thanks",    "regards",     "project",     "customer",
    "invoice",     "order",      "delivery",  "question",    "answer",      "tomorrow",
    "yesterday",   "morning",    "afternoon", "office",      "document",    "version",
    "update",      "release",    "contact",   "address",     "telephone",   "message",
    "information", "available",  "following", "important",   "necessary",   "different",
    "between",     "through",    "without",   "against",     "because",     "although",
    "however",     "therefore",  "community", "government",  "development", "experience",
    "particular",  "possible",   "national",  "business",    "interest",    "support",
    "service",     "system",     "program",   "problem",     "example",     "website",
    "online",      "newsletter", "subscribe", "unsubscribe", "privacy",     "policy",
    "terms",       "conditions", "e-mail",    "follow-up",   "well-known",  "re-sent",
    "co-operate",  "U.S.",       "e.g.",      "i.e.",        "etc.",        "Dr.",
    "Mr.",
};
const char *const kFirst[]
    = {"john",    "mary",  "peter", "anna", "james",  "linda", "robert", "susan",
       "michael", "karen", "david", "lisa", "thomas", "nancy", "daniel", "sandra",
       "paul",    "emma",  "mark",  "olga", "kevin",  "ines",  "brian",  "yuki"};
const char *const kLast[]
    = {"smith",    "jones",  "miller",  "davis",  "garcia", "wilson", "moore", "taylor",
       "anderson", "thomas", "jackson", "white",  "harris", "martin", "lee",   "walker",
       "hall",     "young",  "king",    "wright", "lopez",  "hill",   "scott", "green"};
// Domains differ in their number of dots, from one in example.com to three in corp.example.co.uk.
const char *const kDomains[]
    = {"example.com",       "example.org",        "example.net", "mail.example.com",
       "lists.example.org", "corp.example.co.uk", "example.zz",  "uni.example.edu"};

// N comes from the array's type, so the bound always matches its length; each pick consumes one
// draw.
template<std::size_t N>
const char *pick(Random &r, const char *const (&list)[N])
{
    return list[r.below(N)];
}

// The address with serial number `i`; the serial, written in letters, keeps them apart.
std::string makeAddress(Random &r, std::size_t i)
{
    std::string a = pick(r, kFirst);
    // A dot half the time, else underscore or hyphen a quarter each; the second chance is drawn
    // only when the first fails, so the number of draws varies.
    a += r.chance(50) ? "." : (r.chance(50) ? "_" : "-");
    a += pick(r, kLast);
    // Serial 0 gives "a", 1 gives "b", 26 gives "ab": the lowest digit comes first.
    a += letters(i);
    a += '@';
    a += pick(r, kDomains);
    // Subtracting 32 turns an ASCII lowercase letter into its capital; the first character is
    // always a lowercase letter from kFirst.
    if (r.chance(15)) // some written with capitals
        a[0] = char(a[0] - 32);
    return a;
}

// Serials run 0 to count - 1, so each entry carries its own letter tag; the draws used here shift
// everything the shared Random yields afterwards.
std::vector<std::string> addressPool(Random &r, std::size_t count)
{
    std::vector<std::string> pool;
    for (std::size_t i = 0; i < count; ++i)
        pool.push_back(makeAddress(r, i));
    return pool;
}

// Appends the three kinds of text to a string and draws their addresses. It keeps references to
// the Random and the pool, so both must outlive it, and shares the Random with main, whose draws
// interleave with its own.
class Writer
{
public:
    enum class Draw {
        Zipf,
        Uniform,
        Fresh
    };

    // For Zipf, m_cumulative[k] = 1 + 1/2 + ... + 1/(k+1): with three entries it holds 1, 1.5 and
    // 1.833.
    Writer(Random &r, const std::vector<std::string> &pool, Draw draw)
        : m_r(r)
        , m_pool(pool)
        , m_draw(draw)
    {
        if (draw != Draw::Zipf)
            return;
        double sum = 0;
        for (std::size_t k = 0; k < pool.size(); ++k)
            m_cumulative.push_back(sum += 1.0 / double(k + 1));
    }

    const std::string &address()
    {
        if (m_draw == Draw::Fresh) {
            // Its own stream, so the text around the addresses stays as in the other modes.
            m_fresh = makeAddress(m_freshRandom, m_serial++);
            return m_fresh;
        }
        // Uniform, or a Zipf pool with no entries (the constructor pushed none), draws evenly.
        if (m_cumulative.empty())
            return m_pool[m_r.below(m_pool.size())];
        // The top 53 bits of a draw divided by 2^53 give a double in [0, 1), scaled to the total
        // weight. With three entries, u below 1 picks index 0 about 55% of the time, [1, 1.5)
        // index 1 about 27%, and the rest index 2.
        const double u = double(m_r.next() >> 11) / double(1ull << 53) * m_cumulative.back();
        // lower_bound finds the first weight not below u; the min keeps the index inside the pool
        // should it return the end.
        const auto at = std::lower_bound(m_cumulative.begin(), m_cumulative.end(), u);
        return m_pool[std::size_t(std::min<std::ptrdiff_t>(at - m_cumulative.begin(),
                                                           std::ptrdiff_t(m_pool.size()) - 1))];
    }

    // Appends words until at least `bytes` more are in `out`, so it can overshoot by one word and
    // its separator, then ends the paragraph with a blank line. `line` counts characters since the
    // last break.
    void prose(std::string &out, std::size_t bytes)
    {
        const std::size_t end = out.size() + bytes;
        std::size_t line = 0;
        bool sentenceStart = true;
        while (out.size() < end) {
            std::string word;
            // About 1% of words are numbers, about 2% of the rest addresses, and the others
            // vocabulary; every chance call is one draw whether or not it succeeds.
            if (m_r.chance(1))
                word = std::to_string(m_r.below(100000));
            else if (m_r.chance(2))
                word = address();
            else
                word = pick(m_r, kWords);
            // Only a lowercase first letter is raised, so a leading number or capital stays as
            // drawn; word is a copy, so the pool's entry is left unchanged.
            if (sentenceStart && word[0] >= 'a' && word[0] <= 'z')
                word[0] = char(word[0] - 32);
            sentenceStart = false;
            out += word;
            line += word.size() + 1;
            // One draw picks the separator: 0 to 5 end a sentence, 6 to 8 a comma, 9 a semicolon.
            // Otherwise a line break once past 72 characters, so lines break only between words.
            const std::size_t p = m_r.below(100);
            if (p < 6) {
                out += ". ";
                sentenceStart = true;
            } else if (p < 9) {
                out += ", ";
            } else if (p < 10) {
                out += "; ";
            } else if (line > 72) {
                out += "\n";
                line = 0;
            } else {
                out += ' ';
            }
        }
        out += "\n\n";
    }

    // Five address() calls per block, six when the 40% Cc chance holds; each one advances the
    // address draw.
    void mailHeaders(std::string &out)
    {
        out += "From " + address() + " Mon Feb 12 10:22:33 2024\n";
        out += "Return-Path: <" + address() + ">\n";
        out += "From: \"" + std::string(pick(m_r, kFirst)) + " " + pick(m_r, kLast) + "\" <"
            + address() + ">\n";
        out += "To: " + address() + ", " + address() + "\n";
        if (m_r.chance(40))
            out += "Cc: " + std::string(pick(m_r, kFirst)) + " <" + address() + ">\n";
        out += "Subject: Re: " + std::string(pick(m_r, kWords)) + " " + pick(m_r, kWords) + "\n";
        out += "Date: Mon, 12 Feb 2024 10:" + std::to_string(10 + m_r.below(50)) + ":33 +0100\n";
        out += "Message-ID: <" + std::to_string(m_r.next() % 1000000007) + "."
            + letters(m_r.below(1000000)) + "@mail.example.com>\n";
        out += "MIME-Version: 1.0\nContent-Type: text/plain; charset=\"utf-8\"\n\n";
    }

    // A paragraph of 120 to 319 requested bytes of prose, then one address written twice, as the
    // mailto target and as the link text.
    void html(std::string &out)
    {
        out += "<div class=\"contact\">\n<p>";
        prose(out, 120 + m_r.below(200));
        // In Fresh mode this refers to m_fresh, which stays unchanged because no other address()
        // call comes before the line is built.
        const std::string &a = address();
        out += "</p>\n<p>Write to <a href=\"mailto:" + a + "\">" + a + "</a> or call +1 (555) "
            + std::to_string(1000000 + m_r.below(8999999)) + ".</p>\n</div>\n";
    }

private:
    Random &m_r;
    const std::vector<std::string> &m_pool;
    Draw m_draw;
    std::vector<double> m_cumulative; // Zipf weights summed, empty for even draws
    // Fresh addresses take their draws from here, so they never consume draws from m_r.
    Random m_freshRandom{77};
    // Serial of the next fresh address, giving the tags a, b, c and so on in order.
    std::size_t m_serial = 0;
    // Holds the latest fresh address so address() can return a reference; each Fresh call
    // overwrites it.
    std::string m_fresh;
};

} // namespace

int main(int argc, char **argv)
{
    Writer::Draw draw = Writer::Draw::Zipf;
    std::vector<const char *> args;
    // Flags may stand anywhere and the last one wins; the other arguments keep their order as
    // OUTPUT, MiB and distinct.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--uniform") == 0)
            draw = Writer::Draw::Uniform;
        else if (std::strcmp(argv[i], "--fresh") == 0)
            draw = Writer::Draw::Fresh;
        else
            args.push_back(argv[i]);
    }
    if (args.empty()) {
        std::fprintf(
            stderr,
            "usage: %s OUTPUT [MiB=1024] [distinct addresses=50000] [--uniform | --fresh]\n",
            argv[0]);
        return 2;
    }
    // Shifting MiB by 20 gives bytes: 8 becomes 8388608.
    const unsigned long long total
        = (args.size() > 1 ? std::strtoull(args[1], nullptr, 10) : 1024ull) << 20;
    const std::size_t distinct = args.size() > 2 ? std::strtoull(args[2], nullptr, 10) : 50000;
    std::FILE *file = std::fopen(args[0], "wb");
    if (!file) {
        std::perror(args[0]);
        return 1;
    }
    // One fixed-seed generator feeds the pool, the writer and the block choice below, so the same
    // arguments always give the same file, and any extra draw changes all that follows.
    Random random{20240612};
    // Fresh mode builds an empty pool, since its addresses come from Writer's own stream.
    const std::vector<std::string> pool
        = addressPool(random, draw == Writer::Draw::Fresh ? 0 : distinct);
    Writer writer(random, pool, draw);
    unsigned long long written = 0;
    std::string chunk;
    while (written < total) {
        chunk.clear();
        // Blocks are added until the chunk holds at least 1 MiB; the last block may run past it.
        while (chunk.size() < (1u << 20)) {
            // Two in ten blocks are mail headers, two in ten HTML, and six in ten prose of 200 to
            // 1699 requested bytes.
            const std::size_t kind = random.below(10);
            if (kind < 2)
                writer.mailHeaders(chunk);
            else if (kind < 4)
                writer.html(chunk);
            else
                writer.prose(chunk, 200 + random.below(1500));
        }
        // Only the final chunk is cut, so the file is exactly total bytes long; the cut can fall
        // inside a word or address, and the rest of that chunk is dropped.
        const std::size_t take
            = std::size_t(std::min<unsigned long long>(chunk.size(), total - written));
        if (std::fwrite(chunk.data(), 1, take, file) != take) {
            std::perror(args[0]);
            return 1;
        }
        written += take;
    }
    // fclose flushes buffered data, so a late write failure shows here as exit status 1.
    return std::fclose(file) == 0 ? 0 : 1;
}
