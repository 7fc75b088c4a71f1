/*
 * Checks that pictures pass through a CArchive as length-prefixed records and that the file
 * extension decides how they are handled. Each archive test works on a CMemFile: a storing archive
 * writes records into it, the file is rewound, and a loading archive reads them back in the same
 * order. SaveImageByExtension takes its direction from the archive, copying a picture file into
 * the record when storing and writing a file from the record when loading. SerializeImage does the
 * same for a QImage in memory. Pictures that cannot be read become a zero count, so later data in
 * the stream keeps its place.
 */
#include "ui/ImageHelpers.h"

#include "platform/afx/Archive.h"
#include "platform/afx/Exceptions.h"
#include "platform/afx/File.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

namespace {

QImage ImageHelpersSample()
{
    // The one blue pixel makes the sample sensitive to damage: a left-right mirror would move it
    // from x = 1 to x = 2, and swapped red and blue channels would change every pixel.
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    image.setPixel(1, 1, qRgb(0, 0, 255));
    return image;
}

TEST(ImageRecords, FormatByExtension)
{
    struct Case
    {
        const char16_t* path;
        ImageFileFormat format;
    };
    // Upper and lower case must give the same format, as must both spellings of JPEG and TIFF.
    const Case cases[] = {
        {u"/a/b/Memorial.PNG", ImageFileFormat::Png},   {u"x.jpeg", ImageFileFormat::Jpeg},
        {u"x.JPG", ImageFileFormat::Jpeg},              {u"x.bmp", ImageFileFormat::Bmp},
        {u"x.tif", ImageFileFormat::Tiff},              {u"x.TIFF", ImageFileFormat::Tiff},
        {u"x.gif", ImageFileFormat::Gif},               {u"x.webp", ImageFileFormat::Unknown},
        {u"C:\\pics.png\\picture", ImageFileFormat::Unknown},  // the dot is in a folder name
        {u"noextension", ImageFileFormat::Unknown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CString(c.path).ToStdString());
        EXPECT_EQ(GetImageFormatFromPath(c.path), c.format);
    }
}

TEST(ImageRecords, PngRoundTripThroughAnArchive)
{
    QTemporaryDir dir;
    const QString source = dir.path() + QStringLiteral("/Picture.PNG");
    ASSERT_TRUE(ImageHelpersSample().save(source, "PNG"));

    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        SaveImageByExtension(CString(source), ar);
        // Stands for unrelated data behind the picture; the load below finds it only if the record
        // is consumed to its exact end.
        ar << 0x12345678u;  // what the document writes next must still be found
        ar.Close();
    }
    // The record: a u32 count of the PNG encoder's bytes, then those bytes.
    const QByteArray record = file.Data();
    // Guards the indexing below: 4 bytes of count plus the 8-byte PNG signature already make 12.
    ASSERT_GT(record.size(), 12);
    const quint32 count = quint32(uchar(record[0])) | quint32(uchar(record[1])) << 8 |
                          quint32(uchar(record[2])) << 16 | quint32(uchar(record[3])) << 24;
    // The 8 bytes left out are the count itself and the trailing 0x12345678, 4 bytes each.
    EXPECT_EQ(static_cast<qsizetype>(count), record.size() - 8);
    EXPECT_EQ(record.mid(4, 8), QByteArray("\x89PNG\r\n\x1a\n"));

    const QString target = dir.path() + QStringLiteral("/out/copy.png");
    // The folder is made up front, so the test does not depend on the load creating it.
    QDir().mkpath(dir.path() + QStringLiteral("/out"));
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    SaveImageByExtension(CString(target), ar);
    UINT next = 0;
    ar >> next;
    EXPECT_EQ(next, 0x12345678u);

    QImage back;
    ASSERT_TRUE(back.load(target));
    // QImage comparison also looks at the pixel format, and a loaded PNG may come back in another
    // one, hence the conversion to the sample's RGB32.
    EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), ImageHelpersSample());
}

TEST(ImageRecords, UnreadablePicturesTravelAsEmptyRecords)
{
    QTemporaryDir dir;
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        SaveImageByExtension(CString(dir.path() + QStringLiteral("/missing.jpg")), ar);
        QImage none;
        EXPECT_FALSE(SerializeImage(none, ar, ImageFileFormat::Png));
        ar.Close();
    }
    // Two empty records of 4 zero bytes each: one for the missing file, one for the null image.
    EXPECT_EQ(file.Data(), QByteArray(8, '\0'));

    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    const QString target = dir.path() + QStringLiteral("/never.jpg");
    SaveImageByExtension(CString(target), ar);
    EXPECT_FALSE(QFile::exists(target));
    // Starts with a real picture to show that reading the second empty record clears the image
    // rather than leaving the old one.
    QImage image = ImageHelpersSample();
    EXPECT_FALSE(SerializeImage(image, ar, ImageFileFormat::Png));
    EXPECT_TRUE(image.isNull());
}

TEST(ImageRecords, BrokenRecordsAreRefusedOrLeaveNoFile)
{
    QTemporaryDir dir;
    // A count far beyond the archive's end: an archive error, no allocation.
    {
        // The count is little-endian, so FF FF FF 7F claims 0x7FFFFFFF bytes while only two
        // follow.
        CMemFile file(QByteArray::fromHex("FFFFFF7F 0102"));
        CArchive ar(&file, CArchive::load);
        QImage image;
        EXPECT_THROW(SerializeImage(image, ar, ImageFileFormat::Png), CArchiveException);
    }
    // Bytes that are no picture: no file.
    {
        // Here the count of 4 is correct and the payload complete; only decoding can reject it.
        CMemFile file(QByteArray::fromHex("04000000 DEADBEEF"));
        CArchive ar(&file, CArchive::load);
        const QString target = dir.path() + QStringLiteral("/bad.png");
        SaveImageByExtension(CString(target), ar);
        EXPECT_FALSE(QFile::exists(target));
    }
}

TEST(ImageRecords, GifAndTiffTravelAsTheirOwnBytes)
{
    // Their encoders are plugins a system may lack: the file itself goes into the record and comes
    // back unchanged.
    struct Case
    {
        const char* name;
        QByteArray bytes;
        QSize size;
    };
    const Case cases[] = {
        {"pixel.gif",
         QByteArray::fromHex("47494638396101000100800000000000ffffff21f90401000000002c000000000100010000020144003b"),
         QSize(1, 1)},
        // 2 x 1 grey, uncompressed: black, white.
        {"Memorial.TIF",
         QByteArray::fromHex("49492a000800000008000001030001000000020000000101030001000000010000000201030001000000080000"
                             "000301030001000000010000000601030001000000010000001101040001000000"
                             "6e0000001601030001000000010000001701040001000000020000000000000000ff"),
         QSize(2, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString source = dir.filePath(QString::fromLatin1(c.name));
        QFile out(source);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(c.bytes);
        // Closing flushes the bytes to disk before SaveImageByExtension opens the same path.
        out.close();

        CMemFile file;
        {
            CArchive ar(&file, CArchive::store);
            SaveImageByExtension(CString(source), ar);
            ar.Close();
        }
        // Skips the 4-byte count; the rest must equal the source file byte for byte.
        EXPECT_EQ(file.Data().mid(4), c.bytes);
        file.SeekToBegin();
        CArchive ar(&file, CArchive::load);
        const QString target = dir.filePath(QStringLiteral("copy-") + QString::fromLatin1(c.name));
        SaveImageByExtension(CString(target), ar);
        QFile back(target);
        ASSERT_TRUE(back.open(QIODevice::ReadOnly));
        EXPECT_EQ(back.readAll(), c.bytes);
        EXPECT_EQ(QImage(target).size(), c.size);
    }
    // Bytes that are no picture under a picture's name travel as nothing.
    QTemporaryDir dir;
    const QString fake = dir.filePath(QStringLiteral("notes.tiff"));
    QFile out(fake);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("not a picture");
    out.close();
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    SaveImageByExtension(CString(fake), ar);
    ar.Close();
    // Just a zero count: the 13 bytes of text were not copied, although the extension says TIFF.
    EXPECT_EQ(file.Data(), QByteArray(4, '\0'));
}

}  // namespace
