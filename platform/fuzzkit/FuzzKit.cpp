#include "platform/fuzzkit/FuzzKit.h"

#include "platform/core/files.h"
#include "platform/core/wtext.h"
#include "platform/gdi/install.h"
#include "platform/host/DeviceProfile.h"
#include "platform/user/controls/install.h"
#include "platform/user/messages.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace fuzzkit {

namespace {

struct Folders {
    std::string device;
    std::string runtime;
    ~Folders()
    {
        std::error_code ec;
        std::filesystem::remove_all(device, ec);
        std::filesystem::remove_all(runtime, ec);
    }
};

// In memory where the machine has it and TMPDIR does not choose elsewhere:
// a target that writes its files on every input runs at the speed of its code.
std::string make_folder(const char* pattern)
{
    std::vector<std::string> places;
    if (!std::getenv("TMPDIR"))
        places.push_back("/dev/shm");
    places.push_back(std::filesystem::temp_directory_path().string());
    for (const std::string& place : places) {
        std::string base = place + "/" + pattern;
        if (mkdtemp(base.data()))
            return base;
    }
    std::abort();
}

}

void set_up(const char16_t* program_name)
{
    static Folders folders = [&] {
        Folders f { make_folder("sv-fuzz-device-XXXXXX"), make_folder("sv-fuzz-runtime-XXXXXX") };
        setenv("HANDHELD_DEVICE_DIR", f.device.c_str(), 1);
        setenv("HANDHELD_RUNTIME_DIR", f.runtime.c_str(), 1);
        setenv("HANDHELD_HOST", "headless", 1);
        // Nothing a target does may start a program or open a page, nor play
        // on the machine's sound device (opening it costs more than an input).
        setenv("HANDHELD_LAUNCH", "record", 1);
        setenv("HANDHELD_AUDIO", "virtual", 1);
        host::set_device_root(f.device);
        platform::skip_syncs_in_fuzz_build();
        host::set_program_name(program_name);
        // The layer as a program's entry puts it in place.
        gdi::install();
        platform::controls::install();
        return f;
    }();
}

std::string host_path(const std::u16string& device_path)
{
    set_up();
    std::string name = platform::to_host_utf8(device_path);
    for (char& c : name)
        if (c == '\\')
            c = '/';
    return host::device_root() + (name.empty() || name[0] != '/' ? "/" : "") + name;
}

std::u16string put_file(const std::u16string& device_path, const std::uint8_t* data, std::size_t size)
{
    const std::string path = host_path(device_path);
    // The folder is made when it is missing only: a target writes the same
    // files for every input.
    auto open_file = [&] { return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666); };
    int fd = open_file();
    if (fd < 0 && errno == ENOENT) {
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
        fd = open_file();
    }
    if (fd < 0)
        std::abort();
    for (std::size_t done = 0; done < size;) {
        ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            std::abort();
        done += static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0)
        std::abort();
    return device_path;
}

std::vector<FilePart> split_files(const std::uint8_t* data, std::size_t size, std::size_t files)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string_view marker(k_next_file);
    std::vector<FilePart> parts(files);
    if (input.find(marker) == std::string_view::npos) {
        for (FilePart& p : parts)
            p = FilePart { data, size };
        return parts;
    }
    std::size_t at = 0;
    for (FilePart& p : parts) {
        if (at > size)
            break;
        std::size_t end = std::min(input.find(marker, at), size);
        p = FilePart { data + at, end - at };
        at = end == size ? size + 1 : end + marker.size();
    }
    return parts;
}

int pump()
{
    set_up();
    MSG msg;
    int n = 0;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
        ++n;
    }
    return n;
}

}
