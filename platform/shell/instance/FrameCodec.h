// The instance channel's wire format: length-prefixed frames, pure functions over bytes.
//
// A frame is an 8-byte header (body length, type; both 32-bit little-endian) and a body whose
// layout the type fixes. Nothing outside these functions reads or writes the bytes, so a peer's
// frame is trusted only after DecodeFrame has checked every length in it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace device {

// Header included: no frame, in either direction, is larger.
constexpr std::size_t MaxFrameBytes = 64 * 1024;
constexpr std::size_t FrameHeaderBytes = 8;

enum class FrameType : std::uint32_t {
    Query = 1,       // -> Identity: which window is behind this socket
    Identity = 2,    // class name and title
    CopyData = 3,    // identifier and bytes -> Result
    Foreground = 4,  // flags -> Result
    Result = 5,      // the receiving window procedure's result
};

// Bit of a Foreground frame's flags: bring the window's owned windows forward with it.
constexpr std::uint32_t ForegroundWithOwned = 1;

struct Frame {
    FrameType type = FrameType::Query;
    std::u16string className;        // Identity
    std::u16string title;            // Identity
    std::uint64_t identifier = 0;    // CopyData
    std::vector<std::uint8_t> data;  // CopyData
    std::uint32_t flags = 0;         // Foreground
    std::int64_t result = 0;         // Result

    bool operator==(const Frame&) const = default;
};

enum class FrameFault {
    None,
    Oversized,    // the header announces more than MaxFrameBytes
    UnknownType,
    BadBody,      // the body does not have the layout its type requires
};

enum class DecodeStatus { Complete, NeedMore, Malformed };

struct DecodeResult {
    DecodeStatus status = DecodeStatus::NeedMore;
    Frame frame;                // when Complete
    std::size_t consumed = 0;   // bytes of the input the frame took, when Complete
    FrameFault fault = FrameFault::None;  // when Malformed
};

// Reads the first frame of bytes. A header that announces an oversized frame is Malformed at once,
// before its body arrives, so a receiver never buffers more than one frame's worth.
DecodeResult DecodeFrame(std::span<const std::uint8_t> bytes);

// The frame's bytes, or nothing when it would exceed MaxFrameBytes.
std::optional<std::vector<std::uint8_t>> EncodeFrame(const Frame& frame);

Frame QueryFrame();
Frame IdentityFrame(std::u16string className, std::u16string title);
Frame CopyDataFrame(std::uint64_t identifier, std::span<const std::uint8_t> data);
Frame ForegroundFrame(std::uint32_t flags);
Frame ResultFrame(std::int64_t result);

}  // namespace device
