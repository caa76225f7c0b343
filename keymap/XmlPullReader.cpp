/*
 * Wraps libxml2's streaming xmlTextReader in a pull interface: ReadNextStartElement steps to the
 * next child start element, while SkipCurrentElement and ReadElementText consume the rest of the
 * current element. FEmptyElement carries a self-closing element across calls, since libxml2
 * reports <x/> with no end node. FFailed latches the first read error or end of file, so every
 * later call returns at once.
 */
#include "keymap/XmlPullReader.h"

#include <libxml/xmlreader.h>

namespace tolvik::keymap {

namespace {

enum NodeType {
    StartElement = XML_READER_TYPE_ELEMENT,
    EndElement = XML_READER_TYPE_END_ELEMENT,
};

bool IsText(int type) {
    return type == XML_READER_TYPE_TEXT || type == XML_READER_TYPE_CDATA ||
           type == XML_READER_TYPE_WHITESPACE || type == XML_READER_TYPE_SIGNIFICANT_WHITESPACE;
}

// E.g. "\n  us \t" gives "us"; text of whitespace only gives an empty string.
std::string Trimmed(const std::string& text) {
    const char* const space = " \t\r\n";
    const std::size_t begin = text.find_first_not_of(space);
    if (begin == std::string::npos) {
        return {};
    }
    return text.substr(begin, text.find_last_not_of(space) - begin + 1);
}

} // namespace

struct XmlPullReader::Reader {
    xmlTextReaderPtr reader;
};

XmlPullReader::XmlPullReader(const std::string& path) {
    // Errors end the reading; libxml2 would otherwise print them on standard error.
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    // A file that cannot be opened leaves FReader null, which every loop checks, so reading it
    // yields no elements and no text.
    if (xmlTextReaderPtr reader = xmlReaderForFile(path.c_str(), nullptr, options)) {
        FReader = new Reader{reader};
    }
}

XmlPullReader::~XmlPullReader() {
    if (FReader != nullptr) {
        xmlFreeTextReader(FReader->reader);
        delete FReader;
    }
}

bool XmlPullReader::ReadNextStartElement() {
    // A self-closing element has no children and no end node: its end is reported here as false
    // without reading.
    if (FEmptyElement) {
        FEmptyElement = false;
        return false;
    }
    while (!FFailed && FReader != nullptr) {
        if (xmlTextReaderRead(FReader->reader) != 1) {
            FFailed = true;
            break;
        }
        const int type = xmlTextReaderNodeType(FReader->reader);
        if (type == StartElement) {
            const xmlChar* name = xmlTextReaderConstLocalName(FReader->reader);
            FName = name != nullptr ? reinterpret_cast<const char*>(name) : "";
            FEmptyElement = xmlTextReaderIsEmptyElement(FReader->reader) == 1;
            return true;
        }
        // The end node of the current element stops the walk; text and other nodes between
        // elements are passed over.
        if (type == EndElement) {
            return false;
        }
    }
    return false;
}

void XmlPullReader::SkipCurrentElement() {
    // Each child is skipped recursively until the current element's own end makes
    // ReadNextStartElement return false.
    while (ReadNextStartElement()) {
        SkipCurrentElement();
    }
}

std::string XmlPullReader::ReadElementText() {
    std::string text;
    if (FEmptyElement) {
        FEmptyElement = false;
        return text;
    }
    while (!FFailed && FReader != nullptr) {
        if (xmlTextReaderRead(FReader->reader) != 1) {
            FFailed = true;
            break;
        }
        const int type = xmlTextReaderNodeType(FReader->reader);
        if (IsText(type)) {
            if (const xmlChar* value = xmlTextReaderConstValue(FReader->reader)) {
                text += reinterpret_cast<const char*>(value);
            }
        } else if (type == StartElement) {
            // A nested element's text is left out: it is skipped whole, and FEmptyElement makes
            // SkipCurrentElement return at once for a self-closing one.
            FEmptyElement = xmlTextReaderIsEmptyElement(FReader->reader) == 1;
            SkipCurrentElement();
        } else if (type == EndElement) {
            break;
        }
    }
    return Trimmed(text);
}

} // namespace tolvik::keymap
