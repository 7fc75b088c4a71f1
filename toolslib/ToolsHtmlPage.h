#pragma once
// The HTML page of a transformation's result, written as libxml2's HTML writer writes it (through
// xsltSaveResultTo), byte for byte, without its cost: that writer spent a quarter of a report's
// transformation on case-blind name look-ups and a buffer call per piece.
#include <QByteArray>
#include <QtGlobal>

#include <libxml/tree.h>
#include <libxslt/xsltInternals.h>

namespace ToolsLib::HtmlPage {

enum class Outcome
{
    Written,
    TooLarge, // the page would pass the cap
    NotMine,  // the result holds what only libxml2's writer knows: write it with that one
};

// Sets the page's meta encoding as xsltSaveResultTo does, then writes the page; on NotMine the
// page is empty and the result can go to xsltSaveResultTo as it is.
Outcome Write(xmlDocPtr result, xsltStylesheetPtr style, qint64 cap, QByteArray& page);

} // namespace ToolsLib::HtmlPage
