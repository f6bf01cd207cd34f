// The class library's message maps: each class that handles messages has a
// table of entries (message, notification code, control ids, handler) and a
// link to its base class's table. A window looks a message up from its own
// class's table towards the base's; the first entry that matches is called.
// An entry's handler is a small function made by a template from the member
// function it names, so each handler keeps its own typed signature and the
// table holds only plain function pointers.
#pragma once

#include "platform/core/types.h"
#include "platform/user/messages.h"

#include <type_traits>

class CCmdTarget;

// Calls the member with the message's parameters decoded; the message's result.
using AFX_PMSG = LRESULT (*)(CCmdTarget* target, WPARAM wparam, LPARAM lparam);

struct AFX_MSGMAP_ENTRY {
    UINT nMessage; // the window message; WM_COMMAND and WM_NOTIFY match also by code and id
    UINT nCode;    // the notification code (CN_COMMAND, BN_CLICKED, ...)
    UINT nID;      // first control or command id
    UINT nLastID;  // last one (the same for a single id)
    AFX_PMSG pfn;  // null ends the table
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

// A command from a menu, a soft key or a control's plain click.
#define CN_COMMAND 0u

namespace afx {

template<class M>
struct member_class;
template<class C, class R, class... A>
struct member_class<R (C::*)(A...)> {
    using type = C;
};
template<auto F>
using class_of = typename member_class<decltype(F)>::type;

template<auto F>
LRESULT call_void(CCmdTarget* t, WPARAM, LPARAM)
{
    (static_cast<class_of<F>*>(t)->*F)();
    return 0;
}

template<auto F>
LRESULT call_message(CCmdTarget* t, WPARAM w, LPARAM l)
{
    return (static_cast<class_of<F>*>(t)->*F)(w, l);
}

template<auto F>
LRESULT call_range(CCmdTarget* t, WPARAM w, LPARAM)
{
    (static_cast<class_of<F>*>(t)->*F)(LOWORD(w));
    return 0;
}

// A handler whose parameters a window message's decoder gives (see CWnd.h).
template<auto F, class Decoder>
LRESULT call_decoded(CCmdTarget* t, WPARAM w, LPARAM l)
{
    return Decoder::call(static_cast<class_of<F>*>(t), F, w, l);
}

constexpr AFX_MSGMAP_ENTRY command(UINT message, UINT code, UINT first, UINT last, AFX_PMSG pfn)
{
    return AFX_MSGMAP_ENTRY { message, code, first, last, pfn };
}

}

// In the class: its table and the virtual that gives it.
#define DECLARE_MESSAGE_MAP()                                                                                          \
public:                                                                                                                \
    static const AFX_MSGMAP* GetThisMessageMap();                                                                      \
    const AFX_MSGMAP* GetMessageMap() const override;                                                                  \
                                                                                                                       \
private:

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                                         \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); }                                  \
    const AFX_MSGMAP* theClass::GetThisMessageMap()                                                                    \
    {                                                                                                                  \
        using ThisClass = theClass;                                                                                    \
        using TheBaseClass = baseClass;                                                                                \
        static_assert(sizeof(ThisClass) > 0);                                                                          \
        static const AFX_MSGMAP_ENTRY entries[] = {

#define END_MESSAGE_MAP()                                                                                              \
    { 0, 0, 0, 0, nullptr }                                                                                            \
    }                                                                                                                  \
    ;                                                                                                                  \
    static const AFX_MSGMAP map = { &TheBaseClass::GetThisMessageMap, entries };                                      \
    return &map;                                                                                                       \
    }

#define ON_COMMAND(id, memberFxn) afx::command(WM_COMMAND, CN_COMMAND, (id), (id), &afx::call_void<memberFxn>),
#define ON_COMMAND_RANGE(first, last, memberFxn) afx::command(WM_COMMAND, CN_COMMAND, (first), (last), &afx::call_range<memberFxn>),
#define ON_CONTROL(code, id, memberFxn) afx::command(WM_COMMAND, (code), (id), (id), &afx::call_void<memberFxn>),
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
// LRESULT memberFxn(WPARAM, LPARAM)
#define ON_MESSAGE(message, memberFxn) afx::command((message), 0, 0, 0, &afx::call_message<memberFxn>),
