/*
 * Adds nothing to ErrorBase; ResourceWriter derives from it and forwards set_error() to it.
 */
#pragma once

#include "base/ErrorBase.h"

namespace liba {

class StreamWriter : public ErrorBase {
};

}
