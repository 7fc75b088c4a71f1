// The picture block written for dropped files: order, duplicates, refused files and names that would
// otherwise break the markup.
#include "midweek/dialogs/core/SpeakerNotesImages.h"

#include <gtest/gtest.h>

namespace speaker_notes_images_test {

// Hands lists of dropped paths to BuildImagesHtmlFragment and compares the markup, down to its
// tabs and line ends, then checks the file filter IsWorksheetImageFile separately. File names
// reach the markup twice, as a visible caption and as an image address, and each place has its own
// escaping.
TEST(SpeakerNotesImages, OneContainerInOrdinalOrderOfThePaths)
{
    // Four paths give two pictures: the text file is refused and the second b.png is dropped.
    // A.JPG moves to the front because the output follows the sorted paths, not the order of
    // dropping.
    const CString html = BuildImagesHtmlFragment({u"/pics/b.png", u"/pics/A.JPG", u"/pics/notes.txt", u"/pics/b.png"});
    EXPECT_EQ(html, CString(u"<div class=\"thumbnailsContainer\">\r\n"
                            "\t<div class=\"thumbContainer\">\r\n"
                            "\t\t<span>A.JPG</span>\r\n"
                            "\t\t<div class=\"thumb\">\r\n"
                            "\t\t\t<img src=\"file:///pics/A.JPG\"/>\r\n"
                            "\t\t</div>\r\n"
                            "\t</div>\r\n"
                            "\t<div class=\"thumbContainer\">\r\n"
                            "\t\t<span>b.png</span>\r\n"
                            "\t\t<div class=\"thumb\">\r\n"
                            "\t\t\t<img src=\"file:///pics/b.png\"/>\r\n"
                            "\t\t</div>\r\n"
                            "\t</div>\r\n"
                            "</div>"));
    // With no picture left the result is empty, not a container without content. A file simply
    // called "png" has no extension and does not count.
    EXPECT_TRUE(BuildImagesHtmlFragment({u"/pics/notes.txt", u"/pics/png"}).IsEmpty());
}

TEST(SpeakerNotesImages, AcceptedExtensions)
{
    for (const char16_t* path : {u"a.bmp", u"a.GIF", u"a.jpg", u"a.Jpeg", u"a.png", u"a.tif", u"/x/a.TIFF"})
        EXPECT_TRUE(IsWorksheetImageFile(path)) << CString(path).ToQString().toStdString();
    // Only what follows the last dot of the file name counts, so neither "a.png.txt" nor a folder
    // called "x.png" passes.
    for (const char16_t* path : {u"a.svg", u"a.png.txt", u"png", u"/x.png/a", u""})
        EXPECT_FALSE(IsWorksheetImageFile(path)) << CString(path).ToQString().toStdString();
}

TEST(SpeakerNotesImages, NamesCannotInjectMarkup)
{
    // In the caption the special characters become entities. In the address they are
    // percent-encoded, with a quote as %22 and "#" as %23, while "&" becomes an entity there as
    // well. An unescaped quote would end the src attribute early.
    const CString html = BuildImagesHtmlFragment({u"/p/a\"<b>&c #1?.png", u"/p/Ünïcødé 写真.png"});
    const QString text = html.ToQString();
    EXPECT_TRUE(text.contains(QStringLiteral("<span>a&quot;&lt;b&gt;&amp;c #1?.png</span>")));
    EXPECT_FALSE(text.contains(QStringLiteral("<b>")));
    // The address: quotes, "#" and "?" escaped, letters of any script kept.
    EXPECT_TRUE(text.contains(QStringLiteral("src=\"file:///p/a%22%3Cb%3E&amp;c%20%231%3F.png\""))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("<span>Ünïcødé 写真.png</span>")));
    // The space is still encoded as %20 among the letters that are kept.
    EXPECT_TRUE(text.contains(QStringLiteral("src=\"file:///p/Ünïcødé%20写真.png\""))) << text.toStdString();
}

}  // namespace speaker_notes_images_test
