// Values in the service's responses: whole and decimal numbers read from the
// front of a text, the missing marker "N/A", and texts of children.
#pragma once

#include "platform/mfc/COleDateTime.h"

class TiXmlElement;

// The leading decimal integer after white space (sign and digits; the rest is
// ignored; no digits give 0; beyond 32 bits it stops at the limit).
int ReadWholeNumber(const char* text);
// The same with a fraction and an exponent.
double ReadDecimalNumber(const char* text);
// Exactly "N/A", case-sensitive; and, for an element that is there without a
// value, an empty or blank text, so that it shows as missing rather than as 0.
bool IsMissingText(const char* text);
// The text of the child of that name: null when there is no such child, "" when it has no text.
const char* ChildText(const TiXmlElement* parent, const char* name);
// A time of day in the user's locale; a text that does not parse leaves the value invalid.
void ReadTimeOfDay(const char* text, COleDateTime& out);
