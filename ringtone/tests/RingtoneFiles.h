// Files of the save-flow tests: sound made by sox, text files, folder listings and the
// outside check of an MP3 file (mp3_check.py, which asks ffmpeg and mpg123).
#pragma once

#include <map>
#include <string>
#include <vector>

namespace rtest {

// Makes a device file with sox: "sox -n <format> FILE synth <synth>".
void make_sound(const std::u16string& device_path, const std::string& format, const std::string& synth);
void write_text(const std::u16string& device_path, const std::string& text);
// The file's bytes, or "<missing>".
std::string read_text(const std::u16string& device_path);
// Names of the files in a device folder, sorted.
std::vector<std::string> list_folder(const std::u16string& device_folder);
// What mp3_check.py says of the file: frames, bitrates, modes, rate, ffmpeg_errors, samples, peak, mpg123_ok.
std::map<std::string, std::string> check_mp3(const std::u16string& device_path);

}
