// A file of the device file system as a byte reader and writer. No buffering:
// each operation is one system call (skip two). The path may begin with a path
// macro and use '/' separators.
//
// mode 0: read an existing file; 1: write, created or truncated; 2: write,
// opened or created, positioned at the end; any other: read and write, opened
// or created. A failed open leaves "can't open file" in errors(); from then on
// every operation gives 0 or false. Files of 2 GiB or more do not fit the
// 32-bit positions and fail to open the same way.
#pragma once

#include "base/InplaceImpl.h"
#include "base/Nocopy.h"
#include "base/ResourceReaderWriterBase.h"
#include "platform/core/types.h"

#include <string>

namespace os {

struct FileImpl {
    HANDLE handle { INVALID_HANDLE_VALUE };
};

class File : public liba::InplaceImpl<FileImpl>, public liba::Nocopy, public liba::ResourceReaderWriterBase {
public:
    File(const std::u16string& path, int mode);
    ~File() override;

    int read(void* buffer, int count) override;
    // Bytes written; fewer than count when the storage refused the rest.
    int write(const void* buffer, int count) override;
    int skip(int count) override;
    int size() override;
    bool seek(int position) override;
    int tell() override;
    // Puts what was written on the storage; false when the storage refused it.
    bool flush();
};

}
