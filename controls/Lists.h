// Two doubly linked lists: fixed-size texts and 32-bit values. The desktop
// build has none.
#pragma once

#include "controls/Build.h"

#include "platform/core/types.h"

#include <cstdint>

#if !CONTROLS_DESKTOP

inline constexpr int kTextListTextUnits = 256;

struct TextListNode {
    TextListNode* previous;
    WCHAR text[kTextListTextUnits];
    TextListNode* next;
};

struct TextList {
    TextListNode* first;
    TextListNode* last;
    std::int32_t count;
};

struct IntListNode {
    IntListNode* previous;
    std::int32_t value;
    IntListNode* next;
};

struct IntList {
    IntListNode* first;
    IntListNode* last;
    std::int32_t count;
};

void TextListInit(TextList* list);
void TextListFree(TextList* list);
WCHAR* TextListGet(TextList* list, int n);
void TextListAppend(TextList* list, const WCHAR* text);
TextListNode* TextListFind(TextList* list, const WCHAR* text, int* position);
int TextListRemoveAt(TextList* list, int n);
int TextListRemove(TextList* list, const WCHAR* text);

void IntListInit(IntList* list);
void IntListFree(IntList* list);
void IntListDestroy(IntList* list);
int IntListGet(IntList* list, int n);
void IntListAppend(IntList* list, int value);
IntListNode* IntListFind(IntList* list, int value);
int IntListRemove(IntList* list, int value);
// The character trainer's operation; the list views of both builds remove a
// row's colour index by its position with it.
int IntListRemoveAt(IntList* list, int n);
// Removes a node of the list that the caller holds (walking it, a removal by
// position would walk it again); returns the count left.
int IntListRemoveNode(IntList* list, IntListNode* node);

#endif
