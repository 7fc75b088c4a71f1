/*
 * Holds the fixed settings of each report kind and builds the XML data file of the publisher
 * report. BeginDatabaseReportDocument lays down the prolog and the root element, then
 * WritePublisherDatabaseReportXml adds the settings below that root and saves the document.
 */
#include "databases/core/DatabaseReportXml.h"

#include "services/XmlFile.h"

#include <tinyxml2.h>

const DatabaseReportKindInfo& GetDatabaseReportKindInfo(int kind)
{
    // A kind is used directly as the row index, so the rows must keep the order of the enum
    // values.
    static const DatabaseReportKindInfo kinds[3] = {
        {PublisherDB, 7177, 0, u"PublisherDB_Style", u"PublisherDB--Field Service Groups", u"PublisherDB",
         u"Publisher Database", false},
        {CongDB, 7176, 2, u"CongDB_Style", u"CongDB--Congregation Report", u"CongDB", u"Congregation Database", true},
        {TalkDB, 7178, 3, u"TalkDB_Style", u"TalkDB--Public Talk Report", u"TalkDB", u"Orvastel Database", true},
    };
    return kinds[kind >= 0 && kind < 3 ? kind : 0];
}

// The returned root belongs to the document and is valid only as long as the document lives.
tinyxml2::XMLElement* BeginDatabaseReportDocument(tinyxml2::XMLDocument& document, const CString& styleTitle,
                                                  const char* rootName)
{
    document.InsertEndChild(document.NewDeclaration(R"(xml version="1.0" encoding="UTF-8")"));
    // The title is the name of a file in the data folder; the instruction's quotes stay intact.
    QString href = styleTitle.ToQString() + QStringLiteral(".xsl");
    // The ampersand has to be replaced first, since the later replacements insert ampersands of
    // their own that would otherwise be escaped again.
    href.replace(QLatin1Char('&'), QStringLiteral("&amp;")).replace(QLatin1Char('"'), QStringLiteral("&quot;"))
        .replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    const QByteArray instruction = QStringLiteral("xml-stylesheet type=\"text/xsl\" href=\"%1\"").arg(href).toUtf8();
    // tinyxml2 writes a declaration node's text between question-mark brackets, which is also the
    // form of a stylesheet instruction.
    document.InsertEndChild(document.NewDeclaration(instruction.constData()));
    tinyxml2::XMLElement* root = document.NewElement(rootName);
    document.InsertEndChild(root);
    return root;
}

bool WritePublisherDatabaseReportXml(const CString& path, const CString& styleTitle, const CString& languageCode,
                                     const CString& direction)
{
    using namespace tinyxml2;
    XMLDocument document;
    XMLElement* root = BeginDatabaseReportDocument(document, styleTitle, "FieldServiceGroupReport");
    XMLElement* settings = root->InsertNewChildElement("Settings");
    settings->InsertNewChildElement("LanguageCode")->SetText(languageCode.ToQString().toUtf8().constData());
    settings->InsertNewChildElement("Direction")->SetText(direction.ToQString().toUtf8().constData());
    return SaveXmlWorkingFile(path, document);
}
