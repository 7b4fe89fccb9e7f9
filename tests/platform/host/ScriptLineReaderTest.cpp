/*
 * Reads short in-memory scripts through ReadScriptLine and checks both the result code and the
 * text of each call. ReadAll repeats the call until something other than a line comes back, so
 * each expected list ends with the result that stopped it. A stream buffer that throws on its
 * second refill covers the read error, which has to stay distinct from the end of the script.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/host/script/ScriptLineReader.h"

namespace {

using device::ReadScriptLine;
using device::ScriptLineRead;

struct Read {
    ScriptLineRead result;
    std::string line;
};

// The read that ends the loop is kept too. The guard bounds the loop at ten calls, so a reader
// that never reports an end fails the size check instead of hanging.
std::vector<Read> ReadAll(std::istream& in, std::size_t maxBytes) {
    std::vector<Read> reads;
    for (int guard = 0; guard < 10; ++guard) {
        Read read{};
        read.result = ReadScriptLine(in, read.line, maxBytes);
        reads.push_back(read);
        if (read.result != ScriptLineRead::Line) break;
    }
    return reads;
}

// The bound counts the bytes before the line break: with a limit of 4, "abcd" passes and "abcde"
// is TooLong with its first four bytes kept. A last line without a break is still a line, and a
// break at the very end adds no empty one.
TEST(ScriptLineReader, LinesUpToTheBoundAndNoFurther) {
    using R = ScriptLineRead;
    const struct {
        std::string text;
        std::vector<Read> reads;
    } cases[] = {
        {"", {{R::End, ""}}},
        {"ab\n\ncd", {{R::Line, "ab"}, {R::Line, ""}, {R::Line, "cd"}, {R::End, ""}}},
        {"abcd\nx\n", {{R::Line, "abcd"}, {R::Line, "x"}, {R::End, ""}}},  // exactly the bound
        {"abcde\nx\n", {{R::TooLong, "abcd"}}},
        {std::string(10, '\0'), {{R::TooLong, std::string(4, '\0')}}},  // no line break at all
    };
    for (const auto& c : cases) {
        std::istringstream in(c.text);
        const std::vector<Read> reads = ReadAll(in, 4);
        ASSERT_EQ(reads.size(), c.reads.size()) << c.text;
        for (std::size_t i = 0; i < reads.size(); ++i) {
            EXPECT_EQ(reads[i].result, c.reads[i].result) << c.text << " read " << i;
            EXPECT_EQ(reads[i].line, c.reads[i].line) << c.text << " read " << i;
        }
    }
}

// A buffer whose device fails after its first bytes, the way a file buffer reports a read error.
class FailingBuffer : public std::streambuf {
protected:
    // The first refill offers five bytes, leaving out the terminator, and the next one throws. The
    // istream catches the exception and sets its badbit.
    int_type underflow() override {
        if (served) throw std::runtime_error("read error");
        served = true;
        setg(text, text, text + 5);
        return traits_type::to_int_type(text[0]);
    }

private:
    char text[6] = "one\nt";
    bool served = false;
};

// The second call has already taken the "t" when the refill fails, and that fragment must not pass
// for a last line. Nothing clears the stream's error state, so the third call fails as well.
TEST(ScriptLineReader, AReadErrorIsNotTheEnd) {
    FailingBuffer buffer;
    std::istream in(&buffer);
    std::string line;
    EXPECT_EQ(ReadScriptLine(in, line), ScriptLineRead::Line);
    EXPECT_EQ(line, "one");
    EXPECT_EQ(ReadScriptLine(in, line), ScriptLineRead::Unreadable);
    EXPECT_EQ(ReadScriptLine(in, line), ScriptLineRead::Unreadable) << "and stays so";
}

}  // namespace
