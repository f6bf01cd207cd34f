/*
 * Registers the common controls and the program's resources before any window needs them, then
 * loads the settings into the shared g_weatherData that the modal main dialog works on.
 */
#include "weather/NubaroApp.h"

#include "platform/commctrl/commctrl.h"
#include "weather/DebugLog.h"
#include "weather/NubaroDlg.h"
#include "weather/Resources.h"
#include "weather/WeatherData.h"

BOOL CNubaroApp::InitInstance()
{
    InitCommonControls();
    RegisterResources();
    SetRegistryKey(u"Nubaro");
    g_weatherData.Init();
    g_debugLog.Open(u"log.txt");
    g_weatherData.m_settings.Load();
    g_weatherData.m_settings.Save();
    CNubaroDlg dialog;
    m_pMainWnd = &dialog;
    dialog.DoModal();
    m_pMainWnd = nullptr;
    return FALSE;
}
