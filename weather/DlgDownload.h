// The download dialog: the one place where the viewer uses the network. On its
// first paint it starts a worker that brings up the connection, requests the
// service's address for one request kind, keeps the answer and reads it into
// g_weatherData, then ends the dialog with 1 (done) or 2 (failed or cancelled).
//
// The answer goes to a temporary file beside the target, which takes the
// target's name only after a complete 200 response (as long as its
// Content-Length said, and no longer than the largest answer the viewer takes)
// that is an XML document of the kind asked for; anything else, and a Cancel
// before the answer is stored, leaves the stored file and what the viewer
// holds as they were and ends with 2. One download runs at a time.
#pragma once

#include "platform/mfc/CDialog.h"
#include "platform/mfc/Controls.h"
#include "platform/net/internet.h"
#include "weather/Forecast.h"
#include "weather/Station.h"

#include <atomic>
#include <functional>
#include <vector>

inline constexpr UINT WM_CONNMGR_STATUS = WM_USER + 100;
inline constexpr UINT WM_RESTART_DOWNLOAD = WM_USER + 110;
// From the worker: the status line's new text (a CString*), set on the dialog's own thread.
inline constexpr UINT WM_DOWNLOAD_STATUS = WM_APP + 1;

class CDlgDownload : public CDialog {
public:
    explicit CDlgDownload(CWnd* parent = nullptr);
    ~CDlgDownload() override;

    // Refused (2) while another download runs: the dialogs under this one keep their soft keys.
    INT_PTR DoModal() override;
    // Whether a download dialog is up; the dialogs that start downloads ignore their commands meanwhile.
    static bool IsRunning() { return s_nRunning > 0; }

    // The texts of the status lines, "" for a number the tables lack.
    static CString ConnectionStatusText(DWORD status);
    static CString InternetStatusText(DWORD status);
    // Every text the status line can show for this request, at its longest.
    std::vector<CString> StatusTexts() const;
    // Every state of the connection that the status lines name.
    static std::vector<CString> ConnectionStatusTexts();
    // The height of the tallest of the texts wrapped at words in room pixels of the font in dc: a line at least.
    static int TallestText(HDC dc, const std::vector<CString>& texts, int room);

    BOOL OnInitDialog() override;
    void OnOK() override;
    // Cancel (the button, the Back key, Escape) stops the transfer; the worker ends the dialog.
    void OnCancel() override;

    void DoDownload();
    static DWORD s_DownloadThread(LPVOID dialog);
    int RunDownload();
    // The transfer of one address into the target file: true when the file now holds a whole answer.
    bool DownloadToFile(HINTERNET internet, const CString& address, const CString& target);
    static void InternetStatusCallback(HINTERNET handle, DWORD_PTR context, DWORD status, LPVOID info, DWORD length);

    CString m_strStatus;
    CString m_strTitle;
    CProgressCtrl m_progress;
    int m_nKind { 0 };
    CString m_strQuery;
    CString m_strMessage;
    BOOL m_bFirstPaint { FALSE };
    std::atomic<bool> m_bRequestComplete { false };
    BOOL m_bReadOk { FALSE };
    // Manual-reset: once cancelled, every later wait of the worker ends too.
    HANDLE m_hEventAbort { nullptr };
    HANDLE m_hEventRequest { nullptr };
    HANDLE m_hEventStatusConnected { nullptr };
    std::atomic<HINTERNET> m_hHttpFile { nullptr };
    HANDLE m_hThread { nullptr };

    // How long the worker waits for each step before it gives up, in milliseconds.
    static constexpr DWORD k_nConnectTimeout = 15000;
    static constexpr DWORD k_nStepTimeout = 60000;
    // The largest answer taken: far beyond the ten days, 72 hours or search
    // results the service sends (an answer of 20,000 days is 7.5 MB), and
    // small enough that its check and parse, which a Cancel cannot cut short,
    // take well under a second, as does reading it again at the next start.
    static constexpr long long k_nMaxAnswerBytes = 8ll << 20;

    // The worker's steps, for m_onStep.
    enum class Step { reading, checking, storing };
    // Called on the worker's thread as each step begins (tests cancel there).
    std::function<void(Step)> m_onStep;

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    void OnPaint();
    void OnSize(UINT type, int cx, int cy);
    void OnCancelButton();
    LRESULT OnConnectionStatus(WPARAM status, LPARAM);
    LRESULT OnRestart(WPARAM, LPARAM);
    LRESULT OnWorkerStatus(WPARAM, LPARAM text);

private:
    enum class Wait { done, aborted, timed_out };
    // Waits until the pending operation on the request completes.
    Wait WaitForCompletion();
    // Closes the request (also one whose handle is still on its way) and waits for its last callback.
    void CloseRequest();
    void SetStatus(const CString& text);
    // As wide as the work area allows, as tall as its texts need, centred there.
    void FitToScreen();
    bool Cancelled() const;
    void BeginStep(Step step);
    // Reads the whole answer at temporary into what it is for; false, nothing changed, when it is not of the kind.
    bool ReadAnswer(const CString& temporary);
    void StoreAnswer();

    static int s_nRunning;
    // Heights of the message and of the status line, from FitToScreen; 0 until then.
    int m_nMessageHeight { 0 };
    int m_nStatusHeight { 0 };
    int m_nLineHeight { 0 };
    bool m_bCancelBesideProgress { false };
    // The answer read, until it is stored.
    CPtrVector<CStation> m_newResults;
    CDailyForecast m_newDaily;
    CHourlyForecast m_newHourly;
    std::atomic<DWORD> m_dwRequestError { 0 };
    std::atomic<bool> m_bHandleClosed { true };
    std::atomic<bool> m_bWorkerRunning { false };

    DECLARE_MESSAGE_MAP()
};

// Hangs up every open dial-up connection of the device.
void HangUpAllConnections();
