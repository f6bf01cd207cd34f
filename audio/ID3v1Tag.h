// The ID3 version 1 tag at the end of an MP3 file.
#pragma once

#include <string>

namespace audio {

struct ID3v1Tag {
    std::u16string title;
    std::u16string artist;
    std::u16string album;
    std::u16string year;
    std::u16string comment;
    int track { 0 };
    int genre { 0 };
    bool present { false };
};

// The tag of the file at path; an empty record when there is none.
ID3v1Tag read_id3v1(const std::u16string& path);

}
