// How the readers of outside input grow with their input: the XML check and
// parse, the registry file's loading, the skin database's check and the
// dictionary conversion, each on inputs of 1 KB to 10 MB shaped to load them
// where a search per item would make them quadratic. Prints the time of each
// size and how much it grew against the size ten times smaller (10x is linear).
//   cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release
//   cmake --build build/release --target reader_growth_bench
//   build/release/bench/reader_growth/reader_growth_bench [largest size in bytes]
#include "desktop/DictionaryText.h"
#include "platform/core/errors.h"
#include "platform/core/files.h"
#include "platform/core/registry.h"
#include "platform/host/DeviceProfile.h"
#include "platform/ole/XmlDocument.h"
#include "skin/SkinBlob.h"
#include "tools/skin-compiler/SkinCompiler.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

struct Shape {
    const char* reader;
    const char* input;
    // Input of about the size given, then what the reader reads made of it
    // (a file written, a database compiled: not timed); the reader run on
    // that (timed), false when it refused it.
    std::function<std::string(size_t)> make;
    std::function<bool(const std::string&)> prepare;
    std::function<bool(const std::string&)> read;
};

// Repeats a piece between a head and a tail up to about size bytes.
std::string repeated(const std::string& head, const std::function<std::string(size_t)>& piece, const std::string& tail,
                     size_t size)
{
    std::string out = head;
    for (size_t i = 0; out.size() + tail.size() < size; ++i)
        out += piece(i);
    return out + tail;
}

bool store_xml(const std::string& text) { return platform::write_file_atomically(u"\\bench.xml", text); }

bool load_xml(const std::string&)
{
    platform::XmlDocument doc = platform::XmlDocument::create();
    return doc.load(u"\\bench.xml");
}

bool store_registry(const std::string& text)
{
    CreateDirectoryW(u"\\Windows", nullptr);
    return platform::write_file_atomically(u"\\Windows\\registry.dat", text);
}

bool load_registry(const std::string&)
{
    platform::reload_registry();
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\ZORV", 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

// A skin of forms of 500 controls each, as many as fit, every control with a
// few properties. (Forms whose kinds start alike cost the compiler their
// pairs: a few hundred is plenty.)
std::string skin_description(size_t size)
{
    std::string out = "name \"Bench\"\ndevices \"P\"\nscreen 240 320\n";
    char n[16];
    for (size_t form = 0; out.size() < size; ++form) {
        std::snprintf(n, sizeof n, "%08zu", form);
        out += std::string("form Form") + n + " {\n    point Size 240 268\n    int Gap 3\n";
        for (int control = 0; control < 500 && out.size() < size; ++control) {
            std::snprintf(n, sizeof n, "%08d", control);
            out += std::string("    control btn") + n + " { point Position 10 20 string Text \"Menu_Ok\" int Height 16 }\n";
        }
        out += "}\n";
    }
    return out;
}

// The compiled database of the last description, and the engine's check of it.
std::vector<uint8_t> g_blob;

bool compile_skin(const std::string& description)
{
    skincompiler::Diagnostics diagnostics;
    g_blob = skincompiler::compile_text(description, "bench.skinsrc", {}, diagnostics).blob;
    for (const std::string& m : diagnostics.messages)
        std::fprintf(stderr, "skin compiler: %s\n", m.c_str());
    return !g_blob.empty();
}

bool check_skin(const std::string&) { return skinner::SkinBlob(g_blob).is_valid(); }

const std::vector<Shape>& shapes()
{
    static const std::vector<Shape> all = {
        { "xml", "many short text runs",
          [](size_t size) { return repeated("<r>", [](size_t) { return std::string("<a>text</a>\n"); }, "</r>", size); },
          store_xml, load_xml },
        { "xml", "references in one long text",
          [](size_t size) { return repeated("<r>", [](size_t) { return std::string("a&amp;b&#x263A;"); }, "</r>", size); },
          store_xml, load_xml },
        { "xml", "elements of many attributes",
          [](size_t size) {
              return repeated("<r>",
                              [](size_t) {
                                  std::string e = "<e";
                                  for (int k = 0; k < platform::XmlDocument::max_attributes; ++k)
                                      e += " a" + std::to_string(k) + "=\"v\"";
                                  return e + "/>\n";
                              },
                              "</r>", size);
          },
          store_xml, load_xml },
        { "registry", "values of one key",
          [](size_t size) {
              return repeated("registry 1\nkey \"HKEY_CURRENT_USER\\Software\\ZORV\"\n",
                              [](size_t i) { return "value \"Value" + std::to_string(i) + "\" dword " + std::to_string(i) + "\n"; },
                              "", size);
          },
          store_registry, load_registry },
        { "registry", "keys under one key",
          [](size_t size) {
              return repeated("registry 1\nkey \"HKEY_CURRENT_USER\\Software\\ZORV\"\n",
                              [](size_t i) {
                                  return "key \"HKEY_CURRENT_USER\\Software\\ZORV\\Key" + std::to_string(i) + "\"\nvalue \"v\" sz \"x\"\n";
                              },
                              "", size);
          },
          store_registry, load_registry },
        { "skin", "forms with controls", skin_description, compile_skin, check_skin },
        { "dictionary", "CEDICT lines",
          [](size_t size) {
              return repeated("# comment\r\n",
                              [](size_t i) {
                                  return "\xD6\xD0\xB9\xFA \xD6\xD0\xB9\xFA [zhong1 guo2] /China/Middle Kingdom/" + std::to_string(i) + "\r\n";
                              },
                              "", size);
          },
          [](const std::string&) { return true; },
          [](const std::string& text) {
              std::string out;
              return ConvertDictionaryText(text, 936, out) == ConversionResult::Done;
          } },
    };
    return all;
}

double seconds_of(const std::function<bool()>& run, bool& ok)
{
    double best = 1e30;
    auto budget = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    for (int i = 0; i < 5; ++i) {
        auto start = std::chrono::steady_clock::now();
        ok = run() && ok;
        std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
        if (std::chrono::steady_clock::now() > budget)
            break;
    }
    return best;
}

}

int main(int argc, char** argv)
{
    const size_t largest = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 10u << 20;
    std::string root = std::filesystem::temp_directory_path().string() + "/sv-growth-XXXXXX";
    if (!mkdtemp(root.data()))
        return 1;
    host::set_device_root(root);

    std::printf("%-10s %-30s %10s %12s %10s %8s\n", "reader", "input", "bytes", "seconds", "ns/byte", "growth");
    int failures = 0;
    for (const Shape& shape : shapes()) {
        double before = 0;
        for (size_t size = 1024; size <= largest; size *= 10) {
            std::string input = shape.make(size);
            bool ok = shape.prepare(input);
            double t = ok ? seconds_of([&] { return shape.read(input); }, ok) : 0;
            size_t bytes = std::string(shape.reader) == "skin" ? g_blob.size() : input.size();
            char growth[32] = "";
            if (before > 0)
                std::snprintf(growth, sizeof growth, "%.1fx", t / before);
            std::printf("%-10s %-30s %10zu %12.6f %10.2f %8s%s\n", shape.reader, shape.input, bytes, t,
                        t * 1e9 / static_cast<double>(bytes), growth, ok ? "" : "  REFUSED");
            std::fflush(stdout);
            failures += ok ? 0 : 1;
            before = t;
        }
    }
    std::filesystem::remove_all(root);
    return failures == 0 ? 0 : 1;
}
