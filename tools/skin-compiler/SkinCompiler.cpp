/*
 * Turns a skin description into a zip archive on disk, with the optional extras the caller asks
 * for. compile_skin reads the description, has compile_text parse it, find its pictures and lay
 * out the blob, then has make_archive pack blob and pictures in memory. Only after these steps
 * succeed does writing start: the archive, the bare blob, picture copies beside the skin, and last
 * the dependency file. Failures go to the shared Diagnostics, which is tested between steps, so
 * callers must pass one without earlier errors.
 */
#include "tools/skin-compiler/SkinCompiler.h"

#include "tools/skin-compiler/SkinBlobWriter.h"
#include "tools/skin-compiler/StoredZipWriter.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace skincompiler {

namespace fs = std::filesystem;

namespace {

bool read_file(const std::string& path, std::vector<uint8_t>& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Writes a temporary file in the target's own folder and renames it over the target, so a reader
// sees either the old file or the whole new one. Sharing the folder keeps the rename within one
// file system.
bool write_file_safely(const std::string& path, const void* data, size_t size, Diagnostics& diagnostics)
{
    fs::path target(path);
    fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    std::error_code ec;
    fs::create_directories(folder, ec);
    std::string temp = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    // mkstemp replaces the six X characters in temp itself, so temp holds the real file name for
    // the later calls.
    int fd = mkstemp(temp.data());
    if (fd < 0) {
        diagnostics.error("cannot create a temporary file beside " + path);
        return false;
    }
    const char* p = static_cast<const char*>(data);
    size_t left = size;
    bool ok = true;
    while (left > 0) {
        // write may take fewer bytes than asked, so the loop goes on from where it stopped.
        ssize_t n = ::write(fd, p, left);
        if (n <= 0) {
            ok = false;
            break;
        }
        p += n;
        left -= size_t(n);
    }
    // The calls stand before '&& ok' so that the file is synced and closed even after a failed
    // write.
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    // mkstemp creates the file for its owner only; this opens it to 0644 before the rename.
    if (ok)
        fs::permissions(temp, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read, ec);
    if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        diagnostics.error("cannot write " + path);
        return false;
    }
    return true;
}

std::string depfile_escape(const std::string& path)
{
    std::string out;
    for (char c : path) {
        if (c == ' ' || c == '#' || c == '\\')
            out += '\\';
        if (c == '$')
            out += '$';
        out += c;
    }
    return out;
}

}

CompiledSkin compile_text(const std::string& text, const std::string& file_name, const std::vector<std::string>& folders,
                          Diagnostics& diagnostics)
{
    CompiledSkin skin;
    SkinDescription description = parse_description(text, file_name, diagnostics);
    if (!diagnostics.ok())
        return skin;
    skin.pictures = find_pictures(description, folders, diagnostics);
    // Runs even when find_pictures reported errors, so one run can list problems from both steps.
    skin.blob = build_blob(description, skin.pictures, diagnostics);
    if (!diagnostics.ok())
        skin.blob.clear();
    return skin;
}

std::vector<uint8_t> make_archive(const CompiledSkin& skin, const std::string& blob_entry, Diagnostics& diagnostics)
{
    std::vector<ZipEntry> entries;
    entries.push_back(ZipEntry { blob_entry, skin.blob });
    for (const PictureSet& set : skin.pictures) {
        for (const PictureFile& f : set.files) {
            ZipEntry e { f.entry_name, {} };
            if (!read_file(f.path, e.data)) {
                diagnostics.error("cannot read picture file " + f.path);
                return {};
            }
            entries.push_back(std::move(e));
        }
    }
    return make_stored_zip(entries);
}

bool compile_skin(const CompileOptions& options, Diagnostics& diagnostics)
{
    std::vector<uint8_t> source;
    if (!read_file(options.description, source)) {
        diagnostics.error("cannot read " + options.description);
        return false;
    }
    std::vector<std::string> folders = options.picture_folders;
    if (folders.empty())
        folders.push_back(fs::path(options.description).parent_path().string());
    CompiledSkin skin = compile_text(std::string(source.begin(), source.end()), options.description, folders, diagnostics);
    if (!diagnostics.ok())
        return false;

    // 'out/dark.zip' gives the entry 'dark.skin'; only the last extension is dropped.
    std::string entry = fs::path(options.output).stem().string() + ".skin";
    std::vector<uint8_t> archive = make_archive(skin, entry, diagnostics);
    if (!diagnostics.ok())
        return false;
    if (!write_file_safely(options.output, archive.data(), archive.size(), diagnostics))
        return false;
    if (!options.blob_output.empty() && !write_file_safely(options.blob_output, skin.blob.data(), skin.blob.size(), diagnostics))
        return false;

    // The engine reads PNG and JPEG pictures only from the skin's own folder.
    fs::path beside = fs::path(options.output).parent_path();
    for (const PictureSet& set : skin.pictures) {
        for (const PictureFile& f : set.files) {
            if (!f.needs_copy_beside)
                continue;
            fs::path target = beside / f.entry_name;
            std::error_code ec;
            // A picture that already lies at the target must not be rewritten with itself. A
            // target that does not exist yet gives false instead of throwing, so the copy goes
            // ahead.
            if (fs::equivalent(target, f.path, ec))
                continue;
            std::vector<uint8_t> bytes;
            if (!read_file(f.path, bytes) || !write_file_safely(target.string(), bytes.data(), bytes.size(), diagnostics)) {
                diagnostics.error("cannot copy " + f.path + " beside the skin");
                return false;
            }
        }
    }

    if (!options.depfile.empty()) {
        std::ostringstream d;
        d << depfile_escape(options.output) << ":";
        d << " \\\n  " << depfile_escape(fs::absolute(options.description).string());
        for (const PictureSet& set : skin.pictures) {
            for (const PictureFile& f : set.files)
                d << " \\\n  " << depfile_escape(fs::absolute(f.path).string());
        }
        d << "\n";
        std::string text = d.str();
        if (!write_file_safely(options.depfile, text.data(), text.size(), diagnostics))
            return false;
    }
    return true;
}

}
