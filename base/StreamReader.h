/*
 * Gives readers a distinct base type; all its behaviour is ErrorBase's.
 */
#pragma once

#include "base/ErrorBase.h"

namespace liba {

class StreamReader : public ErrorBase {
};

}
