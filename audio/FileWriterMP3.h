// The consumer at the end of the conversion chain: collects MP3 bytes and writes them to a
// file 120000 bytes at a time; a block larger than that goes straight through.
//
// A new file is written under a temporary name in the target's folder and takes the target's
// name in close(), once every byte has reached it, so a failed or abandoned conversion leaves
// a file of that name as it was. In append mode the file is extended in place.
#pragma once

#include "audio/Consumer.h"
#include "audio/FileWriter.h"
#include "audio/MP3Data.h"
#include "base/File.h"

#include <cstdint>
#include <memory>
#include <string>

namespace audio {

class EncoderMP3;

class FileWriterMP3 : public Consumer<MP3Data>, public FileWriter {
public:
    static constexpr int buffer_size = 120000;
    // Where a new file of that path is written until close() gives it its name.
    static std::u16string temporary_path(const std::u16string& path) { return path + u".~part"; }

    FileWriterMP3(const std::u16string& path, bool append);
    // Closes as close() does when that has not been done (its result is lost then).
    ~FileWriterMP3() override;

    // Ignored once the writer has failed or is closed.
    void on_data(const MP3Data& block) override;
    // False after a failed open or a write that delivered fewer bytes than asked.
    bool is_ok() override;
    int get_size() override;

    // Writes what is buffered, syncs and closes the file. True when every byte handed to the
    // writer is on the storage under its name, or nothing came and no file was made; false
    // after a failed open, write or sync, when a new file is removed again: the caller
    // reports it.
    bool close();
    // Drops what was written: a new file never takes the target's name and its temporary
    // file goes; an appended file keeps what already reached it. The writer is closed then.
    void discard();

private:
    bool good() const;
    bool write(const uint8_t* bytes, int count);

    std::unique_ptr<os::File> file;
    bool ok { true };
    int total { 0 };
    std::unique_ptr<uint8_t[]> buffer;
    int filled { 0 };
    bool append { false };
    std::u16string path;
    std::u16string temporary;
    bool closed { false };
};

// Ends the stream that encoder pushes into writer: flushes encoder, then closes writer when
// the stream is whole and brought bytes, and discards it otherwise. True when the file is saved.
bool end_mp3_file(EncoderMP3& encoder, FileWriterMP3& writer);

}
