/*
 * Registers the remote API first, then the application manager's program.
 */
#include "platform/desktop/install.h"

#include "platform/desktop/ApplicationManager.h"
#include "platform/desktop/Connection.h"

void platform::desktop::install()
{
    install_remote_api();
    register_application_manager();
}
