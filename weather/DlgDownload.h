// The download dialog: the one place where the viewer uses the network. On its
// first paint it starts a worker that brings up the connection, requests the
// service's address for one request kind, keeps the answer and reads it into
// g_weatherData, then ends the dialog with 1 (done) or 2 (failed or cancelled).
//
// The answer goes to a temporary file beside the target, which takes the
// target's name only after a complete 200 response (as long as its
// Content-Length said) that is an XML document of the kind asked for;
// anything else leaves the stored file as it was and ends with 2.
#pragma once

#include "platform/mfc/CDialog.h"
#include "platform/mfc/Controls.h"
#include "platform/net/internet.h"

#include <atomic>

inline constexpr UINT WM_CONNMGR_STATUS = WM_USER + 100;
inline constexpr UINT WM_RESTART_DOWNLOAD = WM_USER + 110;
// From the worker: the status line's new text (a CString*), set on the dialog's own thread.
inline constexpr UINT WM_DOWNLOAD_STATUS = WM_APP + 1;

class CDlgDownload : public CDialog {
public:
    explicit CDlgDownload(CWnd* parent = nullptr);
    ~CDlgDownload() override;

    // The texts of the status lines, "" for a number the tables lack.
    static CString ConnectionStatusText(DWORD status);
    static CString InternetStatusText(DWORD status);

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

    std::atomic<DWORD> m_dwRequestError { 0 };
    std::atomic<bool> m_bHandleClosed { true };
    std::atomic<bool> m_bWorkerRunning { false };

    DECLARE_MESSAGE_MAP()
};

// Hangs up every open dial-up connection of the device.
void HangUpAllConnections();
