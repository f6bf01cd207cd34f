/*
 * Installs the gdi library, then the controls, for device programs.
 */
#include "platform/entry/layer.h"

#include "platform/gdi/install.h"
#include "platform/user/controls/install.h"

void platform::install_layer()
{
    gdi::install();
    controls::install();
}
