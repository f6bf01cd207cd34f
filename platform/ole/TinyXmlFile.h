// TinyXML documents in files of the device, for programs that use the library
// directly: read whole and parsed with the same checks as the XML document
// object (well-formed UTF-8, one document element, no DTD, sound references),
// and saved as that object saves, through the one safe file write: whatever is
// saved loads again as it was.
#pragma once

#include <string>

#include <tinyxml.h>

namespace platform {

// Files larger than this are refused rather than read whole.
inline constexpr long long k_max_xml_file_bytes = 64ll << 20;

bool read_device_file(const std::u16string& device_path, std::string& bytes);
// A byte-order mark is passed over. On failure the document is left empty.
bool parse_tinyxml(std::string bytes, TiXmlDocument& document);
bool load_tinyxml(const std::u16string& device_path, TiXmlDocument& document);
// False, old file kept, when it cannot be written.
bool save_tinyxml(const TiXmlDocument& document, const std::u16string& device_path);

}
