/*
 * Translates between Frame values and their bytes: a header of body length and type, then a body
 * whose layout depends on the type. EncodeFrame builds the body first, because the header needs
 * its length. DecodeFrame takes bytes from the front of a buffer that may hold part of a frame or
 * more than one, and reports how many it consumed. Writer and Reader must stay mirror images, as
 * must the type switches in EncodeFrame and ReadBody.
 */
#include "platform/shell/instance/FrameCodec.h"

namespace device {

namespace {

class Writer {
public:
    void U32(std::uint32_t value) {
        // Lowest byte first on every host: 0x01020304 is written as 04 03 02 01.
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
    void U64(std::uint64_t value) {
        for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
    void Text(const std::u16string& text) {
        // The count is in UTF-16 units, not bytes: "ok" becomes 02 00 00 00, then 6F 00 6B 00.
        U32(static_cast<std::uint32_t>(text.size()));
        for (char16_t unit : text) {
            bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
            bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
        }
    }
    void Bytes(std::span<const std::uint8_t> data) { bytes.insert(bytes.end(), data.begin(), data.end()); }

    std::vector<std::uint8_t> bytes;
};

// Every read checks what is left first, so a lying length can only make the body malformed.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> body) : rest(body) {}

    bool U32(std::uint32_t& value) {
        // A short read fails before value or rest is touched.
        if (rest.size() < 4) return false;
        value = 0;
        for (int i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(rest[i]) << (8 * i);
        rest = rest.subspan(4);
        return true;
    }
    bool U64(std::uint64_t& value) {
        if (rest.size() < 8) return false;
        value = 0;
        for (int i = 0; i < 8; ++i) value |= static_cast<std::uint64_t>(rest[i]) << (8 * i);
        rest = rest.subspan(8);
        return true;
    }
    bool Text(std::u16string& text) {
        std::uint32_t units = 0;
        // Dividing what is left, rather than doubling the count, avoids overflow, and the check
        // precedes the resize, so a huge count allocates nothing. With 5 bytes left, at most 2
        // units pass.
        if (!U32(units) || units > rest.size() / 2) return false;
        text.resize(units);
        for (std::uint32_t i = 0; i < units; ++i)
            text[i] = static_cast<char16_t>(rest[2 * i] | (rest[2 * i + 1] << 8));
        rest = rest.subspan(2 * std::size_t{units});
        return true;
    }
    // Takes the rest of the body, so AtEnd holds afterwards; only a field that comes last can be
    // read this way.
    std::span<const std::uint8_t> Remaining() {
        auto all = rest;
        rest = {};
        return all;
    }
    bool AtEnd() const { return rest.empty(); }

private:
    std::span<const std::uint8_t> rest;
};

// Tests a range, so it relies on Query and Result being the lowest and highest types. A type added
// outside them would be refused here.
bool KnownType(std::uint32_t type) {
    return type >= static_cast<std::uint32_t>(FrameType::Query) &&
           type <= static_cast<std::uint32_t>(FrameType::Result);
}

bool ReadBody(FrameType type, Reader& reader, Frame& frame) {
    switch (type) {
    case FrameType::Query:
        return true;
    case FrameType::Identity:
        return reader.Text(frame.className) && reader.Text(frame.title);
    case FrameType::CopyData: {
        if (!reader.U64(frame.identifier)) return false;
        auto data = reader.Remaining();
        frame.data.assign(data.begin(), data.end());
        return true;
    }
    case FrameType::Foreground:
        // Unknown flag bits make the body malformed instead of being ignored.
        return reader.U32(frame.flags) && (frame.flags & ~ForegroundWithOwned) == 0;
    case FrameType::Result: {
        std::uint64_t raw = 0;
        if (!reader.U64(raw)) return false;
        frame.result = static_cast<std::int64_t>(raw);
        return true;
    }
    }
    return false;
}

DecodeResult Malformed(FrameFault fault) {
    DecodeResult result;
    result.status = DecodeStatus::Malformed;
    result.fault = fault;
    return result;
}

}  // namespace

// Input that ends too early gives a default result rather than Malformed, so the caller can try
// again with more bytes.
DecodeResult DecodeFrame(std::span<const std::uint8_t> bytes) {
    Reader header(bytes);
    std::uint32_t bodyLength = 0;
    std::uint32_t type = 0;
    if (!header.U32(bodyLength) || !header.U32(type)) return {};
    // Judged from the header alone, before waiting for the body, so an oversized frame is refused
    // at once instead of being buffered.
    if (bodyLength > MaxFrameBytes - FrameHeaderBytes) return Malformed(FrameFault::Oversized);
    if (!KnownType(type)) return Malformed(FrameFault::UnknownType);
    if (bytes.size() - FrameHeaderBytes < bodyLength) return {};

    DecodeResult result;
    result.frame.type = static_cast<FrameType>(type);
    Reader body(bytes.subspan(FrameHeaderBytes, bodyLength));
    // The body must be used up exactly: a Result with 12 body bytes reads 8, leaves 4 and is
    // refused.
    if (!ReadBody(result.frame.type, body, result.frame) || !body.AtEnd()) return Malformed(FrameFault::BadBody);
    result.status = DecodeStatus::Complete;
    // Bytes beyond this count belong to the next frame and have not been looked at.
    result.consumed = FrameHeaderBytes + bodyLength;
    return result;
}

std::optional<std::vector<std::uint8_t>> EncodeFrame(const Frame& frame) {
    Writer body;
    switch (frame.type) {
    case FrameType::Query:
        break;
    case FrameType::Identity:
        // An early refusal that saves copying very large fields; the exact limit is applied below,
        // once the counts and text bytes are in the body.
        if (frame.className.size() > MaxFrameBytes || frame.title.size() > MaxFrameBytes) return std::nullopt;
        body.Text(frame.className);
        body.Text(frame.title);
        break;
    case FrameType::CopyData:
        if (frame.data.size() > MaxFrameBytes) return std::nullopt;
        body.U64(frame.identifier);
        body.Bytes(frame.data);
        break;
    case FrameType::Foreground:
        body.U32(frame.flags);
        break;
    case FrameType::Result:
        // The cast keeps the bits, so -1 travels as eight FF bytes and ReadBody's cast back
        // restores it.
        body.U64(static_cast<std::uint64_t>(frame.result));
        break;
    }
    if (body.bytes.size() > MaxFrameBytes - FrameHeaderBytes) return std::nullopt;
    Writer out;
    out.U32(static_cast<std::uint32_t>(body.bytes.size()));
    out.U32(static_cast<std::uint32_t>(frame.type));
    out.Bytes(body.bytes);
    return std::move(out.bytes);
}

// Relies on the type a default Frame starts with; changing that default would change what is sent
// here.
Frame QueryFrame() { return Frame{}; }

Frame IdentityFrame(std::u16string className, std::u16string title) {
    Frame frame;
    frame.type = FrameType::Identity;
    frame.className = std::move(className);
    frame.title = std::move(title);
    return frame;
}

Frame CopyDataFrame(std::uint64_t identifier, std::span<const std::uint8_t> data) {
    Frame frame;
    frame.type = FrameType::CopyData;
    frame.identifier = identifier;
    // Copies the bytes, so the caller's buffer need not outlive the frame.
    frame.data.assign(data.begin(), data.end());
    return frame;
}

Frame ForegroundFrame(std::uint32_t flags) {
    Frame frame;
    frame.type = FrameType::Foreground;
    frame.flags = flags;
    return frame;
}

Frame ResultFrame(std::int64_t result) {
    Frame frame;
    frame.type = FrameType::Result;
    frame.result = result;
    return frame;
}

}  // namespace device
