// Path text: path macros, splitting, joining and comparing. A separator is '\'
// or '/'; the system form uses '\'. A macro is recognised only at the very
// start of a path, spelled exactly: %app_full_name% %app_path% %app_name%
// %my_documents% %windows% %startup% %programs% %start_menu% %program_files%.
#pragma once

#include <string>

namespace os {

// The system form: the macro's value, then the rest with every separator as '\'.
std::u16string expand_path(const std::u16string& path);
void expand_path_macros(const std::u16string& path, std::u16string& out);

std::u16string get_module_file_name();
// The shell's special folder of that number; empty when the shell has none.
std::u16string get_special_folder(int folder);

bool is_separator(char16_t c);
std::u16string get_folder(const std::u16string& path);
std::u16string get_file_name(const std::u16string& path);
int find_extension_dot(const std::u16string& path);
std::u16string get_extension(const std::u16string& path);
std::u16string remove_extension(const std::u16string& path);
std::u16string get_file_title(const std::u16string& path);
std::u16string remove_trailing_separator(const std::u16string& path);
std::u16string get_parent_folder(const std::u16string& path);
std::u16string join_path(const std::u16string& folder, const std::u16string& name);
// Case conversion by the platform's own tables, over the whole text (no locale).
std::u16string to_lower(const std::u16string& text);
std::u16string to_upper(const std::u16string& text);
std::u16string normalize_path(const std::u16string& path);
bool same_path(const std::u16string& a, const std::u16string& b);
// True when path is prefix itself or lies below it: the comparison forms must
// agree up to a separator ("\Storage" is no prefix of "\Storage Card\x").
bool is_path_prefix(const std::u16string& prefix, const std::u16string& path);
// True when the name can be one file name in a folder as it is: not empty, no
// separator, no character the file system reserves ( : * ? " < > | and
// controls), not "." or "..", and not ending in a dot or a blank (which the
// file system would drop).
bool is_plain_file_name(const std::u16string& name);
// The text without the characters no file name may hold (separators, the
// reserved ones and controls): what is left may be part of a plain file name.
std::u16string without_reserved_characters(const std::u16string& text);

}
