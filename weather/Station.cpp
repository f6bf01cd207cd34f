/*
 * Turns a station into an XML element and back, the id as an attribute and the name as the
 * element's text.
 */
#include "weather/Station.h"

#include "weather/ClassUnicode.h"

#include <tinyxml.h>

void CStation::ToXml(TiXmlElement* parent, const char* name) const
{
    ClassUnicode text;
    auto* element = new TiXmlElement(name);
    const char* id = text.ToMultiByte(m_strId);
    // SetAttribute needs a string, so a null conversion is written as empty text.
    element->SetAttribute("id", id ? id : "");
    const char* display = text.ToMultiByte(m_strName);
    element->LinkEndChild(new TiXmlText(display ? display : ""));
    parent->LinkEndChild(element);
}

void CStation::FromXml(const TiXmlElement* element)
{
    ClassUnicode text;
    LPCWSTR id = text.ToWide(element->Attribute("id"));
    m_strId = id ? CString(id) : CString();
    LPCWSTR name = text.ToWide(element->GetText());
    m_strName = name ? CString(name) : CString();
}
