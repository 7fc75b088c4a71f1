#pragma once
// The product's addresses (support, web page, tracker, video channel, help, update, online
// library and download count), set by the packager in "Product.ini" beside the installed data. An
// unset or unusable value reads as empty, and whatever needs it is hidden or disabled.
#include "platform/afx/String.h"

enum class ProductSetting {
    SupportEmail,
    WebPage,
    IssueTracker,
    VideoChannel,
    HelpServer,
    UpdateServer,
    LibraryAddress,
    LibraryTitle,
    StatisticsServer,
    // The support site's discussion pages of sample scripts (Help > Sample Scripts).
    SampleScriptsCustom,
    SampleScriptsWorkbook,
    SampleScriptsPublishers,
    NewsletterPage,
    UserReviewPage,
    RemoteSupportPage,
};

// The file is read once; it is read again only when it has changed since (another file, size or time).
CString GetProductSetting(ProductSetting setting);
// What the workbook data commands say when this copy has no update server to fetch from.
CString NoUpdateServerText();
// Reads settings from a file's text ("key=value" lines of the [Product] section); web addresses
// must be http or https, the e-mail address a plain address. Exposed for tests.
CString ParseProductSetting(const QByteArray& text, ProductSetting setting);
