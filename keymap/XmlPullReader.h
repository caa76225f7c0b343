#pragma once

#include <string>

namespace tolvik::keymap {

// Reads an XML file element by element, as Qt's QXmlStreamReader is used: libxml2's streaming
// reader underneath, so a file is never held whole and a search can stop where it found its
// answer. No network, no DTD loaded, no messages of its own: a malformed file simply ends.
class XmlPullReader {
public:
    explicit XmlPullReader(const std::string& path);
    ~XmlPullReader();
    XmlPullReader(const XmlPullReader&) = delete;
    XmlPullReader& operator=(const XmlPullReader&) = delete;

    // Whether the file could be opened.
    bool IsOpen() const { return FReader != nullptr; }

    // Moves to the next start element inside the current one; false at the current element's
    // end, at the end of the file or on an error.
    bool ReadNextStartElement();

    // The local name of the element ReadNextStartElement stopped at.
    const std::string& Name() const { return FName; }

    // Moves to the end of the current element, past everything in it.
    void SkipCurrentElement();

    // The text of the current element, its whitespace trimmed at both ends, moving to its
    // end; the text of elements inside it is left out.
    std::string ReadElementText();

private:
    struct Reader;
    Reader* FReader = nullptr;
    std::string FName;
    bool FEmptyElement = false; // the current element is <x/>: it ends where it starts
    bool FFailed = false;
};

} // namespace tolvik::keymap
