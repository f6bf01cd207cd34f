#include "ringtone/SettingsFile.h"

#include "ringtone/XmlAttributes.h"

void SettingsFile::read(const std::u16string& path)
{
    os::XmlDocumentPtr document = os::xml_load_document(path);
    os::XmlNodePtr settings = os::xml_find_child(document, u"Settings");
    xml_read_attribute(os::xml_find_child(settings, u"General"), u"Language", language);
    os::XmlNodePtr list = os::xml_find_child(settings, u"Filelist");
    xml_read_attribute(list, u"CurrentFolder", current_folder);
    xml_read_attribute(list, u"SelectedPath", selected_path);
}

bool SettingsFile::write(const std::u16string& path) const
{
    os::XmlDocumentPtr document = os::xml_create_document();
    os::XmlNodePtr settings = os::xml_append_child(document, u"Settings");
    os::XmlNodePtr general = os::xml_append_child(settings, u"General");
    xml_write_attribute(general, u"Language", language);
    os::XmlNodePtr list = os::xml_append_child(settings, u"Filelist");
    xml_write_attribute(list, u"CurrentFolder", current_folder);
    xml_write_attribute(list, u"SelectedPath", selected_path);
    return os::xml_save_document(document, path);
}
