// Reading a whole file the program was given, within a limit fitting its
// kind.
//
// Every outside file is checked before a byte is read: it must be a regular
// file (not a folder, a device or a FIFO, which could block or never end) no
// larger than its limit. The reason for a refusal names the file and says
// what it is, for the caller's one message.
#pragma once

#include <cstdint>
#include <string>

namespace engine {

// How large a file of each kind may be.
inline constexpr uint64_t kMaxTextFileBytes = 16u << 20;   ///< scripts, plists, manifests
inline constexpr uint64_t kMaxImageFileBytes = 64u << 20;  ///< images, embedded ones too
inline constexpr uint64_t kMaxSoundFileBytes = 64u << 20;
inline constexpr uint64_t kMaxFontFileBytes = 64u << 20;
/// The largest width or height of an image.
inline constexpr int kMaxImageSide = 16384;

/// What is at `path`, in words: "a file", "a folder", "a device", "a FIFO",
/// "a socket", or "nothing" (missing or out of reach).
std::string describeFileKind(const std::string& path);
/// "" when `path` is a regular file of at most `limit` bytes, else why not,
/// naming the path ("x.mp3 is a folder, not a file", "x.mp3 has 2.0 GiB,
/// more than the 64 MiB limit", "cannot read x.mp3: No such file ...").
std::string checkReadableFile(const std::string& path, uint64_t limit);
/// The whole of such a file into `out`; false with `error` set as by
/// checkReadableFile (or to the read error). Never holds more than `limit`
/// bytes, even of a file that grows while it is read.
bool readWholeFile(const std::string& path, uint64_t limit, std::string& out, std::string& error);
/// `bytes` for a message: "512 bytes", "16 MiB", "1.5 MiB", "2.0 GiB".
std::string describeByteSize(uint64_t bytes);

}  // namespace engine
