// What a fuzzed HTTP answer must come to, when it is plain enough to have only
// one reading.
#pragma once

#include <cctype>
#include <cstring>
#include <string>

namespace fuzzkit {

// The plainest of HTTP answers, read by the fuzz targets' own rules: a 200 status line,
// header lines of a token, a colon and visible text, one Content-Length and no
// other framing or coding, and exactly that many bytes after the head. Such an
// answer has one reading: the status and the body are known.
struct PlainAnswer {
    bool plain { false };
    std::string body;
};

inline PlainAnswer read_plainly(const std::string& answer)
{
    PlainAnswer p;
    size_t head_end = answer.find("\r\n\r\n");
    if (head_end == std::string::npos || answer.compare(0, 15, "HTTP/1.1 200 OK") != 0)
        return p;
    std::string head = answer.substr(0, head_end + 2);
    size_t at = head.find("\r\n") + 2;
    if (at != 17)
        return p;
    long long length = -1;
    while (at < head.size()) {
        size_t end = head.find("\r\n", at);
        std::string line = head.substr(at, end - at);
        at = end + 2;
        size_t colon = line.find(':');
        if (colon == 0 || colon == std::string::npos)
            return p;
        for (size_t i = 0; i < line.size(); ++i) {
            unsigned char c = static_cast<unsigned char>(line[i]);
            bool token = std::isalnum(c) || std::strchr("!#$%&'*+-.^_`|~", c);
            if (i < colon ? !token || !c : (c < 0x20 && c != '\t') || c >= 0x7F)
                return p;
        }
        std::string name = line.substr(0, colon);
        for (char& c : name)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        std::string value = line.substr(colon + 1);
        value.erase(0, value.find_first_not_of(" \t"));
        value.erase(value.find_last_not_of(" \t") + 1);
        if (name == "content-length") {
            if (length >= 0 || value.empty() || value.size() > 9 || value.find_first_not_of("0123456789") != std::string::npos)
                return p;
            length = std::stoll(value);
        } else if (name == "transfer-encoding" || name == "content-encoding" || name == "content-range" || name == "connection"
                   || name == "location" || name == "set-cookie" || name == "keep-alive") {
            return p;
        }
    }
    const std::string body = answer.substr(head_end + 4);
    if (length < 0 || static_cast<size_t>(length) != body.size())
        return p;
    p.plain = true;
    p.body = body;
    return p;
}

}
