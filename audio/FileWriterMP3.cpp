#include "audio/FileWriterMP3.h"

#include "audio/EncoderMP3.h"
#include "base/FileSystem.h"
#include "base/Paths.h"
#include "base/ScopedLock.h"
#include "platform/core/files.h"

#include <algorithm>
#include <cstring>

namespace audio {

FileWriterMP3::FileWriterMP3(const std::u16string& path, bool append)
    : buffer(new uint8_t[buffer_size])
    , append(append)
    , path(path)
{
    if (append) {
        // Read and write, opened or created, kept: writing goes on at the end.
        file = std::make_unique<os::File>(path, 3);
        file->seek(file->size());
        total = file->tell();
    } else {
        temporary = temporary_path(path);
        file = std::make_unique<os::File>(temporary, 1);
    }
}

FileWriterMP3::~FileWriterMP3() { close(); }

bool FileWriterMP3::good() const { return ok && (closed || (file && file->good())); }

bool FileWriterMP3::is_ok()
{
    liba::ScopedLock hold(lock);
    return good();
}

int FileWriterMP3::get_size()
{
    liba::ScopedLock hold(lock);
    return total;
}

bool FileWriterMP3::write(const uint8_t* bytes, int count)
{
    ok = file->write(bytes, count) == count;
    return ok;
}

void FileWriterMP3::on_data(const MP3Data& block)
{
    liba::ScopedLock hold(lock);
    if (closed || !good())
        return;
    const int length = std::clamp(block.length, 0, block.data.size());
    total += length;
    if (filled + length > buffer_size) {
        // After a short write nothing more goes to the file, the buffer included: the file is
        // known to be incomplete and is dropped by close().
        if (!write(buffer.get(), filled))
            return;
        filled = 0;
    }
    if (length > buffer_size) {
        write(block.data.data(), length);
        return;
    }
    std::memcpy(buffer.get() + filled, block.data.data(), size_t(length));
    filled += length;
}

bool FileWriterMP3::close()
{
    liba::ScopedLock hold(lock);
    if (closed)
        return ok;
    bool written = good();
    if (written && filled > 0)
        written = write(buffer.get(), filled);
    filled = 0;
    // Bytes the storage could not sync are not saved.
    if (written && !file->flush())
        written = false;
    const bool empty = written && file->size() == 0;
    file.reset();
    closed = true;
    if (append)
        return ok = written;
    if (written && !empty) {
        std::u16string from = os::expand_path(temporary);
        std::u16string to = os::expand_path(path);
        if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING))
            return ok = true;
        written = false;
    }
    os::delete_file(temporary);
    // A stream that brought nothing is no failure; it only leaves no file.
    return ok = written;
}

void FileWriterMP3::discard()
{
    liba::ScopedLock hold(lock);
    if (closed)
        return;
    filled = 0;
    file.reset();
    closed = true;
    ok = false;
    if (!append)
        os::delete_file(temporary);
}

bool end_mp3_file(EncoderMP3& encoder, FileWriterMP3& writer)
{
    // The flush's bytes reach the writer before its size and state are looked at.
    const bool whole = encoder.flush() >= 0;
    if (whole && writer.get_size() > 0 && writer.is_ok())
        return writer.close();
    writer.discard();
    return false;
}

}
