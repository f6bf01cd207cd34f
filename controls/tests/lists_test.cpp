// Text and integer lists: links, counts and positions after every operation.
#include "controls/Lists.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#if !CONTROLS_DESKTOP

namespace {

// Reads by index up to the count and copies each text, so the result stays usable after the list
// changes.
std::vector<std::u16string> texts(TextList& l)
{
    std::vector<std::u16string> out;
    for (int i = 0; i < l.count; ++i)
        out.emplace_back(TextListGet(&l, i));
    return out;
}

// Walks both ways and checks the links agree with the count.
template<class List>
void expect_consistent(List& l)
{
    int forward = 0;
    // With a count of 0 the walk stops before it follows l.first, so an empty list's end pointers
    // go unchecked here.
    for (auto* n = l.first; l.count > 0 && n; n = n->next)
        ++forward;
    EXPECT_EQ(forward, l.count);
    if (l.count > 0) {
        EXPECT_EQ(l.first->previous, nullptr);
        EXPECT_EQ(l.last->next, nullptr);
        // A removal that mended next but left previous stale would pass the forward walk and fail
        // this one.
        int backward = 0;
        for (auto* n = l.last; n; n = n->previous)
            ++backward;
        EXPECT_EQ(backward, l.count);
    }
}

TEST(TextList, RemovalsKeepTheLinksAndReturnPositions)
{
    struct Case {
        const char* name;
        std::vector<std::u16string> start;
        std::u16string remove;
        // Index the node had before its removal, or -1 when no text matched: "c" out of a, b, c
        // gives 2.
        int position;
        std::vector<std::u16string> after;
    } cases[] = {
        { "only node", { u"a" }, u"a", 0, {} },
        { "first", { u"a", u"b", u"c" }, u"a", 0, { u"b", u"c" } },
        { "last", { u"a", u"b", u"c" }, u"c", 2, { u"a", u"b" } },
        { "middle", { u"a", u"b", u"c" }, u"b", 1, { u"a", u"c" } },
        { "first of two equal", { u"x", u"a", u"x" }, u"x", 0, { u"a", u"x" } },
        { "absent", { u"a" }, u"z", -1, { u"a" } },
        { "empty list", {}, u"a", -1, {} },
        { "case matters", { u"A" }, u"a", -1, { u"A" } },
    };
    for (const auto& c : cases) {
        TextList l;
        TextListInit(&l);
        for (const auto& t : c.start)
            TextListAppend(&l, t.c_str());
        EXPECT_EQ(TextListRemove(&l, c.remove.c_str()), c.position) << c.name;
        EXPECT_EQ(texts(l), c.after) << c.name;
        expect_consistent(l);
        // Appending relies on the end the removal left. After "last" the new node must hang on b,
        // not on the removed c; after "only node" it starts the list again.
        TextListAppend(&l, u"again");
        EXPECT_EQ(std::u16string(TextListGet(&l, l.count - 1)), u"again") << c.name;
        expect_consistent(l);
        TextListFree(&l);
        EXPECT_EQ(l.count, 0);
    }
}

TEST(TextList, FindRemoveAtAndLongTexts)
{
    TextList l;
    TextListInit(&l);
    // 7 is no position this list can give, so the -1 below proves that a failed search writes the
    // position too.
    int position = 7;
    EXPECT_EQ(TextListFind(&l, u"a", &position), nullptr);
    EXPECT_EQ(position, -1);
    std::u16string long_text(300, u'w');
    TextListAppend(&l, u"a");
    TextListAppend(&l, long_text.c_str());
    TextListAppend(&l, u"b");
    // 300 characters go in and the first 255 come back.
    EXPECT_EQ(std::u16string(TextListGet(&l, 1)), long_text.substr(0, 255));
    EXPECT_NE(TextListFind(&l, u"b", &position), nullptr);
    EXPECT_EQ(position, 2);
    // The 1 is the position removed, not the count left, which is 2.
    EXPECT_EQ(TextListRemoveAt(&l, 1), 1);
    EXPECT_EQ(texts(l), (std::vector<std::u16string> { u"a", u"b" }));
    expect_consistent(l);
    TextListFree(&l);
    // A freed list takes new texts without another TextListInit.
    TextListAppend(&l, u"new");
    EXPECT_EQ(texts(l), (std::vector<std::u16string> { u"new" }));
    TextListFree(&l);
}

TEST(IntList, RemoveReturnsTheNewCount)
{
    struct Case {
        const char* name;
        std::vector<int> start;
        int remove;
        // Nodes left after the call, not a position. A miss returns the unchanged count (9 out of
        // 1, 2 gives 2), so a caller detects it by comparing with the count before.
        int result;
        std::vector<int> after;
    } cases[] = {
        { "empty", {}, 3, 0, {} },
        { "only", { 3 }, 3, 0, {} },
        { "first of two equal", { 3, 4, 3 }, 3, 2, { 4, 3 } },
        { "last", { 1, 2, 3 }, 3, 2, { 1, 2 } },
        { "absent", { 1, 2 }, 9, 2, { 1, 2 } },
    };
    for (const auto& c : cases) {
        IntList l;
        IntListInit(&l);
        for (int v : c.start)
            IntListAppend(&l, v);
        EXPECT_EQ(IntListRemove(&l, c.remove), c.result) << c.name;
        std::vector<int> after;
        for (int i = 0; i < l.count; ++i)
            after.push_back(IntListGet(&l, i));
        EXPECT_EQ(after, c.after) << c.name;
        expect_consistent(l);
        // 42 is in none of the start rows, so the first search must miss and the second can hit
        // just the appended node.
        EXPECT_EQ(IntListFind(&l, 42), nullptr);
        IntListAppend(&l, 42);
        EXPECT_NE(IntListFind(&l, 42), nullptr);
        IntListDestroy(&l);
        EXPECT_EQ(l.count, 0);
    }
}

TEST(IntList, RemoveAtByPosition)
{
    IntList l;
    IntListInit(&l);
    EXPECT_EQ(IntListRemoveAt(&l, 0), 0);
    for (int v : { 10, 20, 30 })
        IntListAppend(&l, v);
    EXPECT_EQ(IntListRemoveAt(&l, 5), 3) << "past the last node removes nothing";
    EXPECT_EQ(IntListRemoveAt(&l, -1), 3);
    // Position 1 holds 20; once it is gone, 30 moves down to index 1.
    EXPECT_EQ(IntListRemoveAt(&l, 1), 2);
    EXPECT_EQ(IntListGet(&l, 1), 30);
    expect_consistent(l);
    IntListFree(&l);
}

TEST(IntList, RemoveNodesWhileWalkingBack)
{
    // Copies of one value: the node held goes, not the first equal one.
    const std::vector<int> values { 7, 1, 7, 2, 7 };
    IntList l;
    IntListInit(&l);
    for (int v : values)
        IntListAppend(&l, v);
    // Removing by value would take the first 7 and leave 1, 7, 2, 7.
    EXPECT_EQ(IntListRemoveNode(&l, l.last), 4);
    std::vector<int> left;
    for (int i = 0; i < l.count; ++i)
        left.push_back(IntListGet(&l, i));
    EXPECT_EQ(left, (std::vector<int> { 7, 1, 7, 2 }));
    for (IntListNode* n = l.last; n;) {
        // Read before the removal, after which n may not be used. From 7, 1, 7, 2 the walk keeps
        // 2, drops 7 (count 3), keeps 1 and drops 7 (count 2).
        IntListNode* previous = n->previous;
        if (n->value == 7) {
            const int before = l.count;
            EXPECT_EQ(IntListRemoveNode(&l, n), before - 1);
        }
        n = previous;
        expect_consistent(l);
    }
    EXPECT_EQ(l.count, 2);
    EXPECT_EQ(IntListGet(&l, 0), 1);
    EXPECT_EQ(IntListGet(&l, 1), 2);
    IntListRemoveNode(&l, l.first);
    // The node holding 2 is now both first and last, so this call must clear both end pointers.
    IntListRemoveNode(&l, l.last);
    EXPECT_EQ(l.count, 0);
    EXPECT_EQ(l.first, nullptr);
    EXPECT_EQ(l.last, nullptr);
}

}

#endif
