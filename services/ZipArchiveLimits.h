#pragma once
// What an archive from outside may ask of the disk before a single byte is written: a bounded
// number of entries, a bounded total size, a bounded expansion of the whole archive (real data
// seldom shrinks below a hundredth; a zip bomb shrinks to a thousandth), and no entry claiming more
// than its compressed bytes can give. Every zip the program unpacks is checked with these first.
#include <QString>

#include <cstdint>

struct zip;

struct ZipArchiveLimits
{
    std::uint64_t maxEntries = 0;     // 0: no limit
    std::uint64_t maxTotalBytes = 0;  // 0: no limit
    // The unpacked total may exceed ratio x the compressed total only by the slack.
    std::uint64_t maxRatio = 100;
    std::uint64_t ratioSlack = 16ull * 1024 * 1024;
};

// A settings archive holds the data folder; help holds pages and pictures.
inline constexpr ZipArchiveLimits kSettingsArchiveLimits{20000, 1024ull * 1024 * 1024};
inline constexpr ZipArchiveLimits kHelpArchiveLimits{20000, 256ull * 1024 * 1024};

// Empty when the archive keeps within the limits; else the reason, for the user.
QString CheckZipArchiveLimits(zip* archive, const ZipArchiveLimits& limits);
// The same for sizes already read: the entry count and the sums of the stated sizes.
QString CheckZipTotals(std::uint64_t entries, std::uint64_t totalBytes, std::uint64_t compressedBytes,
                       const ZipArchiveLimits& limits);
// Deflate cannot expand more than about 1032 to 1: a stated size beyond that is a lie.
bool IsPlausibleZipEntrySize(std::uint64_t size, std::uint64_t compressedSize);
