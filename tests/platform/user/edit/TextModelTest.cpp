/*
 * Exercises the edit control's text model: how it splits text into lines, how edits, undo and
 * change notices behave, and what happens when an edit is refused or memory runs out. Table tests
 * run each case on a fresh model and compare its lines with a written list. Random tests make the
 * same edits to the model and a plain string, or work out each answer the slow way, and compare
 * after every step. CheckInvariants is called beside most of these comparisons, because a damaged
 * index can still answer some queries correctly. The generators have fixed seeds, so a failing
 * round comes up again.
 */
#include "platform/user/edit/TextModel.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/kernel/faults/FaultInjection.h"

namespace device {
namespace {

// The lines of a text as the model reports them, each without its break.
std::vector<std::u16string> Lines(const TextModel& model) {
    // Built from LineCount, LineStart, LineLength and Text together, so one comparison of the
    // result covers all four. An empty model still yields one empty line.
    std::vector<std::u16string> out;
    for (std::size_t line = 0; line < model.LineCount(); ++line) {
        out.push_back(model.Text(model.LineStart(line), model.LineLength(line)));
    }
    return out;
}

// A failed assertion here marks the test as failed but returns only from this helper; the calling
// test runs on.
void Insert(TextModel& model, std::size_t pos, const std::u16string& s, Undoable undoable = Undoable::No) {
    ASSERT_TRUE(model.Insert(pos, s.data(), s.size(), undoable));
}

// One row of the table below. Both lists have one entry per expected line, starts holding the
// position of its first unit.
struct LineCase {
    const char* name;
    std::u16string text;
    std::vector<std::u16string> lines;
    std::vector<std::size_t> starts;
};

TEST(TextModelLines, EveryKindOfBreakEndsALine) {
    // A CR takes an LF with it only if the LF follows directly. In "\r\r\n" the first CR is a
    // break of its own and the second pairs with the LF, which gives line starts 0, 1 and 3.
    const LineCase cases[] = {
        {"empty", u"", {u""}, {0}},
        {"no break", u"abc", {u"abc"}, {0}},
        {"crlf at end", u"abc\r\n", {u"abc", u""}, {0, 5}},
        {"lone lf", u"a\nb", {u"a", u"b"}, {0, 2}},
        {"lone cr", u"a\rb", {u"a", u"b"}, {0, 2}},
        {"lone cr at end", u"a\r", {u"a", u""}, {0, 2}},
        {"lf cr is two breaks", u"a\n\rb", {u"a", u"", u"b"}, {0, 2, 3}},
        {"cr cr lf", u"\r\r\n", {u"", u"", u""}, {0, 1, 3}},
        {"mixed", u"x\r\ny\nz\rw", {u"x", u"y", u"z", u"w"}, {0, 3, 5, 7}},
        {"only breaks", u"\n\n", {u"", u"", u""}, {0, 1, 2}},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        TextModel model;
        Insert(model, 0, c.text);
        EXPECT_EQ(Lines(model), c.lines);
        // Goes both ways: from a line to its start, and from that start back to the same line. An
        // empty line has to be found as well, though it has no unit of its own except its break.
        for (std::size_t line = 0; line < c.starts.size(); ++line) {
            EXPECT_EQ(model.LineStart(line), c.starts[line]);
            EXPECT_EQ(model.LineFromPosition(c.starts[line]), line);
        }
        EXPECT_TRUE(model.CheckInvariants());
    }
}

TEST(TextModelLines, PositionInsideABreakBelongsToTheLineItEnds) {
    TextModel model;
    // The units are a, b, CR, LF, c, d at positions 0 to 5, so the second line starts at 4.
    Insert(model, 0, u"ab\r\ncd");
    EXPECT_EQ(model.LineFromPosition(2), 0u);  // before CR
    EXPECT_EQ(model.LineFromPosition(3), 0u);  // between CR and LF
    EXPECT_EQ(model.LineFromPosition(4), 1u);
    // The end of a line is before its break, not at the start of the next line, which would be 4.
    EXPECT_EQ(model.LineEnd(0), 2u);
}

TEST(TextModelLines, OutOfRangeQueriesClamp) {
    TextModel model;
    Insert(model, 0, u"ab\ncd");
    EXPECT_EQ(model.LineFromPosition(1000), 1u);
    EXPECT_EQ(model.LineStart(99), 3u);
    EXPECT_EQ(model.LineLength(99), 2u);
    EXPECT_EQ(model.Text(4, 100), u"d");
    // An insertion past the end is appended at the end, without a gap.
    Insert(model, 1000, u"!");
    EXPECT_EQ(model.Text(), u"ab\ncd!");
    // Only three units, "cd!", are left from position 3, and just these are removed. The break
    // before them stays, so an empty second line remains.
    EXPECT_TRUE(model.Delete(3, 1000, Undoable::No));
    EXPECT_EQ(model.Text(), u"ab\n");
    // A deletion that starts past the end removes nothing and still reports success.
    EXPECT_TRUE(model.Delete(1000, 5, Undoable::No));
    EXPECT_EQ(model.Text(), u"ab\n");
}

// Edits that make or break a CR LF pair across separate changes.
struct EditCase {
    // One edit, given as a position, a number of units to remove and the text to put there, with
    // the lines expected afterwards.
    const char* name;
    std::u16string before;
    std::size_t pos;
    std::size_t removed;
    std::u16string inserted;
    std::vector<std::u16string> lines;
};

TEST(TextModelLines, EditsAroundBreaks) {
    // Each edit changes what its neighbours mean, not just the units it touches. Putting a CR
    // before the CR LF of "a\r\n" gives "a\r\r\n": the new CR stands alone, the old pair stays
    // together, and there are three lines.
    const EditCase cases[] = {
        {"lf joins a cr before it", u"abc\r", 4, 0, u"\ndef", {u"abc", u"def"}},
        {"cr joins an lf after it", u"\nx", 0, 0, u"a\r", {u"a", u"x"}},
        {"text between cr and lf splits them", u"a\r\nb", 2, 0, u"X", {u"a", u"X", u"b"}},
        {"lf between cr and lf", u"a\r\nb", 2, 0, u"\n", {u"a", u"", u"b"}},
        {"deleting between cr and lf joins them", u"a\rX\nb", 2, 1, u"", {u"a", u"b"}},
        {"deleting the lf leaves a lone cr", u"a\r\nb", 2, 1, u"", {u"a", u"b"}},
        {"deleting the cr leaves a lone lf", u"a\r\nb", 1, 1, u"", {u"a", u"b"}},
        {"deleting a whole break joins lines", u"a\r\nb", 1, 2, u"", {u"ab"}},
        {"deleting several lines", u"1\n2\n3\n4", 1, 4, u"", {u"1", u"4"}},
        {"replacing across lines", u"ab\ncd\nef", 1, 5, u"X\r\nY", {u"aX", u"Yef"}},
        {"insert at line start keeps it", u"a\nb", 2, 0, u"z", {u"a", u"zb"}},
        {"cr inserted before an lf pairs with it", u"a\nb", 1, 0, u"\r", {u"a", u"b"}},
        {"insert cr before a cr lf", u"a\r\n", 1, 0, u"\r", {u"a", u"", u""}},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        TextModel model;
        Insert(model, 0, c.before);
        // Replace takes a start and an end, whereas the table holds a count, hence the sum. For
        // "replacing across lines" it is 1 to 6, which leaves "a" before and "ef" after the new
        // text.
        ASSERT_TRUE(model.Replace(c.pos, c.pos + c.removed, c.inserted.data(), c.inserted.size(), Undoable::No));
        EXPECT_EQ(Lines(model), c.lines);
        EXPECT_TRUE(model.CheckInvariants());
    }
}

TEST(TextModelLines, ChunkedAppendMatchesOneInsert) {
    // A file appended 7 units at a time, cutting CR LF pairs at every possible place.
    std::u16string text;
    // The three kinds of break take turns. A lone CR is always followed by the "l" of the next
    // line, so it never forms a pair by chance, and 300 breaks give 301 lines.
    for (int i = 0; i < 300; ++i) {
        text += u"line";
        text += static_cast<char16_t>(u'0' + i % 10);
        text += (i % 3 == 0) ? u"\r\n" : (i % 3 == 1) ? u"\n" : u"\r";
    }
    TextModel whole;
    Insert(whole, 0, text);
    // With one unit at a time every CR LF is cut in two. The CR has then already started a new
    // line when its LF arrives, and the LF must move that line's start on by one instead of adding
    // another line.
    for (std::size_t chunk : {1u, 2u, 7u, 64u}) {
        SCOPED_TRACE(chunk);
        TextModel pieces;
        for (std::size_t pos = 0; pos < text.size(); pos += chunk) {
            Insert(pieces, pieces.Length(), text.substr(pos, chunk));
        }
        EXPECT_EQ(Lines(pieces), Lines(whole));
        EXPECT_TRUE(pieces.CheckInvariants());
    }
    EXPECT_EQ(whole.LineCount(), 301u);
}

TEST(TextModelLines, RandomEditsKeepTheIndexExact) {
    // Each edit lands somewhere else, so the pending shift of the index moves back and forth.
    std::mt19937 random(12345);
    // Half of the units are CR or LF, so pairs are often formed and split.
    const std::u16string alphabet = u"ab\r\n\r\n x";
    TextModel model;
    std::u16string mirror;
    for (int round = 0; round < 3000; ++round) {
        // The remainder is taken of size + 1, so the end of the text is a possible position too.
        const std::size_t pos = random() % (mirror.size() + 1);
        if (random() % 3 == 0 && !mirror.empty()) {
            // The count is 0 to 3 and may reach past the end. The string's erase cuts it off there
            // just as Delete does, so both sides remain equal.
            const std::size_t count = random() % 4;
            ASSERT_TRUE(model.Delete(pos, count, Undoable::No));
            mirror.erase(pos, count);
        } else {
            std::u16string piece;
            for (std::size_t i = random() % 4 + 1; i > 0; --i) piece += alphabet[random() % alphabet.size()];
            Insert(model, pos, piece);
            mirror.insert(pos, piece);
        }
        ASSERT_EQ(model.Text(), mirror);
        ASSERT_TRUE(model.CheckInvariants()) << "round " << round;
    }
}

TEST(TextModelLines, EditsAcrossChunkBoundariesKeepTheIndexExact) {
    // A text of many chunks: breaks, CR LF pairs and deletions fall on chunk boundaries too. Some
    // insertions are of units above 0xFF, which widen the chunks they go into.
    std::mt19937 random(4321);
    std::u16string mirror;
    // Each group of three rounds adds 5 + 3 + 2 units, so the text starts with 100,000 units in
    // 30,000 lines.
    for (int i = 0; i < 30000; ++i) mirror += (i % 3 == 0) ? u"abc\r\n" : (i % 3 == 1) ? u"de\r" : u"f\n";
    TextModel model;
    Insert(model, 0, mirror);
    for (int round = 0; round < 60; ++round) {
        const std::size_t pos = random() % (mirror.size() + 1);
        if (round % 2) {
            // Odd rounds divisible by three, such as 3 and 9, may delete up to 69,999 units at
            // once; the other odd rounds delete at most nine.
            const std::size_t count = random() % (round % 3 == 0 ? 70000 : 10);
            ASSERT_TRUE(model.Delete(pos, count, Undoable::No));
            mirror.erase(pos, count);
        } else {
            // Rounds divisible by four insert up to 90,000 units, the other even rounds up to
            // five. Round 8 thus adds a run of line breaks, round 12 a long run of wide units,
            // round 4 plain narrow letters, and round 6 only a few wide ones.
            const std::u16string piece(static_cast<std::size_t>(random() % (round % 4 == 0 ? 90000 : 5) + 1),
                                       round % 8 == 0 ? u'\n' : round % 6 == 0 ? u'\u0100' : u'x');
            Insert(model, pos, piece);
            mirror.insert(pos, piece);
        }
        ASSERT_EQ(model.Text(), mirror);
        ASSERT_TRUE(model.CheckInvariants()) << "round " << round;
    }
}

TEST(TextModelLines, LineOfPositionIsRightInAnyOrderOfQueries) {
    // Walking forward, backward and jumping, between edits that add and remove lines.
    TextModel model;
    std::u16string text;
    // Lines of zero to four letters, so starts lie at uneven distances and some lines are nothing
    // but a break.
    for (int i = 0; i < 200; ++i) text += std::u16string(static_cast<std::size_t>(i % 5), u'x') + u"\n";
    Insert(model, 0, text);
    auto expectAll = [&](const char* order, auto positions) {
        SCOPED_TRACE(order);
        for (std::size_t pos : positions) {
            std::size_t line = 0;
            for (std::size_t l = 1; l < model.LineCount(); ++l) line += model.LineStart(l) <= pos;
            ASSERT_EQ(model.LineFromPosition(pos), line) << "position " << pos;
        }
    };
    std::mt19937 random(7);
    for (int round = 0; round < 20; ++round) {
        std::vector<std::size_t> forward;
        // The position behind the last unit is included; it belongs to the last line.
        for (std::size_t pos = 0; pos <= model.Length(); ++pos) forward.push_back(pos);
        std::vector<std::size_t> backward(forward.rbegin(), forward.rend());
        std::vector<std::size_t> jumps;
        for (int i = 0; i < 200; ++i) jumps.push_back(random() % (model.Length() + 1));
        expectAll("forward", forward);
        expectAll("backward", backward);
        expectAll("jumps", jumps);
        // The edit comes after all three orders of queries. An answer remembered from before it
        // would be wrong in the next round, as lines have been added or removed.
        const std::size_t pos = random() % (model.Length() + 1);
        if (round % 2) {
            ASSERT_TRUE(model.Delete(pos, random() % 12, Undoable::No));
        } else {
            Insert(model, pos, u"\n\nab\n");
        }
    }
}

TEST(TextModel, SetTextReplacesAllAndForgetsHistory) {
    TextModel model;
    Insert(model, 0, u"old\ntext", Undoable::Yes);
    // Shows that there was a step to undo, so that the later check proves SetText dropped it.
    ASSERT_TRUE(model.History().CanUndo());
    const std::u16string fresh = u"x\r\ny";
    ASSERT_TRUE(model.SetText(fresh.data(), fresh.size()));
    EXPECT_EQ(Lines(model), (std::vector<std::u16string>{u"x", u"y"}));
    EXPECT_FALSE(model.History().CanUndo());
    // A null pointer is accepted with length 0. Even then one empty line is left, never none.
    ASSERT_TRUE(model.SetText(nullptr, 0));
    EXPECT_EQ(model.LineCount(), 1u);
    EXPECT_EQ(model.Length(), 0u);
}

TEST(TextModel, RefusesToGrowPastTheLimitAndKeepsTheText) {
    TextModel model;
    Insert(model, 0, u"keep");
    const char16_t unit = u'x';
    // Only the length is checked before anything is read, so one unit stands in for a huge insertion.
    EXPECT_FALSE(model.Replace(0, 4, &unit, TextModel::MaxLength + 1, Undoable::Yes));
    // The call also asked to remove all four units. The length has to be refused before that
    // removal, and before anything is recorded for undo.
    EXPECT_EQ(model.Text(), u"keep");
    EXPECT_FALSE(model.History().CanUndo());
}

TEST(TextModel, AnEditThatCannotGetMemoryChangesNothing) {
    // Every allocation of a replacement fails in turn: of the text, its line index or its undo record.
    // Each failure leaves text, lines and history as they were; the edit then goes through whole.
    struct Edit {
        // The range runs from start up to, but not including, end, counted in the text as it is
        // after the typing below.
        const char* name;
        std::size_t start;
        std::size_t end;
        std::u16string inserted;
    };
    const Edit edits[] = {
        {"typing merges into the last step", 19, 19, u"q"},
        {"a replacement across lines", 2, 12, u"new\r\nlines\r\n"},
        {"a deletion", 0, 6, u""},
        {"an insertion larger than a chunk", 5, 5, std::u16string(ChunkedText::ChunkUnits + 10, u'z')},
        {"a wide unit replacing narrow ones", 3, 5, u"\u2028"},
    };
    ScopedFaultInjection faults;
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.name);
        TextModel model;
        const std::u16string before = u"one\r\ntwo\r\nthree";
        ASSERT_TRUE(model.SetText(before.data(), before.size()));
        // The typed text goes in at 9, between the CR at 8 and the LF, and ends at 19. An
        // insertion at 19 under the same Typing rule therefore continues this step, whereas the
        // other edits form steps of their own.
        model.History().BeginGroup(MergeRule::Typing, 1);
        Insert(model, 9, u"typed text", Undoable::Yes);
        model.History().EndGroup();
        const std::u16string text = model.Text();
        const std::vector<std::u16string> lines = Lines(model);
        int failures = 0;
        // Fails the first allocation, then the second, and so on, until the edit needs fewer than
        // nth and succeeds. An edit with three allocations fails for 1, 2 and 3 and goes through
        // at 4.
        for (int nth = 1;; ++nth) {
            // Ends the test if the edit never succeeds; the loop has no other limit.
            ASSERT_LT(nth, 100);
            model.History().BeginGroup(MergeRule::Typing, 2);
            // Set just before Replace and cleared right after it, so the failure cannot hit the
            // opening or closing of the group or the checks that follow.
            FailNthTextAllocation(nth);
            const bool done = model.Replace(edit.start, edit.end, edit.inserted.data(), edit.inserted.size(),
                                            Undoable::Yes);
            ResetFaultInjection();
            model.History().EndGroup();
            if (done) break;
            ++failures;
            ASSERT_EQ(model.Text(), text) << "allocation " << nth;
            ASSERT_EQ(Lines(model), lines);
            ASSERT_TRUE(model.CheckInvariants());
        }
        // Without a single failure the loop would have tested nothing.
        EXPECT_GT(failures, 0);
        // The history took the edit whole, and nothing from the failed attempts: one undo step back
        // to the typed text (typing merged into it goes with it), one more to the start.
        std::size_t caret = 0;
        ASSERT_TRUE(model.Undo(caret));
        if (edit.start == 19 && edit.end == 19) {
            EXPECT_EQ(model.Text(), before);
        } else {
            EXPECT_EQ(model.Text(), text);
            ASSERT_TRUE(model.Undo(caret));
            EXPECT_EQ(model.Text(), before);
        }
        // SetText left no history, so the original text is as far back as undo can go.
        EXPECT_FALSE(model.Undo(caret));
    }
}

TEST(TextModel, ListenerHearsEveryChange) {
    struct Recorder : TextListener {
        // Each change is kept as a copy, so it can be looked at after the call that reported it
        // has returned.
        std::vector<TextChange> changes;
        void OnTextChanged(const TextChange& change) override { changes.push_back(change); }
    } recorder;
    TextModel model;
    model.SetListener(&recorder);
    Insert(model, 0, u"ab\ncd");
    const std::u16string x = u"X";
    ASSERT_TRUE(model.Replace(4, 5, x.data(), 1, Undoable::No));
    // One change comes from the insertion and two from the replacement, which is reported as a
    // removal followed by an insertion.
    ASSERT_EQ(recorder.changes.size(), 3u);
    EXPECT_TRUE(recorder.changes[0].linesChanged);
    EXPECT_EQ(recorder.changes[1].position, 4u);
    EXPECT_EQ(recorder.changes[1].removed, 1u);
    EXPECT_EQ(recorder.changes[1].firstLine, 1u);
    EXPECT_FALSE(recorder.changes[1].linesChanged);
    EXPECT_EQ(recorder.changes[2].inserted, 1u);
}

TEST(TextModel, MemoryStaysWithinTwoAndAHalfTimesTheText) {
    TextModel model;
    const std::u16string chunk = u"<p>Some typical markup, about sixty units long, ends here.</p>\r\n";
    // Many small appends rather than one large insertion, so that room kept spare for growth
    // counts towards the limit.
    for (int i = 0; i < 20000; ++i) Insert(model, model.Length(), chunk);
    // Length times 2 is the text's size in bytes at two bytes a unit, and 5 / 2 is the factor:
    // 1,000 units may take 5,000 bytes. Multiplying before dividing keeps the half from being
    // lost.
    EXPECT_LE(model.MemoryBytes(), model.Length() * 2 * 5 / 2);
    // A large deletion gives the room back.
    ASSERT_TRUE(model.Delete(0, model.Length() - chunk.size(), Undoable::No));
    // Only one copy of the markup line is left. The limit is a fixed number, so memory may not
    // stay in proportion to the text that was deleted.
    EXPECT_LE(model.MemoryBytes(), 4096u);
}

}  // namespace
}  // namespace device
