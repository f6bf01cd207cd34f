/*
 * Implements both lists over shared templates that link, unlink, find by position and free nodes.
 * Nodes are allocated on append and owned by the list until they are removed or the list is freed.
 * A list must be initialised before its first append, because the count decides whether the list
 * is treated as empty. Access by position walks from the first node, so its cost grows with the
 * position.
 */
#include "controls/Lists.h"

#if !CONTROLS_DESKTOP

#include "platform/core/wtext.h"

namespace {

template<class List, class Node>
void Append(List* list, Node* node)
{
    node->next = nullptr;
    if (list->count == 0) {
        node->previous = nullptr;
        list->first = list->last = node;
    } else {
        node->previous = list->last;
        list->last->next = node;
        list->last = node;
    }
    ++list->count;
}

// The node must belong to this list. Removing the first node passes its null previous link on to
// the next one, and removing the only node leaves both ends null.
template<class List, class Node>
void Unlink(List* list, Node* node)
{
    if (node == list->first)
        list->first = node->next;
    else
        node->previous->next = node->next;
    if (node == list->last)
        list->last = node->previous;
    else
        node->next->previous = node->previous;
    // Deleted only now, as the steps above still read its links.
    delete node;
    --list->count;
}

// Null past the end; a negative position gives the first node, so callers that may have one must
// check it themselves.
template<class List, class Node>
Node* At(List* list, int n)
{
    Node* node = list->first;
    for (int i = 0; i < n && node; ++i)
        node = node->next;
    return node;
}

template<class List, class Node>
void FreeAll(List* list)
{
    Node* node = list->first;
    for (int i = 0; i < list->count && node; ++i) {
        // Read before the node is deleted.
        Node* next = node->next;
        delete node;
        node = next;
    }
    // Left empty, the list can be filled or freed again.
    list->first = list->last = nullptr;
    list->count = 0;
}

bool SameText(const WCHAR* a, const WCHAR* b)
{
    while (*a && *a == *b)
        ++a, ++b;
    // Equal only if both texts ended together: "ab" against "abc" stops at the terminator and "c",
    // which differ.
    return *a == *b;
}

}

void TextListInit(TextList* list)
{
    list->first = list->last = nullptr;
    list->count = 0;
}

void TextListFree(TextList* list) { FreeAll<TextList, TextListNode>(list); }

// The position must be below the count, as the node is not checked. The pointer leads into the
// node and lasts only as long as it does.
WCHAR* TextListGet(TextList* list, int n) { return At<TextList, TextListNode>(list, n)->text; }

void TextListAppend(TextList* list, const WCHAR* text)
{
    auto* node = new TextListNode {};
    int i = 0;
    // A null text becomes an empty one, and a long text is cut: of 300 units the first 255 are
    // kept, leaving room for the terminator.
    for (; text && text[i] && i < kTextListTextUnits - 1; ++i)
        node->text[i] = text[i];
    node->text[i] = 0;
    Append(list, node);
}

// Finds the first of equal texts; position may be null and is otherwise set to -1 when nothing
// matches.
TextListNode* TextListFind(TextList* list, const WCHAR* text, int* position)
{
    TextListNode* node = list->first;
    for (int i = 0; i < list->count && node; ++i, node = node->next)
        if (SameText(node->text, text)) {
            if (position)
                *position = i;
            return node;
        }
    if (position)
        *position = -1;
    return nullptr;
}

// The position must exist in the list; it is returned unchanged, not the count left.
int TextListRemoveAt(TextList* list, int n)
{
    Unlink(list, At<TextList, TextListNode>(list, n));
    return n;
}

int TextListRemove(TextList* list, const WCHAR* text)
{
    if (list->count == 0)
        return -1;
    int position = -1;
    TextListNode* node = TextListFind(list, text, &position);
    if (!node)
        return -1;
    Unlink(list, node);
    return position;
}

void IntListInit(IntList* list)
{
    list->first = list->last = nullptr;
    list->count = 0;
}

void IntListFree(IntList* list) { FreeAll<IntList, IntListNode>(list); }

void IntListDestroy(IntList* list) { IntListFree(list); }

int IntListGet(IntList* list, int n) { return At<IntList, IntListNode>(list, n)->value; }

void IntListAppend(IntList* list, int value)
{
    auto* node = new IntListNode {};
    node->value = value;
    Append(list, node);
}

IntListNode* IntListFind(IntList* list, int value)
{
    IntListNode* node = list->first;
    for (int i = 0; i < list->count && node; ++i, node = node->next)
        if (node->value == value)
            return node;
    return nullptr;
}

// Removes only the first match and returns the count left, found or not: taking 5 from 5, 7, 5
// leaves 7, 5 and returns 2.
int IntListRemove(IntList* list, int value)
{
    if (list->count == 0)
        return 0;
    if (IntListNode* node = IntListFind(list, value))
        Unlink(list, node);
    return list->count;
}

int IntListRemoveAt(IntList* list, int n)
{
    // The check for a negative position matters, since the walk would otherwise remove the first
    // node.
    if (list->count == 0 || n < 0)
        return list->count;
    if (IntListNode* node = At<IntList, IntListNode>(list, n))
        Unlink(list, node);
    return list->count;
}

// The node is deleted here, so a caller walking the list must take its next link beforehand.
int IntListRemoveNode(IntList* list, IntListNode* node)
{
    Unlink(list, node);
    return list->count;
}

#endif
