// The viewer's download loop against a service of our own on the loopback
// interface that answers every request with the input: a search, a daily or
// an hourly forecast (the input's size picks), run by the download worker as
// the download dialog runs it. A failed download leaves the stored file byte
// for byte and no part file; one that succeeds keeps a plain answer's body
// exactly.
#include "platform/core/files.h"
#include "platform/fuzzkit/FuzzKit.h"
#include "platform/fuzzkit/LoopbackServer.h"
#include "platform/fuzzkit/PlainHttp.h"
#include "weather/DlgDownload.h"
#include "weather/ServiceHost.h"
#include "weather/WeatherData.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "download: %s\n", what);
    std::abort();
}

// The device file's bytes; "(missing)" when it is not there.
std::string bytes_of(const CString& path)
{
    std::ifstream in(fuzzkit::host_path(path.str()), std::ios::binary);
    if (!in)
        return "(missing)";
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

const std::string k_stored = "<weather><loc id=\"FUZZ0001\"/><!-- kept from before --></weather>";

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static bool ready = [] {
        fuzzkit::set_up(u"Nubaro");
        static const std::uint8_t empty = 0;
        fuzzkit::put_file(u"\\Program Files\\Nubaro\\stations.dat", &empty, 0);
        g_weatherData.Init();
        SetServiceHost(CString(fuzzkit::LoopbackServer::instance().host()));
        return true;
    }();
    (void)ready;
    fuzzkit::LoopbackServer::instance().set_answer(data, size);
    const int kind = static_cast<int>(size % 3);
    const CString query = kind == k_nRequestSearch ? CString(u"Lumen") : CString(u"FUZZ0001");
    CString address, target;
    if (!g_weatherData.BuildRequest(kind, query, address, target))
        fail("no request for a plain query");
    fuzzkit::put_file(target.str(), reinterpret_cast<const std::uint8_t*>(k_stored.data()), k_stored.size());

    CDlgDownload dialog;
    dialog.m_nKind = kind;
    dialog.m_strQuery = query;
    const int result = dialog.RunDownload();

    const std::string now = bytes_of(target);
    if (bytes_of(target + u".part") != "(missing)")
        fail("a part file is left behind");
    if (result == 2 && now != k_stored)
        fail("a failed download changed the stored file");
    if (result != 1 && result != 2)
        fail("a download ended neither done nor failed");
    const fuzzkit::PlainAnswer plain = fuzzkit::read_plainly(std::string(reinterpret_cast<const char*>(data), size));
    if (result == 1 && plain.plain && now != plain.body)
        fail("a downloaded answer is kept otherwise than it came");
    return 0;
}
