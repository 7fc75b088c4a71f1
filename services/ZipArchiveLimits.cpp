/*
 * Judges an archive by the sizes its directory states, so a refusal comes before anything is
 * unpacked. CheckZipArchiveLimits tests the entry count, then walks the entries, testing each
 * stated size and adding it to the totals, and passes those to CheckZipTotals for the final
 * verdict. The first refusal ends the check, and an empty text means the archive may be unpacked.
 */
#include "services/ZipArchiveLimits.h"

#include <QLocale>

#include <zip.h>

#include <algorithm>
#include <cstdint>

namespace {

// The slack matters for tiny entries: 1000 compressed bytes may state up to 1000 x 1100 + 1048576
// = 2148576 bytes.
constexpr std::uint64_t kMaxExpansion = 1100;
constexpr std::uint64_t kExpansionSlack = 1024 * 1024;

}  // namespace

bool IsPlausibleZipEntrySize(std::uint64_t size, std::uint64_t compressedSize)
{
    return size <= compressedSize * kMaxExpansion + kExpansionSlack;
}

QString CheckZipTotals(std::uint64_t entries, std::uint64_t totalBytes, std::uint64_t compressedBytes,
                       const ZipArchiveLimits& limits)
{
    // A limit of 0 switches its test off; a value equal to the limit still passes.
    if (limits.maxEntries > 0 && entries > limits.maxEntries)
        return QStringLiteral("The archive holds %1 entries; at most %2 are unpacked.").arg(entries).arg(limits.maxEntries);
    const QLocale locale;
    const auto size = [&locale](std::uint64_t bytes) {
        // Qt formats a signed size, so larger values are cut to INT64_MAX instead of turning
        // negative.
        return locale.formattedDataSize(static_cast<qint64>(std::min<std::uint64_t>(bytes, INT64_MAX)));
    };
    if (limits.maxTotalBytes > 0 && totalBytes > limits.maxTotalBytes)
        return QStringLiteral("The archive would unpack to %1; at most %2 are unpacked.")
            .arg(size(totalBytes), size(limits.maxTotalBytes));
    // With the default ratio and slack, 1 MiB of compressed data may unpack to 100 + 16 = 116 MiB.
    if (limits.maxRatio > 0 && totalBytes > compressedBytes * limits.maxRatio + limits.ratioSlack)
        return QStringLiteral("The archive would unpack %1 to %2: no real data shrinks that far.")
            .arg(size(compressedBytes), size(totalBytes));
    return QString();
}

QString CheckZipArchiveLimits(zip* archive, const ZipArchiveLimits& limits)
{
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    if (count < 0)
        return QStringLiteral("The archive cannot be read.");
    // The count first: a central directory of millions of entries is not walked at all.
    if (QString refused = CheckZipTotals(static_cast<std::uint64_t>(count), 0, 0, limits); !refused.isEmpty())
        return refused;
    std::uint64_t total = 0;
    std::uint64_t totalCompressed = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &st) != 0)
            return QStringLiteral("The archive entry %1 cannot be read.").arg(i + 1);
        // libzip marks in valid which fields it filled in; an unmarked size counts as 0.
        const std::uint64_t size = (st.valid & ZIP_STAT_SIZE) ? st.size : 0;
        const std::uint64_t compressed = (st.valid & ZIP_STAT_COMP_SIZE) ? st.comp_size : 0;
        if (!IsPlausibleZipEntrySize(size, compressed))
            return QStringLiteral("The archive entry \"%1\" claims a size its data cannot have.")
                .arg(QString::fromUtf8(st.name ? st.name : ""));
        total += size;
        totalCompressed += compressed;
    }
    return CheckZipTotals(static_cast<std::uint64_t>(count), total, totalCompressed, limits);
}
