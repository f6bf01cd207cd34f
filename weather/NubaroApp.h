// The application: reads the settings, writes them back at once so that the
// file has every element, and runs the main dialog; the program ends with it.
#pragma once

#include "platform/mfc/CWinApp.h"

class CNubaroApp : public CWinApp {
public:
    CNubaroApp() : CWinApp(u"Nubaro") { }

    BOOL InitInstance() override;
};
