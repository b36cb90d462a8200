# Zip, tar and gzip archives: our zip directory reader and writer on zlib, with libarchive for
# bzip2/LZMA/PPMd entries and tar, libwavpack for WavPack entries.
pkg_check_modules(LIBARCHIVE REQUIRED IMPORTED_TARGET libarchive)
pkg_check_modules(WAVPACK REQUIRED IMPORTED_TARGET wavpack)
pkg_check_modules(ZLIB REQUIRED IMPORTED_TARGET zlib)

ordanix_library(ordanix_platform_archive
  SOURCES
    platform/archive/ArchiveLimits.cpp
    platform/archive/WavPackCodec.cpp
    platform/archive/ZipArchive.cpp
    platform/archive/TarGzip.cpp
    source/utils/UUtilsZip.cpp
  LINKS ordanix_foundation Qt6::Core
  PRIVATE_LINKS PkgConfig::LIBARCHIVE PkgConfig::WAVPACK PkgConfig::ZLIB)

ordanix_test(ordanix_platform_archive_tests
  SOURCES
    tests/platform_archive/ZipFixtures.cpp
    tests/platform_archive/ZipArchive_test.cpp
    tests/platform_archive/TarGzip_test.cpp
    tests/platform_archive/UUtilsZip_test.cpp
  LINKS ordanix_platform_archive PkgConfig::ZLIB)

ordanix_benchmark(ordanix_platform_archive_bench
  SOURCES bench/platform_archive/ZipArchive_bench.cpp
  LINKS ordanix_platform_archive)
