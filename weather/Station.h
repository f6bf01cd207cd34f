// One weather station: the service's location id and a display name.
#pragma once

#include "platform/mfc/CString.h"

class TiXmlElement;

class CStation {
public:
    CStation() = default;
    CStation(const CStation&) = default;
    CStation& operator=(const CStation&) = default;

    // Appends <name id="..">name</name> to the parent.
    void ToXml(TiXmlElement* parent, const char* name) const;
    // An absent attribute or text gives an empty string.
    void FromXml(const TiXmlElement* element);

    CString m_strId;
    CString m_strName;
};
