/*
 * Downloads one forecast or search result over HTTP behind a modal dialog. The first paint starts
 * a worker thread, which brings the connection up, writes the body to a ".part" file, parses it,
 * moves it over the target and swaps the data into g_weatherData, in that order, so a failed
 * download leaves the former data in place. The internet callback and the dialog's thread signal
 * the worker through three events and a few shared flags. The worker's result, 1 for success and 2
 * for failure, ends the dialog.
 */
#include "weather/DlgDownload.h"

#include "platform/core/errors.h"
#include "platform/core/files.h"
#include "platform/core/handles.h"
#include "platform/core/sync.h"
#include "platform/core/threads.h"
#include "platform/core/wtext.h"
#include "platform/mfc/CDC.h"
#include "platform/mfc/DataExchange.h"
#include "platform/net/connmgr.h"
#include "platform/net/ras.h"
#include "platform/ole/TinyXmlFile.h"
#include "platform/user/system.h"
#include "weather/DebugLog.h"
#include "weather/Resources.h"
#include "weather/Scaled.h"
#include "weather/ServiceHost.h"
#include "weather/StationId.h"
#include "weather/WeatherData.h"
#include "weather/XmlValues.h"

#include <tinyxml.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

struct StatusText {
    DWORD status;
    const char16_t* text;
};

// The tables are searched from the top by number. These texts are also measured for the height of
// the status line, so a longer one may make the dialog taller.
const StatusText k_connectionTexts[] = {
    { 0, u"Unknown status" },
    { 16, u"Connection is up" },
    { 17, u"Connection is up but suspended" },
    { 32, u"Connection is disconnected" },
    { 33, u"Connection failed and cannot not be reestablished" },
    { 34, u"User aborted connection" },
    { 35, u"Connection is ready to connect but disabled" },
    { 36, u"No path could be found to destination" },
    { 37, u"Waiting for a path to the destination" },
    { 38, u"Voice call is in progress" },
    { 39, u"Phone resource needed and phone is off" },
    { 40, u"The connection could not be established because it would multi-home an exclusive connection" },
    { 41, u"Failed to allocate resources to make the connection" },
    { 42, u"Connection link disconnected prematurely" },
    { 43, u"Failed to authenticate user" },
    { 64, u"Attempting to connect" },
    { 65, u"Resource is in use by another connection" },
    { 66, u"Network is used by higher priority thread or device is roaming" },
    { 128, u"Connection is being brought down" },
    { 129, u"Aborting connection attempt" },
};

// Shown in a control one line high; unlike the connection texts, these are not measured.
const StatusText k_internetTexts[] = {
    { 10, u"Resolving name..." },
    { 11, u"Name resolved" },
    { 20, u"Connecting to server..." },
    { 21, u"Connected to server" },
    { 30, u"Sending request..." },
    { 31, u"Request sent" },
    { 40, u"Receiving response..." },
    { 41, u"Response received" },
    { 42, u"Ctl response received" },
    { 43, u"Prefetch" },
    { 50, u"Closing connection..." },
    { 51, u"Connection closed" },
    { 60, u"Handle created" },
    { 70, u"Handle closing" },
    { 80, u"Detecting proxy..." },
    { 100, u"Request complete" },
};

template<size_t N>
CString Lookup(const StatusText (&table)[N], DWORD status)
{
    for (const auto& t : table)
        if (t.status == status)
            return CString(t.text);
    return CString();
}

// Waits for one of the events (in order of precedence) on the one clock.
DWORD WaitAny(HANDLE first, HANDLE second, DWORD timeout)
{
    // When both are signalled the lower index is reported, so callers put the event that should
    // win first.
    HANDLE events[] = { first, second };
    return WaitForMultipleObjects(2, events, FALSE, timeout);
}

// Closes its file once. Close may be called early, as DownloadToFile does before the move, because
// it leaves INVALID_HANDLE_VALUE behind for the destructor to find.
class OpenFile {
public:
    explicit OpenFile(HANDLE h) : m_h(h) { }
    ~OpenFile() { Close(); }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    bool IsOpen() const { return m_h != INVALID_HANDLE_VALUE; }
    HANDLE Get() const { return m_h; }
    void Close()
    {
        if (IsOpen())
            CloseHandle(m_h);
        m_h = INVALID_HANDLE_VALUE;
    }

private:
    HANDLE m_h;
};

}

BEGIN_MESSAGE_MAP(CDlgDownload, CDialog)
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_BN_CLICKED(IDC_DOWNLOAD_CANCEL, &CDlgDownload::OnCancelButton)
    ON_MESSAGE(WM_CONNMGR_STATUS, &CDlgDownload::OnConnectionStatus)
    ON_MESSAGE(WM_RESTART_DOWNLOAD, &CDlgDownload::OnRestart)
    ON_MESSAGE(WM_DOWNLOAD_STATUS, &CDlgDownload::OnWorkerStatus)
END_MESSAGE_MAP()

int CDlgDownload::s_nRunning = 0;

CDlgDownload::CDlgDownload(CWnd* parent)
    : CDialog(IDD_DOWNLOAD, parent)
{
    // Made here rather than by the worker, so that a Cancel before it runs is not lost.
    m_hEventAbort = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // These two reset themselves when a wait takes them. The abort event above is manual-reset, so
    // one signal is seen by each later check until DoDownload resets it.
    m_hEventRequest = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    m_hEventStatusConnected = CreateEventW(nullptr, FALSE, FALSE, nullptr);
}

CDlgDownload::~CDlgDownload()
{
    // The worker may still be on its way out after ending the dialog.
    if (m_hThread) {
        SetEvent(m_hEventAbort);
        // The thread uses this object and its events, so they stay until it has ended.
        WaitForSingleObject(m_hThread, INFINITE);
        CloseHandle(m_hThread);
    }
    for (HANDLE h : { m_hEventAbort, m_hEventRequest, m_hEventStatusConnected })
        if (h)
            CloseHandle(h);
}

INT_PTR CDlgDownload::DoModal()
{
    if (IsRunning()) {
        g_debugLog.Print(u"Download: another one runs\n");
        return 2;
    }
    ++s_nRunning;
    INT_PTR result = CDialog::DoModal();
    --s_nRunning;
    return result;
}

CString CDlgDownload::ConnectionStatusText(DWORD status) { return Lookup(k_connectionTexts, status); }
CString CDlgDownload::InternetStatusText(DWORD status) { return Lookup(k_internetTexts, status); }

void CDlgDownload::DoDataExchange(CDataExchange* exchange)
{
    CDialog::DoDataExchange(exchange);
    DDX_Control(exchange, IDC_PROGRESS, m_progress);
    DDX_Text(exchange, IDC_STATUS, m_strStatus);
    DDX_Text(exchange, IDC_MESSAGE, m_strTitle);
}

BOOL CDlgDownload::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowText(m_strTitle);
    SetDlgItemText(IDC_MESSAGE, m_strMessage);
    FitToScreen();
    // OnPaint starts the download on seeing this, after the layout is done.
    m_bFirstPaint = TRUE;
    return TRUE;
}

std::vector<CString> CDlgDownload::StatusTexts() const
{
    std::vector<CString> texts = ConnectionStatusTexts();
    CString text;
    // The largest size allowed gives the longest number these two texts can show; 999 below takes
    // the room of a three-digit HTTP code.
    const double most = static_cast<double>(k_nMaxAnswerBytes) / 1024;
    text.Format(u"Download... (%.2f Kb)\n", most);
    texts.push_back(text);
    text.Format(u"Done (%.2f Kb downloaded)\n", most);
    texts.push_back(text);
    texts.emplace_back(u"Download failed (HTTP 999)\n");
    texts.emplace_back(u"Download failed (too large)\n");
    texts.emplace_back(u"Download failed\n");
    texts.emplace_back(u"Unknown request");
    if (m_nKind != k_nRequestSearch)
        texts.push_back(UnsafeStationIdMessage(m_strQuery));
    return texts;
}

std::vector<CString> CDlgDownload::ConnectionStatusTexts()
{
    std::vector<CString> texts;
    for (const auto& t : k_connectionTexts)
        texts.emplace_back(t.text);
    return texts;
}

int CDlgDownload::TallestText(HDC dc, const std::vector<CString>& texts, int room)
{
    TEXTMETRICW metrics {};
    GetTextMetricsW(dc, &metrics);
    int tallest = metrics.tmHeight;
    for (CString text : texts) {
        // A line break at the end of a text shows as nothing.
        while (!text.IsEmpty() && text[text.GetLength() - 1] == u'\n')
            text = text.Left(text.GetLength() - 1);
        RECT r { 0, 0, room, 0 };
        DrawTextW(dc, text, -1, &r, DT_CALCRECT | DT_WORDBREAK);
        tallest = std::max<int>(tallest, r.bottom - r.top);
    }
    return tallest;
}

void CDlgDownload::FitToScreen()
{
    RECT area {};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    const int area_w = area.right - area.left, area_h = area.bottom - area.top;
    CRect window, client;
    GetWindowRect(&window);
    GetClientRect(&client);
    const int frame_w = window.Width() - client.Width(), frame_h = window.Height() - client.Height();
    // A sixtieth of the width, but at least 2: 240 gives 4 and a window 232 wide, while 100 gives
    // 1 and so 2.
    const int margin = std::max(2, area_w / 60);
    const int width = area_w - 2 * margin, cx = width - frame_w;

    CClientDC dc(this);
    HGDIOBJ old = dc.SelectObject(reinterpret_cast<HGDIOBJ>(SendMessage(WM_GETFONT)));
    TEXTMETRICW metrics {};
    GetTextMetricsW(dc.m_hDC, &metrics);
    m_nLineHeight = metrics.tmHeight;
    // The widths taken off here must match those in OnSize, 8 on both sides of the message and 5
    // on both sides of the status; otherwise the texts wrap differently than measured.
    m_nMessageHeight = TallestText(dc.m_hDC, { m_strMessage }, cx - Scaled(16));
    m_nStatusHeight = TallestText(dc.m_hDC, StatusTexts(), cx - Scaled(10));
    dc.SelectObject(old);

    CRect button;
    if (CWnd* cancel = GetDlgItem(IDC_DOWNLOAD_CANCEL))
        cancel->GetWindowRect(&button);
    // The sum of OnSize's fixed parts: 5 at the top, the gaps of 4, 4 and 4, 6 under the last
    // line, and three text heights. A change in one place needs the other.
    const int lines = Scaled(5 + 4 + 4 + 4 + 6) + m_nMessageHeight + m_nStatusHeight + m_nLineHeight;
    int cy = lines + Scaled(20) + button.Height() + Scaled(6);
    // A short screen (a square one) has Cancel beside the progress bar rather than under everything.
    m_bCancelBesideProgress = cy + frame_h > area_h;
    if (m_bCancelBesideProgress)
        cy = lines + std::max(Scaled(20), button.Height());
    const int height_all = std::min(cy + frame_h, area_h);
    // A new size sends WM_SIZE, and OnSize reads the heights and m_bCancelBesideProgress, so they
    // are set first. Spare height is split evenly: 200 in an area of 268 leaves 34 above.
    MoveWindow(area.left + margin, area.top + (area_h - height_all) / 2, width, height_all);
}

// Enter must not close the dialog while the worker runs.
void CDlgDownload::OnOK() { }

void CDlgDownload::OnCancel() { OnCancelButton(); }

void CDlgDownload::OnCancelButton()
{
    g_debugLog.Print(u"Download: cancel\n");
    // Only asks the worker to stop; the dialog closes when s_DownloadThread calls EndDialog.
    SetEvent(m_hEventAbort);
}

void CDlgDownload::OnSize(UINT type, int cx, int cy)
{
    CDialog::OnSize(type, cx, cy);
    // WM_SIZE can come before FitToScreen has measured anything.
    if (!m_nLineHeight)
        return;
    // From the top: the message, the status line as tall as its longest text, the progress bar, the service's status, Cancel.
    int y = Scaled(5);
    // Puts one control at y and moves y past it; a missing control still uses up its room, so the
    // ones below keep their places.
    auto place = [&](int id, int x, int width, int height, int gap) {
        if (CWnd* item = GetDlgItem(id))
            item->MoveWindow(x, y, width, height);
        y += height + Scaled(gap);
    };
    place(IDC_MESSAGE, Scaled(8), cx - Scaled(16), m_nMessageHeight, 4);
    place(IDC_STATUS, Scaled(5), cx - Scaled(10), m_nStatusHeight, 4);
    CWnd* cancel = GetDlgItem(IDC_DOWNLOAD_CANCEL);
    CRect button;
    if (cancel)
        cancel->GetWindowRect(&button);
    if (m_bCancelBesideProgress && cancel) {
        const int row = std::max(Scaled(20), button.Height());
        cancel->MoveWindow(cx - Scaled(5) - button.Width(), y, button.Width(), button.Height());
        // The bar starts at 10 and stops 5 short of the button, which ends 5 from the edge. With a
        // bar of 20 and a button of 26, y grows by 20 here and by 26 - 20 + 4 = 10 below, so the
        // next line starts 4 under the button.
        place(IDC_PROGRESS, Scaled(10), cx - Scaled(20) - button.Width(), Scaled(20), 0);
        y += row - Scaled(20) + Scaled(4);
        place(IDC_INTERNET_STATUS, Scaled(5), cx - Scaled(10), m_nLineHeight, 6);
        return;
    }
    place(IDC_PROGRESS, Scaled(10), cx - Scaled(20), Scaled(20), 4);
    place(IDC_INTERNET_STATUS, Scaled(5), cx - Scaled(10), m_nLineHeight, 6);
    if (cancel)
        cancel->MoveWindow((cx - button.Width()) / 2, y, button.Width(), button.Height());
}

void CDlgDownload::OnPaint()
{
    CPaintDC dc(this);
    // The control lends its rectangle; the text is painted on the dialog itself.
    if (CWnd* edit = GetDlgItem(IDC_MESSAGE)) {
        CRect rect;
        edit->GetWindowRect(&rect);
        ScreenToClient(&rect);
        // In the dialog's font, as its place was measured and as the lines under it are.
        HGDIOBJ old = dc.SelectObject(reinterpret_cast<HGDIOBJ>(SendMessage(WM_GETFONT)));
        dc.SetBkMode(TRANSPARENT);
        dc.DrawText(m_strMessage, &rect, DT_WORDBREAK);
        dc.SelectObject(old);
    }
    if (m_bFirstPaint) {
        // Cleared before the start, so that later paints do not start another download.
        m_bFirstPaint = FALSE;
        DoDownload();
    }
}

LRESULT CDlgDownload::OnConnectionStatus(WPARAM status, LPARAM)
{
    SetStatus(ConnectionStatusText(static_cast<DWORD>(status)));
    if (status == CONNMGR_STATUS_CONNECTED)
        SetEvent(m_hEventStatusConnected);
    return 0;
}

LRESULT CDlgDownload::OnRestart(WPARAM, LPARAM)
{
    // Only one worker at a time: a second one would share this dialog's events and handles.
    if (!m_bWorkerRunning)
        DoDownload();
    return 0;
}

void CDlgDownload::SetStatus(const CString& text)
{
    // The member belongs to the dialog's thread: the worker has it set there.
    HWND dialog = m_hWndModal;
    if (dialog && GetWindowThreadProcessId(dialog, nullptr) != GetCurrentThreadId()) {
        // SendMessageW returns after OnWorkerStatus has run, so the address of a local is valid
        // for that long; a posted message would outlive it.
        CString copy = text;
        ::SendMessageW(dialog, WM_DOWNLOAD_STATUS, 0, reinterpret_cast<LPARAM>(&copy));
        return;
    }
    m_strStatus = text;
    SetDlgItemText(IDC_STATUS, text);
}

LRESULT CDlgDownload::OnWorkerStatus(WPARAM, LPARAM text)
{
    SetStatus(*reinterpret_cast<const CString*>(text));
    return 0;
}

void CDlgDownload::DoDownload()
{
    // exchange returns the former value, so of two callers just one gets past.
    if (m_bWorkerRunning.exchange(true))
        return;
    if (m_hThread) {
        // The flag is cleared before the thread ends, so the last worker may still be finishing.
        // It must be gone before the abort event is reset for the next one.
        WaitForSingleObject(m_hThread, INFINITE);
        CloseHandle(m_hThread);
    }
    ResetEvent(m_hEventAbort);
    m_hThread = CreateThread(nullptr, 0, &CDlgDownload::s_DownloadThread, this, 0, nullptr);
    if (!m_hThread) {
        m_bWorkerRunning = false;
        EndDialog(2);
    }
}

DWORD CDlgDownload::s_DownloadThread(LPVOID dialog)
{
    auto* self = static_cast<CDlgDownload*>(dialog);
    if (self) {
        int result = self->RunDownload();
        self->m_bWorkerRunning = false;
        self->EndDialog(result);
    }
    return static_cast<DWORD>(-1);
}

// Runs on the worker thread and returns 1 when DownloadToFile succeeds, otherwise 2. What it opens
// is closed in reverse order: the session, then the connection.
int CDlgDownload::RunDownload()
{
    g_debugLog.Print(u"Download: kind %d, query '%s'\n", m_nKind, m_strQuery);
    CString address, target;
    if (!g_weatherData.BuildRequest(m_nKind, m_strQuery, address, target)) {
        // For kinds 0 to 2 a refusal is reported as an unusable station ID, otherwise as an
        // unknown request.
        SetStatus(m_nKind >= 0 && m_nKind <= 2 ? UnsafeStationIdMessage(m_strQuery) : CString(u"Unknown request"));
        g_debugLog.Print(u"Download: no request for kind %d\n", m_nKind);
        return 2;
    }
    CString url = ServiceUrl(address);

    CONNMGR_CONNECTIONINFO info {};
    info.cbSize = sizeof info;
    info.dwParams = CONNMGR_PARAM_GUIDDESTNET;
    info.dwFlags = CONNMGR_FLAG_PROXY_HTTP;
    info.dwPriority = CONNMGR_PRIORITY_USERINTERACTIVE;
    info.hWnd = m_hWnd;
    info.uMsg = WM_CONNMGR_STATUS;
    info.lParam = 0;
    // The service's own address chooses the network it lies on.
    ConnMgrMapURL(ServiceUrl(u"/"), &info.guidDestNet, nullptr);

    HANDLE connection = nullptr;
    DWORD status = 0;
    HRESULT hr = ConnMgrEstablishConnectionSync(&info, &connection, k_nConnectTimeout, &status);
    g_debugLog.Print(u"Download: connection %d, status %d\n", static_cast<int>(hr), static_cast<int>(status));
    int result = 2;
    if (SUCCEEDED(hr) && status == CONNMGR_STATUS_CONNECTED) {
        PROXY_CONFIG proxy {};
        proxy.dwType = CONNMGR_FLAG_PROXY_HTTP;
        bool use_proxy = SUCCEEDED(ConnMgrProviderMessage(connection, &IID_ConnPrv_IProxyExtension, nullptr, 0, 0,
            reinterpret_cast<BYTE*>(&proxy), sizeof proxy));
        // The status message crosses to the dialog's thread; its wait is bounded and Cancel ends it.
        DWORD waited = m_hWnd ? WaitAny(m_hEventStatusConnected, m_hEventAbort, k_nConnectTimeout) : WAIT_OBJECT_0;
        // The connected event stands first in the wait, so it wins over a Cancel that comes at the
        // same time; without a window no message can come and the wait is skipped.
        if (waited == WAIT_OBJECT_0) {
            HINTERNET internet = InternetOpenW(u"anonymous", use_proxy ? INTERNET_OPEN_TYPE_PROXY : INTERNET_OPEN_TYPE_DIRECT,
                use_proxy ? proxy.szProxyServer : nullptr, nullptr, INTERNET_FLAG_ASYNC);
            if (internet) {
                InternetSetStatusCallback(internet, &CDlgDownload::InternetStatusCallback);
                if (DownloadToFile(internet, url, target))
                    result = 1;
                // Taken off before the session closes, so that closing it makes no more callbacks.
                InternetSetStatusCallback(internet, nullptr);
                if (!InternetCloseHandle(internet))
                    g_debugLog.Print(u"Download: closing the session failed (%d)\n", static_cast<int>(GetLastError()));
            } else {
                g_debugLog.Print(u"Download: no session (%d)\n", static_cast<int>(GetLastError()));
            }
        } else {
            g_debugLog.Print(u"Download: the connection did not come up\n");
        }
    }
    if (connection)
        ConnMgrReleaseConnection(connection, 0);
    g_debugLog.Print(u"Download: result %d\n", result);
    return result;
}

CDlgDownload::Wait CDlgDownload::WaitForCompletion()
{
    // The event also comes for the handle's arrival and closing; the flag says which.
    while (!m_bRequestComplete) {
        // The timeout starts again with each event, so it limits the silence between callbacks and
        // not the whole wait.
        DWORD w = WaitAny(m_hEventAbort, m_hEventRequest, k_nStepTimeout);
        // The callback sets the abort event for a closed connection too, so a request that is
        // already complete still counts as done.
        if (w == WAIT_OBJECT_0)
            return m_bRequestComplete ? Wait::done : Wait::aborted;
        if (w != WAIT_OBJECT_0 + 1)
            return Wait::timed_out;
    }
    return Wait::done;
}

// Closes the request handle and waits for its closing callback; once that has come, a further call
// returns at once. Each of the two loops waits at most k_nStepTimeout in total, as 2 halves or 4
// quarters, and repeats because other callbacks set the same event.
void CDlgDownload::CloseRequest()
{
    if (m_bHandleClosed)
        return;
    // A handle still on its way comes with the next callback: wait for it, within bounds.
    for (int i = 0; !m_hHttpFile && !m_bHandleClosed && i < 2; ++i)
        WaitForSingleObject(m_hEventRequest, k_nStepTimeout / 2);
    HINTERNET file = m_hHttpFile.exchange(nullptr);
    if (file && !InternetCloseHandle(file))
        g_debugLog.Print(u"Download: closing the request failed (%d)\n", static_cast<int>(GetLastError()));
    // Its last callback still names this dialog: wait for it before the dialog may go.
    for (int i = 0; file && !m_bHandleClosed && i < 4; ++i)
        WaitForSingleObject(m_hEventRequest, k_nStepTimeout / 4);
}

bool CDlgDownload::DownloadToFile(HINTERNET internet, const CString& address, const CString& target)
{
    // Reset before the request is sent, because callbacks can arrive before InternetOpenUrlW
    // returns.
    m_bRequestComplete = false;
    m_hHttpFile = nullptr;
    m_dwRequestError = 0;
    m_bHandleClosed = false;
    g_debugLog.Print(u"Download: %s\n", address);
    // The context argument is how the static callback finds this dialog.
    HINTERNET opened = InternetOpenUrlW(internet, address, nullptr, 0, INTERNET_FLAG_RELOAD, reinterpret_cast<DWORD_PTR>(this));
    // The handle may be returned at once; otherwise ERROR_IO_PENDING means that it comes through
    // the callback.
    if (opened) {
        m_hHttpFile = opened;
        m_bRequestComplete = true;
    } else if (GetLastError() != ERROR_IO_PENDING) {
        g_debugLog.Print(u"Download: the request failed at once (%d)\n", static_cast<int>(GetLastError()));
        // No handle was made, so there is no closing callback to wait for.
        m_bHandleClosed = true;
        return false;
    }
    if (WaitForCompletion() != Wait::done || m_dwRequestError != 0 || !m_hHttpFile) {
        g_debugLog.Print(u"Download: no response (%d)\n", static_cast<int>(m_dwRequestError.load()));
        CloseRequest();
        return false;
    }
    HINTERNET file = m_hHttpFile;

    DWORD code = 0, size = sizeof code;
    if (!HttpQueryInfoW(file, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &code, &size, nullptr) || code != 200) {
        CString text;
        text.Format(u"Download failed (HTTP %d)\n", static_cast<int>(code));
        SetStatus(text);
        CloseRequest();
        return false;
    }
    // The length as text; absent, the body runs to the end of the connection.
    WCHAR length_text[32] = {};
    // The size is in bytes: 64 less 2 leaves room for the terminating zero.
    size = sizeof length_text - sizeof(WCHAR);
    bool has_length = HttpQueryInfoW(file, HTTP_QUERY_CONTENT_LENGTH, length_text, &size, nullptr) != FALSE;
    long long length = has_length ? ReadWholeNumber(platform::to_host_utf8(length_text).c_str()) : 0;
    // A negative value from ReadWholeNumber is treated as no length, so the comparison with the
    // total below is skipped.
    if (length < 0) {
        has_length = false;
        length = 0;
    }
    CString text;
    if (length > k_nMaxAnswerBytes) {
        g_debugLog.Print(u"Download: %d bytes are more than the viewer takes\n", static_cast<int>(std::min<long long>(length, 0x7FFFFFFF)));
        SetStatus(u"Download failed (too large)\n");
        CloseRequest();
        return false;
    }
    text.Format(u"Download... (%.2f Kb)\n", static_cast<double>(length) / 1024);
    SetStatus(text);
    m_progress.SetRange32(0, static_cast<int>(length));

    CString temporary = target + u".part";
    OpenFile out(CreateFileW(temporary, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    bool ok = out.IsOpen();
    if (!ok)
        g_debugLog.Print(u"Download: cannot write %s (%d)\n", temporary, static_cast<int>(GetLastError()));
    long long total = 0;
    bool too_large = false;
    char buffer[1024];
    BeginStep(Step::reading);
    while (ok) {
        if (Cancelled()) {
            g_debugLog.Print(u"Download: cancelled while reading\n");
            ok = false;
            break;
        }
        // Filled anew for each block, since the call replaces dwBufferLength, the room offered,
        // with the bytes received.
        INTERNET_BUFFERSA b {};
        b.dwStructSize = sizeof b;
        b.lpvBuffer = buffer;
        b.dwBufferLength = sizeof buffer;
        // Cleared before the call, which may complete on another thread before it returns.
        m_bRequestComplete = false;
        m_dwRequestError = 0;
        // TRUE means the block is there already; ERROR_IO_PENDING means WaitForCompletion has to
        // wait for it.
        if (!InternetReadFileExA(file, &b, IRF_ASYNC, reinterpret_cast<DWORD_PTR>(this))) {
            if (GetLastError() != ERROR_IO_PENDING || WaitForCompletion() != Wait::done || m_dwRequestError != 0) {
                g_debugLog.Print(u"Download: reading ended early (%d)\n", static_cast<int>(m_dwRequestError.load()));
                ok = false;
                break;
            }
        }
        m_bReadOk = TRUE;
        if (b.dwBufferLength == 0)
            break;
        // Needed besides the length check, for a body with no length or one longer than announced;
        // tested before the block is written.
        if (total + b.dwBufferLength > k_nMaxAnswerBytes) {
            g_debugLog.Print(u"Download: the answer runs past %d bytes\n", static_cast<int>(k_nMaxAnswerBytes));
            too_large = true;
            ok = false;
            break;
        }
        total += b.dwBufferLength;
        m_progress.SetPos(static_cast<int>(std::min<long long>(total, 0x7FFFFFFF)));
        DWORD written = 0;
        if (!WriteFile(out.Get(), buffer, b.dwBufferLength, &written, nullptr) || written != b.dwBufferLength)
            ok = false;
    }
    if (ok && !FlushFileBuffers(out.Get()))
        ok = false;
    // Opened with share mode 0, the file must be closed before ReadAnswer and MoveFileExW can open
    // it.
    out.Close();
    // A body cut short is dropped: 900 bytes of an announced 1000 fail here.
    if (ok && has_length && total != length) {
        g_debugLog.Print(u"Download: %d of %d bytes\n", static_cast<int>(total), static_cast<int>(length));
        ok = false;
    }
    // Nothing more comes from the service: the request goes before the answer is read.
    CloseRequest();
    if (ok && !ReadAnswer(temporary))
        ok = false;
    // The last point where Cancel counts; past it the file is replaced and the data stored.
    if (ok && Cancelled()) {
        g_debugLog.Print(u"Download: cancelled before the answer was stored\n");
        ok = false;
    }
    if (ok) {
        BeginStep(Step::storing);
        if (!MoveFileExW(temporary, target, MOVEFILE_REPLACE_EXISTING))
            ok = false;
    }
    if (!ok)
        DeleteFileW(temporary);
    if (ok) {
        // Data in memory changes after the file is in place, so a failed move leaves the former
        // data in use.
        StoreAnswer();
        text.Format(u"Done (%.2f Kb downloaded)\n", static_cast<double>(total) / 1024);
        SetStatus(text);
    } else {
        SetStatus(too_large ? u"Download failed (too large)\n" : u"Download failed\n");
    }
    return ok;
}

// A timeout of 0 just looks, and the manual-reset event stays set.
bool CDlgDownload::Cancelled() const { return WaitForSingleObject(m_hEventAbort, 0) == WAIT_OBJECT_0; }

void CDlgDownload::BeginStep(Step step)
{
    if (m_onStep)
        m_onStep(step);
}

// Parses the file into the m_new members, leaving g_weatherData alone until StoreAnswer.
bool CDlgDownload::ReadAnswer(const CString& temporary)
{
    if (Cancelled())
        return false;
    BeginStep(Step::checking);
    TiXmlDocument document;
    bool read = platform::load_tinyxml(temporary.str(), document);
    // An error page, or a forecast of the other kind, must not take a good file's place.
    if (read && !Cancelled()) {
        if (m_nKind == k_nRequestSearch)
            read = CWeatherData::ReadSearchResults(document, m_newResults);
        else if (m_nKind == k_nRequestDaily)
            read = CDailyForecast::IsDocumentOfKind(document) && m_newDaily.Read(document);
        else
            read = CHourlyForecast::IsDocumentOfKind(document) && m_newHourly.Read(document);
    }
    if (!read)
        g_debugLog.Print(u"Download: the answer is no %s\n", m_nKind == k_nRequestSearch ? u"search result" : m_nKind == k_nRequestDaily ? u"daily forecast" : u"hourly forecast");
    // A Cancel after the load skips the reading and can leave this true; DownloadToFile checks
    // Cancelled again before it stores anything.
    return read;
}

// Swaps in the member that ReadAnswer filled, so both must choose by m_nKind in the same way.
void CDlgDownload::StoreAnswer()
{
    if (m_nKind == k_nRequestSearch)
        g_weatherData.m_searchResults.Swap(m_newResults);
    else if (m_nKind == k_nRequestDaily)
        g_weatherData.m_daily.Swap(m_newDaily);
    else
        g_weatherData.m_hourly.Swap(m_newHourly);
}

void CDlgDownload::InternetStatusCallback(HINTERNET handle, DWORD_PTR context, DWORD status, LPVOID info, DWORD length)
{
    auto* self = reinterpret_cast<CDlgDownload*>(context);
    if (!self)
        return;
    g_debugLog.Print(u"Download: internet status %d\n", static_cast<int>(status));
    self->SetDlgItemText(IDC_INTERNET_STATUS, InternetStatusText(status));
    // info is taken as a result only when length covers the whole structure, since other statuses
    // pass other data or none.
    auto* result = length >= sizeof(INTERNET_ASYNC_RESULT) ? static_cast<INTERNET_ASYNC_RESULT*>(info) : nullptr;
    switch (status) {
    case INTERNET_STATUS_CONNECTION_CLOSED:
        // Shares the event with Cancel, so a wait ends at once when the connection closes instead
        // of running to its timeout.
        SetEvent(self->m_hEventAbort);
        break;
    case INTERNET_STATUS_HANDLE_CREATED:
        if (result)
            self->m_hHttpFile = reinterpret_cast<HINTERNET>(result->dwResult);
        SetEvent(self->m_hEventRequest);
        break;
    case INTERNET_STATUS_HANDLE_CLOSING:
        self->m_bHandleClosed = true;
        SetEvent(self->m_hEventRequest);
        break;
    case INTERNET_STATUS_REQUEST_COMPLETE:
        // A completion without a readable result counts as an error. The error is stored before
        // the flag, and the flag before the event, so a woken waiter sees the matching error.
        self->m_dwRequestError = result ? result->dwError : ERROR_INTERNET_INTERNAL_ERROR;
        self->m_bRequestComplete = true;
        SetEvent(self->m_hEventRequest);
        break;
    default: break;
    }
    (void)handle;
}

// Ends the active RAS connections, asking first with room for one and again with more if that is
// too little.
void HangUpAllConnections()
{
    std::vector<RASCONN> connections(1);
    connections[0].dwSize = sizeof(RASCONN);
    DWORD size = sizeof(RASCONN), count = 0;
    DWORD rc = RasEnumConnections(connections.data(), &size, &count);
    if (rc == ERROR_BUFFER_TOO_SMALL || rc == ERROR_NOT_ENOUGH_MEMORY) {
        // size now holds the bytes needed; one entry more allows for a connection made meanwhile.
        // Three connections give four entries.
        connections.assign(size / sizeof(RASCONN) + 1, RASCONN {});
        connections[0].dwSize = sizeof(RASCONN);
        size = static_cast<DWORD>(connections.size() * sizeof(RASCONN));
        rc = RasEnumConnections(connections.data(), &size, &count);
    }
    if (rc != 0)
        return;
    for (DWORD i = 0; i < count; ++i)
        RasHangUp(connections[i].hrasconn);
}
