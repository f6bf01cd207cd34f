// What the conversion asks of a file-writing stage.
#pragma once

namespace audio {

class FileWriter {
public:
    virtual ~FileWriter() = default;
    virtual bool is_ok() = 0;
    // Bytes received while in good state (in append mode plus the file's old length).
    virtual int get_size() = 0;
};

}
