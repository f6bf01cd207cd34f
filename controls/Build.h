// Which of the library's three builds this is, from the target's compile
// definition CONTROLS_BUILD: 1 the vocabulary trainer's (the reference), 2 the
// character trainer's, 3 the desktop installer's.
#pragma once

#ifndef CONTROLS_BUILD
#error "link one of controls_vocab, controls_hanzi or controls_desktop"
#endif

#define CONTROLS_VOCAB (CONTROLS_BUILD == 1)
#define CONTROLS_HANZI (CONTROLS_BUILD == 2)
#define CONTROLS_DESKTOP (CONTROLS_BUILD == 3)
