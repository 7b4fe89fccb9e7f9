// Random and mutated bytes through every parser that reads data from outside the program: none
// may crash, read out of bounds or hang (the sanitizer build checks the first two).
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/api/kernel.h"
#include "platform/api/resources.h"
#include "platform/kernel/resources/ResourceFormat.h"
#include "platform/kernel/settings/SettingsFile.h"

using namespace device;

namespace {

// Mutations per parser, not in total: the settings test runs this many, and the resource test runs
// as many again for each reader.
constexpr int Rounds = 4000;

// Mostly mutations of a valid input, sometimes pure noise, so the parsers get past their headers.
std::vector<BYTE> Mutate(std::mt19937& random, const std::vector<BYTE>& seed) {
    std::vector<BYTE> bytes = seed;
    // One input in eight is noise of 0 to 299 bytes. An empty seed has to take this path too,
    // because the edits below pick a position modulo the size.
    if (random() % 8 == 0 || bytes.empty()) {
        bytes.resize(random() % 300);
        for (BYTE& b : bytes) b = static_cast<BYTE>(random());
        return bytes;
    }
    int edits = 1 + static_cast<int>(random() % 6);
    // A cut at position 0 empties the vector, and the size check then ends the loop before the
    // next modulo by zero.
    for (int i = 0; i < edits && !bytes.empty(); ++i) {
        std::size_t at = random() % bytes.size();
        switch (random() % 4) {
        case 0: bytes[at] = static_cast<BYTE>(random()); break;
        // Cutting at a random place imitates a truncated file, where lengths in the header promise
        // more than is there.
        case 1: bytes.resize(at); break;
        case 2: bytes.insert(bytes.begin() + static_cast<long>(at), static_cast<BYTE>(random())); break;
        // All-zero and all-one bytes push counts, lengths and terminators to their extremes more
        // often than random values would.
        default: bytes[at] = random() % 2 ? 0x00 : 0xFF; break;
        }
    }
    return bytes;
}

std::vector<std::vector<BYTE>> ProgramResources(WORD type) {
    std::vector<std::vector<BYTE>> out;
    const ResourceModuleData& data = ProgramResourceData();
    for (std::size_t i = 0; i < data.count; ++i) {
        // The entry's bytes are copied into a vector of exactly its size, so a sanitizer can
        // notice a reader that runs past the end.
        if (data.entries[i].type == type) out.emplace_back(data.entries[i].data, data.entries[i].data + data.entries[i].size);
    }
    return out;
}

}  // namespace

TEST(ParserFuzzTest, SettingsParserSurvivesAnyText) {
    SettingsDocument document;
    SettingsSection& section = document.Ensure(u"HKEY_CURRENT_USER\\Software\\Quiltpage");
    std::vector<BYTE> record(92);
    // The product wraps to a byte, so index 20 stores 260 as 4. This spreads varied values through
    // the record.
    for (std::size_t i = 0; i < record.size(); ++i) record[i] = static_cast<BYTE>(i * 13);
    section.Set({u"LogFont", REG_BINARY, record});
    // These four bytes are "a" and its terminator as little-endian UTF-16.
    section.Set({u"Name", REG_SZ, {'a', 0, 0, 0}});
    section.Set({u"N", REG_DWORD, {1, 2, 3, 4}});
    std::string valid = FormatSettings(document);
    const std::vector<BYTE> seed(valid.begin(), valid.end());

    // The generator's sequence is fixed by the C++ standard, so a failing round repeats on the
    // next run.
    std::mt19937 random(1);
    int accepted = 0;
    for (int round = 0; round < Rounds; ++round) {
        std::vector<BYTE> bytes = Mutate(random, seed);
        SettingsParseResult parsed = ParseSettings(std::string(bytes.begin(), bytes.end()));
        if (!parsed.ok) {
            // A refusal must point at a line, and lines count from 1, so 0 would mean the error
            // was never located.
            EXPECT_GE(parsed.errorLine, 1);
            continue;
        }
        ++accepted;
        // What parses must format to text that parses to the same values.
        SettingsParseResult again = ParseSettings(FormatSettings(parsed.document));
        ASSERT_TRUE(again.ok);
        // The counts are asserted, not just expected, because the loops below index both documents
        // with the first one's sizes.
        ASSERT_EQ(again.document.SectionCount(), parsed.document.SectionCount());
        for (std::size_t s = 0; s < parsed.document.SectionCount(); ++s) {
            const auto a = parsed.document.Section(s).Values();
            const auto b = again.document.Section(s).Values();
            ASSERT_EQ(a.size(), b.size());
            for (std::size_t v = 0; v < a.size(); ++v) {
                // Values are matched by position, so formatting has to keep their order as well as
                // their type and bytes.
                EXPECT_EQ(a[v].type, b[v].type);
                EXPECT_EQ(a[v].data, b[v].data);
            }
        }
    }
    // Without this the test could pass with every input refused, and the round trip above would
    // never have run.
    EXPECT_GT(accepted, 0) << "mutations should sometimes stay valid";
}

TEST(ParserFuzzTest, ResourceReadersSurviveAnyBytes) {
    struct Reader {
        WORD type;
        // A plain function pointer is enough because the lambdas capture nothing. It reduces each
        // reader's result to whether it accepted the bytes.
        bool (*read)(const std::vector<BYTE>&);
    };
    const Reader readers[] = {
        {5, [](const std::vector<BYTE>& b) { return static_cast<bool>(ReadDialog(b.data(), b.size())); }},
        {4, [](const std::vector<BYTE>& b) { return static_cast<bool>(ReadMenu(b.data(), b.size())); }},
        {9, [](const std::vector<BYTE>& b) { return static_cast<bool>(ReadAccelerators(b.data(), b.size())); }},
        {10, [](const std::vector<BYTE>& b) { return static_cast<bool>(ReadMenuBar(b.data(), b.size())); }},
        {3, [](const std::vector<BYTE>& b) { return static_cast<bool>(ReadImages(b.data(), b.size())); }},
        {2, [](const std::vector<BYTE>& b) { return static_cast<bool>(ReadImages(b.data(), b.size())); }},
        {6, [](const std::vector<BYTE>& b) {
             // The reader hands out a view into the data, so give it aligned memory.
             std::vector<char16_t> aligned((b.size() + 1) / 2);
             // The unit count rounds up, so 5 bytes get 3 units, while the reader is still told 5.
             // The check avoids passing memcpy a null pointer, which an empty vector may hand out.
             if (!b.empty()) std::memcpy(aligned.data(), b.data(), b.size());
             return static_cast<bool>(ReadStringResource(reinterpret_cast<const BYTE*>(aligned.data()), b.size()));
         }},
    };
    std::mt19937 random(2);
    for (const Reader& reader : readers) {
        SCOPED_TRACE(reader.type);
        std::vector<std::vector<BYTE>> seeds = ProgramResources(reader.type);
        // This must stop the test, since the mutation loop picks a seed modulo the number of
        // seeds.
        ASSERT_FALSE(seeds.empty());
        for (const auto& seed : seeds) EXPECT_TRUE(reader.read(seed)) << "the program's own resource reads";
        // The result is ignored because a mutation may be valid or not; only a crash, a hang or a
        // sanitizer report counts.
        for (int round = 0; round < Rounds; ++round) reader.read(Mutate(random, seeds[random() % seeds.size()]));
        EXPECT_FALSE(reader.read({}));
    }
}
