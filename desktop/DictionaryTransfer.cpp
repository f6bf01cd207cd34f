/*
 * Turns a dictionary text into the device's data file and copies files to the device over RAPI.
 * LoadRapi fills the shared table of entry points and has to run before UploadFile, which
 * otherwise reports that there is no connection. ConvertDictionary streams the converted lines
 * through a sink into an atomic file writer and keeps the result's path in a global that
 * DataFilePath hands out. UploadFile sends a file in blocks under a temporary name and then asks
 * for the move to the final one. Both return 1 on success, or 0 after showing a message.
 */
#include "desktop/DictionaryTransfer.h"

#include "desktop/DictionaryText.h"
#include "desktop/Messages.h"
#include "desktop/ProgressWindow.h"

#include "platform/core/bytes.h"
#include "platform/core/files.h"
#include "platform/core/sync.h"
#include "platform/core/wformat.h"
#include "platform/core/wtext.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/rapi.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Looked up at run time, so the program starts on a machine without rapi.dll. An entry stays null
// when the library or the export is missing, so test it before calling.
struct Rapi {
    PFN_CeRapiInit init;
    PFN_CeRapiInitEx initEx;
    PFN_CeRapiUninit uninit;
    PFN_CeCreateFile createFile;
    PFN_CeWriteFile writeFile;
    PFN_CeCloseHandle closeHandle;
    PFN_CeFindFirstFile findFirstFile;
    PFN_CeGetFileSize getFileSize;
    PFN_CeReadFile readFile;
    PFN_CeFindNextFile findNextFile;
    PFN_CeCreateDirectory createDirectory;
    PFN_CeCreateProcess createProcess;
    PFN_CeGetSystemInfo getSystemInfo;
    PFN_CeDeleteFile deleteFile;
    PFN_CeMoveFile moveFile;
};

Rapi g_rapi;
// Holds the longest path ConvertDictionary accepts: 259 characters, four for ".dat" and the
// terminator make 264, which is MAX_PATH + 4. It is empty until the first conversion gets that
// far.
WCHAR g_dataFile[MAX_PATH + 4];

// The function type is deduced from the table's field, so the name passed must match that field;
// the cast checks nothing.
template<class F>
void Resolve(HMODULE library, const char* name, F& f)
{
    f = library ? reinterpret_cast<F>(GetProcAddress(library, name)) : nullptr;
}


struct ProgressContext {
    ProgressWindow* window;
};

void OnConversionProgress(size_t done, size_t total, void* context)
{
    auto* p = static_cast<ProgressContext*>(context);
    // Widened before the multiplication: with a 32-bit size_t, done * 100 would wrap once done
    // passes 42,949,672. The total is never 0, as the converter reports no progress for empty
    // input.
    ProgressWindowStep(p->window, static_cast<int>(static_cast<unsigned long long>(done) * 100 / total));
}

// CeRapiInitEx returns at once and signals an event when the attempt is over, so the wait gives up
// after 5 seconds where no device answers. Call Disconnect after a failure too, since the attempt
// may still be pending.
bool Connect()
{
    if (!g_rapi.initEx)
        return false;
    RAPIINIT init {};
    init.cbSize = sizeof(RAPIINIT);
    if (g_rapi.initEx(&init) == E_FAIL || !init.heRapiInit)
        return false;
    // The result that comes with the event says whether the link was made.
    return WaitForSingleObject(init.heRapiInit, 5000) == WAIT_OBJECT_0 && SUCCEEDED(init.hrRapiInit);
}

void Disconnect()
{
    if (g_rapi.uninit)
        g_rapi.uninit();
}

}

void LoadRapi()
{
    WCHAR path[MAX_PATH];
    UINT n = GetSystemDirectoryW(path, MAX_PATH);
    HMODULE library = nullptr;
    // The name adds 9 characters and a terminator, hence 10. If the buffer is too small,
    // GetSystemDirectoryW returns the size it needs, and this check rejects that as well. The full
    // path keeps the library search from finding a rapi.dll elsewhere.
    if (n > 0 && n + 10 < MAX_PATH) {
        platform::wcopy(path + n, MAX_PATH - n, u"\\rapi.dll");
        library = LoadLibraryW(path);
    }
    Resolve(library, "CeRapiInit", g_rapi.init);
    Resolve(library, "CeRapiInitEx", g_rapi.initEx);
    Resolve(library, "CeRapiUninit", g_rapi.uninit);
    Resolve(library, "CeCreateFile", g_rapi.createFile);
    Resolve(library, "CeWriteFile", g_rapi.writeFile);
    Resolve(library, "CeCloseHandle", g_rapi.closeHandle);
    Resolve(library, "CeFindFirstFile", g_rapi.findFirstFile);
    Resolve(library, "CeGetFileSize", g_rapi.getFileSize);
    Resolve(library, "CeReadFile", g_rapi.readFile);
    Resolve(library, "CeFindNextFile", g_rapi.findNextFile);
    Resolve(library, "CeCreateDirectory", g_rapi.createDirectory);
    Resolve(library, "CeCreateProcess", g_rapi.createProcess);
    Resolve(library, "CeGetSystemInfo", g_rapi.getSystemInfo);
    Resolve(library, "CeDeleteFile", g_rapi.deleteFile);
    Resolve(library, "CeMoveFile", g_rapi.moveFile);
    std::fprintf(stderr, "CeRapiInit = %lld\n", static_cast<long long>(reinterpret_cast<std::intptr_t>(g_rapi.init)));
}

// Goes by CeRapiInit alone; UploadFile tests the entries it calls for itself.
bool RapiLoaded() { return g_rapi.init != nullptr; }

// Points at the global buffer, which the next conversion overwrites. The path is set before
// converting, so a name here does not prove that the file was made.
const WCHAR* DataFilePath() { return g_dataFile; }

namespace {

// The data file goes straight to its temporary file beside the input.
class DataFileSink : public DictionarySink {
public:
    explicit DataFileSink(platform::AtomicFileWriter& file)
        : m_file(file)
    {
    }
    bool write(const char* bytes, size_t count) override { return m_file.write(bytes, count); }
    // Writes over the four zero bytes the converter put first, as the count is known only at the
    // end. The bytes are little-endian on any host: 258 lines give 02 01 00 00.
    bool write_count(std::uint32_t count) override
    {
        char le[4];
        platform::store_le32(le, count);
        return m_file.write_at(0, le, 4);
    }

private:
    platform::AtomicFileWriter& m_file;
};

// Called only with a count above zero. For a single line, the first number is that line itself.
void TellLeftOut(const LeftOutLines& left_out)
{
    WCHAR text[400];
    if (left_out.count == 1)
        swprintf(text, 400, u"Line %d of the dictionary file was left out:\nit is longer than the %d bytes a line\nmay hold on your Pocket PC device.",
            static_cast<int>(left_out.first), static_cast<int>(kMaxLineBytes));
    else
        swprintf(text, 400, u"%d lines of the dictionary file were left out\n(the first is line %d): each is longer than\nthe %d bytes a line may hold on your Pocket PC device.",
            static_cast<int>(left_out.count), static_cast<int>(left_out.first), static_cast<int>(kMaxLineBytes));
    ShowInstallerMessage(GetMainWindow(), text);
}

}

// The path is both input and output: "words.b5" is read as code page 950 and comes back as
// "words.b5.dat". The caller's buffer needs room for four more characters and the terminator. On
// failure it holds the original path again.
int ConvertDictionary(WCHAR* path)
{
    std::u16string input_path(path, platform::wlen(path));
    UINT code_page = DictionaryCodePage(input_path);
    std::string input;
    if (!platform::read_file_whole(path, input, 0xFFFFFFFFu)) {
        ShowInstallerMessage(GetMainWindow(), kOpenFailedText);
        return 0;
    }
    // Checked before the suffix is added, so neither g_dataFile nor the caller's path is touched
    // when the name is too long.
    if (input_path.size() >= MAX_PATH) {
        ShowInstallerMessage(GetMainWindow(), kWriteFailedText);
        return 0;
    }
    // Starts on the old terminator; the 5 covers the four characters and the new one.
    platform::wcopy(path + input_path.size(), 5, u".dat");
    platform::wcopy(g_dataFile, MAX_PATH + 4, std::u16string_view(path, platform::wlen(path)));

    ProgressWindow progress;
    ProgressWindowCreate(&progress, GetMainWindow(), u"Converting Dictionary File....", 100);
    ProgressContext context { &progress };
    platform::AtomicFileWriter file;
    LeftOutLines left_out;
    // Stays like this if the file cannot be opened, so that case ends in the write-failed message.
    ConversionResult result = ConversionResult::WriteFailed;
    if (file.open(g_dataFile)) {
        DataFileSink sink(file);
        result = ConvertDictionaryText(input, code_page, sink, &left_out, OnConversionProgress, &context);
    }
    // The commit is reached only when the conversion is done, so a partial file never takes the
    // final name.
    bool written = result == ConversionResult::Done && file.commit();
    file.abandon();
    ProgressWindowDestroy(&progress);
    if (!written) {
        // A failed attempt leaves the chosen path as it was, for the next one.
        path[input_path.size()] = 0;
        ShowInstallerMessage(GetMainWindow(), result == ConversionResult::TooManyLines ? kTooManyLinesText : kWriteFailedText);
        return 0;
    }
    // Lines left out do not make the conversion fail: the file is already committed, and the user
    // is only told.
    if (left_out.count)
        TellLeftOut(left_out);
    return 1;
}

int UploadFile(HWND owner, const WCHAR* local_path, const WCHAR* device_path)
{
    std::string data;
    if (!platform::read_file_whole(local_path, data, 0xFFFFFFFFu)) {
        ShowInstallerMessage(owner, kLocalReadFailedText);
        return 0;
    }
    if (!Connect() || !g_rapi.createFile || !g_rapi.writeFile || !g_rapi.closeHandle || !g_rapi.deleteFile
        || !g_rapi.moveFile) {
        // Needed even when Connect failed, because a connection attempt may have been started.
        Disconnect();
        ShowInstallerMessage(owner, kNoConnectionText);
        return 0;
    }
    // The copy goes to a name of its own and takes the file's place only when whole.
    std::u16string target(device_path, platform::wlen(device_path));
    std::u16string partial = target + u".part";
    // CREATE_ALWAYS empties a partial copy that an interrupted upload left behind.
    HANDLE file = g_rapi.createFile(partial.c_str(), GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS,
        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        Disconnect();
        ShowInstallerMessage(owner, kDeviceErrorText);
        return 0;
    }
    const DWORD size = static_cast<DWORD>(data.size());
    const DWORD blocks = size / kTransferBlock;
    ProgressWindow progress;
    ProgressWindowCreate(&progress, GetMainWindow(), u"Transfering dictionary file....", 100);
    // Reads file and data from the enclosing function. A count of 0 succeeds without a call, and a
    // write that takes fewer bytes than asked counts as a failure.
    auto write = [&](DWORD offset, DWORD count) {
        DWORD written = 0;
        return count == 0 || (g_rapi.writeFile(file, data.data() + offset, count, &written, nullptr) && written == count);
    };
    bool ok = true;
    // No percentage is -1, so the very first block already moves the bar to 0.
    int shown = -1;
    for (DWORD i = 0; ok && i < blocks; ++i) {
        ok = write(i * kTransferBlock, kTransferBlock);
        // Each step pauses 10 ms, so the bar moves only when its percentage does.
        int percent = static_cast<int>(100ull * i / blocks);
        // With 1000 blocks the bar moves at i = 0, 10, 20 and so on. The percentage runs from 0 to
        // 99, so the pauses add up to about a second at most, however large the file.
        if (ok && i % 2 == 0 && percent != shown) {
            shown = percent;
            ProgressWindowStep(&progress, percent);
        }
    }
    // Sends what is left after the whole blocks. If a block were 4 bytes, 10 bytes would go as two
    // blocks and a tail of 2; an exact multiple leaves a tail of 0.
    ok = ok && write(blocks * kTransferBlock, size - blocks * kTransferBlock);
    ProgressWindowDestroy(&progress);
    // The close stands first so that it runs even after a failed write, and a failed close makes
    // the copy fail.
    ok = g_rapi.closeHandle(file) && ok;
    if (ok)
        ok = g_rapi.moveFile(partial.c_str(), target.c_str());
    if (!ok)
        g_rapi.deleteFile(partial.c_str());
    // Comes after the delete, which still needs the connection, and before the message, so the
    // link is not held while the box waits.
    Disconnect();
    if (!ok) {
        ShowInstallerMessage(owner, kCopyFailedText);
        return 0;
    }
    return 1;
}
