// The installer's conversion of a dictionary file into its data file beside
// the reference, iconv converting the same file to UTF-16LE, in one run: each
// a process of its own, reading the file and writing its output file, timed
// several times (the median), with the memory it took at its peak.
//   dictionary-convert-bench FILE CODE_PAGE [RUNS]   (936 for GB, 950 for Big5)
#include "desktop/DictionaryText.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// Passed to posix_spawnp so that iconv runs with this process's own environment.
extern char** environ;

namespace {

// The figures of one run. Ok starts false, so returning early with the defaults counts as a failed
// run.
struct Figures {
    double seconds { 0 };
    double cpu { 0 }; // user and system time of the process
    long peak_kb { 0 }; // the process's largest resident size
    long work_kb { 0 }; // of that, what the work added to the process as it started
    bool ok { false };
};

double cpu_seconds(const rusage& u)
{
    // The microseconds of user and system time are added before scaling: 1 s and 500000 us of user
    // time plus 250000 us of system time give 1.75.
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

long resident_kb()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    // The second field of statm counts resident pages; with pages of 4096 bytes, 500 of them are
    // 2000 KB. If nothing can be read the result is 0.
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

class FileSink : public DictionarySink {
public:
    explicit FileSink(std::FILE* f)
        : m_file(f)
    {
    }
    bool write(const char* bytes, size_t count) override { return std::fwrite(bytes, 1, count, m_file) == count; }
    // Writes the count over the first four bytes of the file, lowest byte first whatever the
    // machine's order: 0x00012345 becomes 45 23 01 00. The position then returns to the end, so
    // that later writes append and do not overwrite the data.
    bool write_count(std::uint32_t count) override
    {
        const unsigned char le[4] = { static_cast<unsigned char>(count), static_cast<unsigned char>(count >> 8),
            static_cast<unsigned char>(count >> 16), static_cast<unsigned char>(count >> 24) };
        long end = std::ftell(m_file);
        return std::fseek(m_file, 0, SEEK_SET) == 0 && std::fwrite(le, 1, 4, m_file) == 4
            && std::fseek(m_file, end, SEEK_SET) == 0;
    }

private:
    // Borrowed: the function that opened the file also closes it, after the sink's last use.
    std::FILE* m_file;
};

// Ours, in a child: the file read whole, converted, the data file written.
Figures ours(const std::string& path, UINT code_page, const std::string& out_path)
{
    // The child measures its own success and memory, and the pipe brings the two numbers back to
    // the parent.
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0)
        return {};
    // Started before the fork, so that creating the process is part of the time, as it is for
    // iconv.
    auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        close(pipe_fds[0]);
        // Taken before the input is read, so the input text counts as part of the work.
        long base = resident_kb();
        std::string input;
        {
            std::ifstream in(path, std::ios::binary);
            in.seekg(0, std::ios::end);
            input.resize(static_cast<size_t>(in.tellg()));
            in.seekg(0);
            in.read(input.data(), static_cast<std::streamsize>(input.size()));
        }
        std::FILE* f = std::fopen(out_path.c_str(), "wb");
        bool ok = f != nullptr;
        if (f) {
            FileSink sink(f);
            ok = ConvertDictionaryText(input, code_page, sink) == ConversionResult::Done;
            // Closing flushes what is still buffered, so a full disk may show only here. The
            // fclose stands first in the expression and so runs even when the conversion failed.
            ok = std::fclose(f) == 0 && ok;
        }
        rusage usage {};
        getrusage(RUSAGE_SELF, &usage);
        // Peak minus start: a peak of 9000 KB over a base of 1500 KB reports 7500 KB of work.
        long figures[2] = { ok ? 1 : 0, usage.ru_maxrss - base };
        ssize_t w = ::write(pipe_fds[1], figures, sizeof(figures));
        // Leaves without the exit handlers and without flushing output buffers copied from the
        // parent by the fork, which could otherwise be printed twice.
        _exit(w == sizeof(figures) ? 0 : 1);
    }
    // Without this the parent would hold a write end itself, and the read below would never see
    // the end of the pipe if the child died before writing.
    close(pipe_fds[1]);
    Figures f;
    int status = 0;
    rusage usage {};
    // Gives the usage of this one child. Waiting before reading cannot lock up, as two numbers fit
    // the pipe's buffer and the child need not wait for a reader.
    wait4(pid, &status, 0, &usage);
    f.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    f.cpu = cpu_seconds(usage);
    long figures[2] = { 0, 0 };
    f.ok = ::read(pipe_fds[0], figures, sizeof(figures)) == sizeof(figures) && figures[0] == 1
        && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    close(pipe_fds[0]);
    f.peak_kb = usage.ru_maxrss;
    f.work_kb = figures[1];
    return f;
}

// The reference: iconv -f CP936 (CP950) -t UTF-16LE FILE -o OUT.
Figures reference(const std::string& path, UINT code_page, const std::string& out_path)
{
    // Any code page other than 950 is measured against CP936.
    std::string from = code_page == 950 ? "CP950" : "CP936";
    std::vector<std::string> args { "iconv", "-f", from, "-t", "UTF-16LE", path, "-o", out_path };
    // The pointers lead into the strings of args, which must therefore stay unchanged until the
    // spawn. The list has to end with a null pointer.
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    Figures f;
    if (posix_spawnp(&pid, "iconv", nullptr, nullptr, argv.data(), environ) != 0)
        return f;
    int status = 0;
    rusage usage {};
    wait4(pid, &status, 0, &usage);
    f.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    f.cpu = cpu_seconds(usage);
    f.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    f.peak_kb = usage.ru_maxrss;
    // Marks the value as not measured: the growth since the start can only be taken from inside
    // the process.
    f.work_kb = -1;
    return f;
}

// Takes a copy, so the caller's order of runs stays as it was. The list must not be empty. Five
// values give the third smallest, and four also give the third, the upper of the middle pair.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: dictionary-convert-bench FILE CODE_PAGE [RUNS]\n");
        return 2;
    }
    const std::string path = argv[1];
    const UINT code_page = static_cast<UINT>(std::atoi(argv[2]));
    // Text that is not a number reads as 0 and is raised to 1, so the medians always have a value.
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
    // Opened at its end, so the position read below is the file's size.
    std::ifstream probe(path, std::ios::binary | std::ios::ate);
    if (!probe) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return 1;
    }
    const double size = static_cast<double>(probe.tellg());
    // A writable array, because mkdtemp puts the folder's real name in place of the X characters.
    char folder[] = "/tmp/dictionary-bench-XXXXXX";
    if (!mkdtemp(folder))
        return 1;
    const std::string out_ours = std::string(folder) + "/ours.dat", out_iconv = std::string(folder) + "/iconv.u16";
    std::vector<double> t_ours, t_iconv, c_ours, c_iconv;
    long peak_ours = 0, work_ours = 0, peak_iconv = 0;
    // Taken in turns, so that both meet the machine in the same state.
    for (int i = 0; i < runs; ++i) {
        Figures a = ours(path, code_page, out_ours);
        Figures b = reference(path, code_page, out_iconv);
        // One failed run ends the benchmark, so the medians never mix in the zero times of a
        // failure.
        if (!a.ok || !b.ok) {
            std::fprintf(stderr, "%s failed\n", a.ok ? "iconv" : "the conversion");
            return 1;
        }
        t_ours.push_back(a.seconds);
        t_iconv.push_back(b.seconds);
        c_ours.push_back(a.cpu);
        c_iconv.push_back(b.cpu);
        // Memory is reported as the largest of the runs, while the times use the median.
        peak_ours = std::max(peak_ours, a.peak_kb);
        work_ours = std::max(work_ours, a.work_kb);
        peak_iconv = std::max(peak_iconv, b.peak_kb);
    }
    std::ifstream made(out_ours, std::ios::binary | std::ios::ate);
    const long data_size = static_cast<long>(made.tellg());
    // The files go first, since rmdir removes only an empty folder.
    std::remove(out_ours.c_str());
    std::remove(out_iconv.c_str());
    rmdir(folder);
    const double mo = median(t_ours), mi = median(t_iconv), co = median(c_ours), ci = median(c_iconv);
    std::printf("%s: %.0f bytes, code page %u, median of %d runs each (file read, converted, written)\n", path.c_str(), size,
        code_page, runs);
    // Speed counts a MB as 1e6 bytes, memory as 1024 KB. An input of 3000000 bytes in 0.05 s is
    // 60.0 MB/s, and 6000 KB of work for it is 6144000 / 3000000 = 2.05 times the input.
    std::printf("  installer: %6.1f ms (CPU %6.1f ms)  %6.1f MB/s  peak %5.1f MB, the work %5.1f MB = %.2f x the input; data file %ld bytes\n",
        mo * 1e3, co * 1e3, size / mo / 1e6, peak_ours / 1024.0, work_ours / 1024.0, work_ours * 1024.0 / size, data_size);
    std::printf("  iconv:     %6.1f ms (CPU %6.1f ms)  %6.1f MB/s  peak %5.1f MB\n", mi * 1e3, ci * 1e3, size / mi / 1e6,
        peak_iconv / 1024.0);
    // Below 1 means the installer's conversion needed less than iconv.
    std::printf("  installer / iconv: %.2f x the time, %.2f x the CPU time\n", mo / mi, co / ci);
    return 0;
}
