// The names of recently searched host folders, folded to lower case, so that a
// case-blind lookup of a name that is not there (each new file a save makes)
// does not read the whole folder again.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>

#include <sys/types.h>

namespace platform {

// The device name of a host name; false for one that does not survive the trip
// to UTF-16 and back (it cannot be named from the device).
bool device_name_of(const char* host_name, std::u16string& out);

class FolderNameIndex {
public:
    FolderNameIndex() = default;
    ~FolderNameIndex();
    FolderNameIndex(const FolderNameIndex&) = delete;
    FolderNameIndex& operator=(const FolderNameIndex&) = delete;

    // The one the file calls share.
    static FolderNameIndex& shared();

    // The smallest host name in the host folder `dir` whose device name folds
    // to `folded`; false when there is none (or no such folder).
    bool smallest_match(const std::string& dir, const std::u16string& folded, std::string& host_name);

    // Folders kept at most; the least recently used goes first.
    static constexpr std::size_t k_most_folders { 64 };

private:
    struct Folder {
        dev_t device { 0 };
        ino_t inode { 0 };
        std::uint64_t used { 0 };
        // Folded device name -> the host names that fold to it, smallest first.
        std::unordered_map<std::u16string, std::set<std::string>> names;
    };

    static bool smallest(const Folder& folder, const std::u16string& folded, std::string& host_name);
    Folder* indexed(const std::string& dir);
    bool ready();
    void reset();
    void drain();
    void forget(int watch);
    // `folded` is room for the name folded, kept between calls.
    static void add(Folder& folder, const char* host_name, std::u16string& folded);
    static void remove(Folder& folder, const char* host_name, std::u16string& folded);
    Folder* index(const std::string& dir, dev_t device, ino_t inode);

    std::mutex m_lock;
    int m_notices { -1 };
    pid_t m_owner { 0 };
    bool m_unavailable { false };
    std::uint64_t m_clock { 0 };
    std::unordered_map<int, Folder> m_folders;               // by watch
    std::map<std::pair<dev_t, ino_t>, int> m_watch_of;       // folder -> watch
    std::u16string m_folded;
};

}
