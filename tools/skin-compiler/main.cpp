// skin-compiler: turns a skin description into a skin file (a zip archive of
// stored entries: the compiled database first, then its pictures).
#include "tools/skin-compiler/SkinCompiler.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

void usage()
{
    std::fprintf(stderr,
                 "usage: skin-compiler [-I picture-folder]... [--blob file] [--depfile file] -o output.skin description\n"
                 "  -I        folder to look for picture files in (repeatable; default: the description's folder)\n"
                 "  --blob    also write the bare compiled database\n"
                 "  --depfile write the files read, as a make rule for the output\n");
}

}

// Exit codes: 0 for success or help, 1 when compiling fails, 2 when the command line is wrong.
int main(int argc, char** argv)
{
    skincompiler::CompileOptions options;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the argument after the option and moves i onto it, so the loop does not read it
        // again as an option or a description. When the option comes last it returns false and
        // leaves the target as it was.
        auto value = [&](std::string& into) {
            if (i + 1 >= argc)
                return false;
            into = argv[++i];
            return true;
        };
        bool ok = true;
        if (a == "-I") {
            std::string folder;
            ok = value(folder);
            options.picture_folders.push_back(folder);
        } else if (a.size() > 2 && a.rfind("-I", 0) == 0) {
            // Joined form: -Ipics gives the folder pics.
            options.picture_folders.push_back(a.substr(2));
        } else if (a == "-o") {
            ok = value(options.output);
        } else if (a == "--blob") {
            ok = value(options.blob_output);
        } else if (a == "--depfile") {
            ok = value(options.depfile);
        } else if (a == "-h" || a == "--help") {
            usage();
            return 0;
        } else if (!a.empty() && a[0] != '-' && options.description.empty()) {
            // A second plain argument ends in the usage error, because the description is already
            // filled by then.
            options.description = a;
        } else {
            ok = false;
        }
        if (!ok) {
            usage();
            return 2;
        }
    }
    if (options.description.empty() || options.output.empty()) {
        usage();
        return 2;
    }
    skincompiler::Diagnostics diagnostics;
    bool ok = skincompiler::compile_skin(options, diagnostics);
    // Printed before the result is looked at, so messages reach stderr whichever exit code
    // follows.
    for (const std::string& m : diagnostics.messages)
        std::fprintf(stderr, "%s\n", m.c_str());
    return ok ? 0 : 1;
}
