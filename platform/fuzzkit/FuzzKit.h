// What every fuzz target shares: the layer's libraries put in place, a device
// folder and a runtime folder of its own for the whole run (removed at a
// normal exit), the input put there as a file, and the message loop run until
// it is idle.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzzkit {

// Makes the folders on the first call (the program is named after the target);
// every other call of the kit does this first.
void set_up(const char16_t* program_name = u"Fuzz");

// Writes the bytes as the device file at that device path ("\input.wav"),
// making its folder; returns the device path.
std::u16string put_file(const std::u16string& device_path, const std::uint8_t* data, std::size_t size);
// An input for several files: an input that holds the marker below is cut at
// each one, the n-th part being the n-th file's bytes (a file past the last
// part is empty); an input without it is every file's bytes, whole.
inline constexpr char k_next_file[] = "\x01NEXT-FILE\x01";
struct FilePart {
    const std::uint8_t* data { nullptr };
    std::size_t size { 0 };
};
std::vector<FilePart> split_files(const std::uint8_t* data, std::size_t size, std::size_t files);

// The host file of a device path, spelled as given (no case matching).
std::string host_path(const std::u16string& device_path);

// Dispatches what is queued for this thread; the count of messages run.
int pump();

}
